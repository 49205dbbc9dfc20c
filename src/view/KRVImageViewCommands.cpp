// The per-file commands of the file list. Each finds its files through the selected rows (a row
// knows its file; its index is only a place on the screen) and rebuilds the rows after it
// changes the image, so that no row is left showing a file that moved or was destroyed.
#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <algorithm>
#include <span>
#include <tuple>

#include "document/EntryTransfer.h"
#include "document/FileCommands.h"
#include "document/KRVImageDoc.h"
#include "platform/Files.h"
#include "view/FileOptions.h"
#include "view/KRVImageView.h"
#include "view/TextEditor.h"
#include "view/ViewFileDlg.h"

namespace {
constexpr int kContextMenuPosition = 1;   // "&Customize" once the frame has trimmed its menu bar

int RunModal(const CKRVImageView& view, QDialog& dialog) {
  return view.runModal ? view.runModal(dialog) : dialog.exec();
}

// The popup at the given position of the main window's menu bar as it stands now, so that a
// popup trimmed or added later is taken into account; the view's own popup when it is not in a
// main window.
QMenu* MenuBarPopup(const CKRVImageView& view, int position) {
  if (const auto* frame = qobject_cast<const QMainWindow*>(view.window())) {
    if (const auto* bar = qobject_cast<const QMenuBar*>(frame->menuWidget())) {
      const QList<QAction*> popups = bar->actions();
      return position < popups.size() ? popups.at(position)->menu() : nullptr;
    }
  }
  return view.m_contextMenu;
}

// Opened on its own, a popup of the menu bar is a window with no menu bar above it, so the
// prompts of its items stop at the popup and never reach the status bar. While it is open this
// hands them to the main window: an empty status tip makes the main window show the prompt of
// the highlighted item itself, or its status text when no item is highlighted (the pointer on a
// separator or a grayed item, or the popup closed).
class PopupPromptRelay : public QObject {
 public:
  PopupPromptRelay(QMenu& menu, QWidget& frame) : m_menu(menu), m_frame(frame) { m_menu.installEventFilter(this); }
  ~PopupPromptRelay() override {
    m_menu.removeEventFilter(this);
    Show();
  }
  PopupPromptRelay(const PopupPromptRelay&) = delete;
  PopupPromptRelay& operator=(const PopupPromptRelay&) = delete;

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::StatusTip:
      case QEvent::MouseMove:
      case QEvent::KeyPress:
      case QEvent::Leave:
        // Once the popup has handled the event, its highlighted item is known.
        QMetaObject::invokeMethod(this, &PopupPromptRelay::Show, Qt::QueuedConnection);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Show() {
    QStatusTipEvent tip{QString()};
    QCoreApplication::sendEvent(&m_frame, &tip);
  }

  QMenu& m_menu;
  QWidget& m_frame;
};

const CCARFile* FirstSelectedFile(const CKRVImageView& view) {
  const int row = view.FirstSelectedRow();
  return row < 0 ? nullptr : view.FileAt(row);
}

// What the properties dialog may change of a file, to tell whether OK changed anything.
auto EntryFields(const CCARFile& file) { return std::make_tuple(file.status, file.name, file.bank, file.date, file.time); }

// The bytes an extracted file holds: its `size` bytes, never more than its data has.
std::span<const std::uint8_t> StoredBytes(const CCARFile& file) {
  return {file.data.data(), std::min<std::size_t>(file.size, file.data.size())};
}
}  // namespace

// --- enable rules ---

bool CKRVImageView::CanMoveToTop() const { return !SelectedRows().empty() && m_doc.m_bAutoSort == 0; }

bool CKRVImageView::CanRemove() const {
  const CCARFile* file = FirstSelectedFile(*this);
  return file && !IsConfigSys(*file);
}

bool CKRVImageView::CanProperties() const { return !SelectedRows().empty(); }
bool CKRVImageView::CanChangeBank() const { return !SelectedRows().empty(); }
bool CKRVImageView::CanExtract() const { return !SelectedRows().empty(); }

bool CKRVImageView::CanEditText() const {
  const CCARFile* file = FirstSelectedFile(*this);
  return file && IsConfigSys(*file);
}

bool CKRVImageView::CanViewFile() const { return !SelectedRows().empty(); }

bool CKRVImageView::CanSort() const { return true; }

// --- commands ---

void CKRVImageView::OnMoveToTop() {
  const std::vector<const CCARFile*> moving = SelectedFiles();
  if (moving.empty()) return;
  // Each file goes to the head in turn, so the bottom-most selected file ends up first.
  for (const CCARFile* file : moving) m_doc.m_car.MoveToTop(m_doc.m_car.IndexOf(file));
  // With nothing selected the rebuild selects row 0; it is then the only selected row.
  DeselectAll();
  OnUpdate(nullptr);
  SelectOnly(FileAt(0));
  m_doc.SetModifiedFlag(true);
}

void CKRVImageView::OnRemove() {
  const std::vector<const CCARFile*> removing = SelectedFiles();
  if (removing.empty()) return;
  Host& host = m_doc.GetHost();
  if (host.Ask({MsgId::RemoveFiles, kRemoveFilesQuestion, Icon::Warning, Buttons::YesNo, Answer::Yes}) != Answer::Yes) {
    return;
  }
  for (const CCARFile* file : removing) {
    if (CanRemoveFile(m_doc.m_car, *file)) {
      m_doc.m_car.RemoveFile(file);
    } else {
      host.Error(MsgId::CannotRemove, kCannotRemoveText);
    }
  }
  // The rows still point at the destroyed files until this rebuild.
  OnUpdate(nullptr);
  m_doc.SetModifiedFlag(true);
}

void CKRVImageView::OnProperties() {
  const CCARFile* file = FirstSelectedFile(*this);
  if (!file) return;
  const auto before = EntryFields(*file);
  CFileOptions dialog(this, m_doc.m_car, *file, m_doc.GetHost());
  if (RunModal(*this, dialog) != QDialog::Accepted) return;
  OnUpdate(nullptr);
  // A changed entry is unsaved work: unless the document says so, closing it would not offer
  // to save the change. OK without a change leaves the flag as it was.
  if (EntryFields(*file) != before) m_doc.SetModifiedFlag(true);
}

void CKRVImageView::OnChangeBank() {
  // Accepted and ignored: a file's bank is not changed through the view.
}

void CKRVImageView::OnExtract() {
  Host& host = m_doc.GetHost();
  for (const CCARFile* file : SelectedFiles()) {
    FileDialogRequest request;
    request.id = FileDialogId::ExtractFile;
    request.initialName = DefaultExtractName(*file);
    request.filters = {kAllFilesFilter};
    request.overwritePrompt = true;
    const std::optional<std::string> path = host.ChooseSaveFile(request);
    if (!path) return;   // Cancel ends the whole command
    // A file that cannot be created ends the command without a message; a write that fails
    // after that is a file error like any other and reaches the user. The file is replaced only
    // once the new bytes are all written, so a failure leaves an existing file as it was. It
    // carries the entry's date and time, so that inserting it again finds it no newer.
    try {
      files::WriteAtomically(*path, StoredBytes(*file), EntryFileTime(*file));
    } catch (const NotCreatedError&) {
      return;
    }
  }
}

void CKRVImageView::OnEditText() {
  for (const CCARFile* file : SelectedFiles()) {
    TextEditor editor(this, TextForEditing(*file), file->name);
    if (RunModal(*this, editor) != QDialog::Accepted) continue;   // Cancel: the next selected file
    // No room leaves the file as it was, the rows as they are and the document unmodified.
    if (StoreEditedText(m_doc, *file, editor.Text()) == EditOutcome::Stored) {
      OnUpdate(nullptr);
      m_doc.SetModifiedFlag(true);
    }
    return;
  }
}

void CKRVImageView::OnViewFile() {
  const CCARFile* file = FirstSelectedFile(*this);
  if (!file) return;
  CViewFileDlg viewer(this, *file);
  RunModal(*this, viewer);
}

void CKRVImageView::OnSortByName() {
  m_doc.m_car.Sort(SortKey::Name);
  OnUpdate(nullptr);
}

void CKRVImageView::OnSortBySize() {
  m_doc.m_car.Sort(SortKey::Size);
  OnUpdate(nullptr);
}

void CKRVImageView::OnSortByBank() {
  m_doc.m_car.Sort(SortKey::Bank);
  OnUpdate(nullptr);
}

void CKRVImageView::OnContextMenu(const QPoint& globalPos) {
  if (SelectedRows().empty()) return;
  QMenu* menu = MenuBarPopup(*this, kContextMenuPosition);
  if (!menu) return;
  // The popup's items are the frame's own actions: a choice runs through the frame's command
  // routing with its enable rules, as from the menu bar.
  const PopupPromptRelay prompts(*menu, *window());
  if (showPopup) {
    showPopup(*menu, globalPos);
  } else {
    menu->exec(globalPos);
  }
}

void CKRVImageView::OnDropFiles(const std::vector<std::string>& paths) {
  // InsertFile rebuilds the rows and selects each new file itself. A drop that brought a file
  // in marks the document modified, so that closing offers to save it instead of losing it.
  const CKRVImageDoc::HistoryStep step(m_doc);
  InsertPcFiles(m_doc, paths);
}
