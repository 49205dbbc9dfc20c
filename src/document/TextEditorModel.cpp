/*
 * Keeps the text in one string that Reset and Accept overwrite; a second Reset in a row changes
 * nothing, as no 0x9B is left.
 */
#include "document/TextEditorModel.h"

#include "document/TextConversion.h"

TextEditorModel::TextEditorModel(std::string text, std::string title)
    : m_strText(std::move(text)), m_strTitle(std::move(title)) {}

const std::string& TextEditorModel::Reset() {
  m_strText = EolToCrLf(m_strText);
  m_resetEnabled = false;
  return m_strText;
}

const std::string& TextEditorModel::Accept(std::string_view editText) {
  m_strText = CrLfToEol(editText);
  return m_strText;
}
