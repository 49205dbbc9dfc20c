#pragma once
// The file viewer ("View file - " and the file's name): the file read-only, as text with the
// machine's line ends or as hex lines, switched by two radio buttons. The rules are
// FileViewModel's.
#include <QDialog>
#include <QString>

#include "document/FileViewModel.h"

class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class CViewFileDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 132;
  static constexpr int kEditId = 1014;

  CViewFileDlg(QWidget* parent, const CCARFile& file);

  FileView CurrentView() const { return m_view; }
  void ShowView(FileView view);
  // The text the edit holds for a view of the file.
  QString TextOf(FileView view) const;

  QPlainTextEdit* Edit() const { return m_edit; }
  QRadioButton* TextButton() const { return m_textButton; }
  QRadioButton* HexButton() const { return m_hexButton; }
  QPushButton* OkButton() const { return m_ok; }

 protected:
  // Opens with the focus on the text: the paging and arrow keys scroll it at once, and Return
  // still closes the viewer by its default OK.
  void showEvent(QShowEvent* event) override;

 private:
  const CCARFile& m_file;
  FileView m_view = FileView::Text;
  QPlainTextEdit* m_edit = nullptr;
  QRadioButton* m_textButton = nullptr;
  QRadioButton* m_hexButton = nullptr;
  QPushButton* m_ok = nullptr;
};
