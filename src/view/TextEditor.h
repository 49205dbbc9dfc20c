#pragma once
// The text editor of a file of the image: shows the 8-bit text with the PC's line breaks and
// gives it back with the machine's 0x9B line ends. The rules are TextEditorModel's.
#include <QDialog>
#include <QString>
#include <string>

#include "document/TextEditorModel.h"

class QPlainTextEdit;
class QPushButton;

class TextEditor : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 140;

  // `text`: the file's bytes up to the first zero byte; `title`: its stored 11-character name.
  TextEditor(QWidget* parent, std::string text, std::string title);

  // After OK: the edited text with 0x9B line ends (a last line without one stays without).
  const std::string& Text() const { return m_model.Text(); }

  QPlainTextEdit* Edit() const { return m_edit; }
  QPushButton* ResetButton() const { return m_reset; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }

  // Between the editor's bytes (Latin-1, CR LF line ends) and the edit's text. A CR without LF
  // shows as the symbol for carriage return, since the edit would break the line there.
  static QString ToEditText(const std::string& crLfText);
  static std::string FromEditText(const QString& editText);

 public slots:
  void accept() override;

 private:
  void OnReset();

  TextEditorModel m_model;
  QPlainTextEdit* m_edit = nullptr;
  QPushButton* m_reset = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};
