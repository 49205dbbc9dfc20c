/*
 * Shows a tree of folders and keeps the selected one in m_strFolder for the caller. The file
 * system model reads folders in the background, so its signals lead back to ShowInitialFolder
 * until a key, mouse press or wheel turn clears m_followInitial. From then on only
 * OnSelectionChanged sets the folder.
 */
#include "dialogs/FolderDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "document/KRVImageDoc.h"
#include "qt/Latin1.h"

namespace {
constexpr int kNameColumn = 0;
constexpr int kTreeWidth = 320, kTreeHeight = 280;
}  // namespace

CFolderDialog::CFolderDialog(QWidget* parent, const std::string& initialFolder)
    : QDialog(parent), m_strInitialFolder(initialFolder), m_strFolder(initialFolder) {
  setWindowTitle("Current Selection");
  auto* layout = new QVBoxLayout(this);

  m_folders = new QFileSystemModel(this);
  m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  m_folders->setRootPath(QDir::rootPath());
  m_tree = new QTreeView(this);
  m_tree->setModel(m_folders);
  // Only the name column stays visible.
  for (int column = kNameColumn + 1; column < m_folders->columnCount(); ++column) m_tree->hideColumn(column);
  m_tree->header()->hide();
  m_tree->setMinimumSize(kTreeWidth, kTreeHeight);
  layout->addWidget(m_tree);

  m_status = new QLabel(this);
  m_status->setTextFormat(Qt::PlainText);
  layout->addWidget(m_status);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { OnSelectionChanged(current); });
  // Folders read later and sorted in push the initial one down; it is shown again after each.
  auto follow = [this] {
    // Queued, so the tree is moved after the model has finished the change it is reporting. The
    // user may act in between, which is why ShowInitialFolder tests m_followInitial again.
    if (m_followInitial) QMetaObject::invokeMethod(this, &CFolderDialog::ShowInitialFolder, Qt::QueuedConnection);
  };
  connect(m_folders, &QFileSystemModel::directoryLoaded, this, follow);
  connect(m_folders, &QFileSystemModel::rowsInserted, this, follow);
  connect(m_folders, &QFileSystemModel::layoutChanged, this, follow);
  m_tree->installEventFilter(this);
  // Mouse and wheel events go to the viewport and key presses to the tree itself, so both are
  // watched.
  m_tree->viewport()->installEventFilter(this);
  ShowInitialFolder();
}

void CFolderDialog::ShowInitialFolder() {
  if (!m_followInitial) return;
  if (!m_strInitialFolder.empty()) {
    const QModelIndex initial = m_folders->index(FromPath(m_strInitialFolder));
    if (initial.isValid()) {
      // This runs OnSelectionChanged, which puts the model's spelling of the path in m_strFolder;
      // the assignment at the end must therefore come later.
      m_tree->setCurrentIndex(initial);
      m_tree->scrollTo(initial);
    }
  }
  // The status line names the initial folder as it was given, also when the tree shows it
  // under another spelling.
  m_strFolder = m_strInitialFolder;
  ShowStatus(m_strInitialFolder);
}

bool CFolderDialog::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
      m_followInitial = false;   // the user takes over
      break;
    default:
      break;
  }
  // The base filter lets the event through, so the tree still acts on it. The flag is already
  // cleared by then, and a queued ShowInitialFolder can't undo the user's selection.
  return QDialog::eventFilter(watched, event);
}

void CFolderDialog::OnSelectionChanged(const QModelIndex& current) {
  // Losing the current item keeps the folder selected last.
  if (!current.isValid()) return;
  m_strFolder = ToPath(m_folders->filePath(current));
  ShowStatus(m_strFolder);
}

void CFolderDialog::ShowStatus(const std::string& folder) { m_status->setText(FromPath(ShortenPath(folder))); }

std::optional<std::string> RunFolderDialog(QWidget* parent, const std::string& initialFolder) {
  CFolderDialog dialog(parent, initialFolder);
  // With an empty initial folder and nothing selected, OK has no path to give and counts as
  // cancelled.
  if (dialog.exec() != QDialog::Accepted || dialog.GetFolderPath().empty()) return std::nullopt;
  return dialog.GetFolderPath();
}
