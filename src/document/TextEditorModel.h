#pragma once
// The rules of the text editor dialog, without a window. The text arrives with the 8-bit
// machine's 0x9B line ends, is edited with CR LF, and comes back with 0x9B line ends.
#include <string>
#include <string_view>

class TextEditorModel {
 public:
  // `text`: the file's bytes up to the first zero byte; `title`: the file's stored name.
  TextEditorModel(std::string text, std::string title);

  const std::string& Title() const { return m_strTitle; }

  // At opening and on "Reset text": the text of the opening with CR LF line ends, which is
  // kept, so every later reset shows the same text. Disables "Reset text".
  const std::string& Reset();
  // Any change of the edit enables "Reset text".
  void TextChanged() { m_resetEnabled = true; }
  bool ResetEnabled() const { return m_resetEnabled; }

  // OK with the edit's text (CR LF line ends): the result with 0x9B line ends.
  const std::string& Accept(std::string_view editText);
  // After Accept: the edited text; before it: the text as it stands (see the member).
  const std::string& Text() const { return m_strText; }

 private:
  std::string m_strText;   // 0x9B line ends at construction and after OK, CR LF in between
  std::string m_strTitle;
  bool m_resetEnabled = false;
};
