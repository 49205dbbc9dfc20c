#pragma once
// The folder browser of Synchronize directory, titled "Current Selection": the folder tree and,
// under it, a status line with the selected folder cut to its first 35 characters.
#include <QDialog>
#include <optional>
#include <string>

class QFileSystemModel;
class QLabel;
class QModelIndex;
class QPushButton;
class QTreeView;

class CFolderDialog : public QDialog {
  Q_OBJECT

 public:
  // Opens with `initialFolder` selected (the whole tree from the root when it is empty).
  CFolderDialog(QWidget* parent, const std::string& initialFolder);

  std::string GetFolderPath() const { return m_strFolder; }

  std::string m_strInitialFolder;
  std::string m_strFolder;   // the folder selected now; the one chosen after OK
  QFileSystemModel* m_folders;
  QTreeView* m_tree;
  QLabel* m_status;
  QPushButton* m_ok;
  bool m_followInitial = true;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Selects the initial folder and scrolls it into view, again whenever a folder on its way has
  // been read (the tree is filled in the background, and each filling loses the place), until
  // the user moves in the tree.
  void ShowInitialFolder();
  void OnSelectionChanged(const QModelIndex& current);
  void ShowStatus(const std::string& folder);
};

// The folder chosen, or none when cancelled.
std::optional<std::string> RunFolderDialog(QWidget* parent, const std::string& initialFolder);
