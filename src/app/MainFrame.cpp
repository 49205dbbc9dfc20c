#include "app/MainFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/Icons.h"
#include "app/KRVImageApp.h"
#include "app/MenuResource.h"
#include "dialogs/Statistics.h"
#include "document/EntryTransfer.h"
#include "document/KRVImageDoc.h"
#include "platform/SettingsStore.h"
#include "qt/Latin1.h"
#include "view/KRVImageView.h"

namespace {
constexpr int kToolBarId = cmd::kToolbar;
constexpr int kStatusBarId = cmd::kStatusBar;
}  // namespace

CMainFrame::CMainFrame(CKRVImageApp& app, CKRVImageDoc& doc, SettingsStore& settings)
    : m_app(app), m_doc(doc), m_settings(settings) {
  setWindowIcon(ApplicationIcon());
  m_view = new CKRVImageView(doc, this);
  m_view->onStatusText = [this](const std::string& text) { SetStatusText("%s", text.c_str()); };
  setCentralWidget(m_view);
  RegisterCommands();
  BuildMenuBar();
  BuildToolBar();

  auto* bar = new QStatusBar(this);
  bar->setObjectName(QString::number(kStatusBarId));
  // One line of plain text that asks for no width of its own: a long status text neither
  // widens the window nor keeps it from being made narrower.
  m_pane = new QLabel(bar);
  m_pane->setTextFormat(Qt::PlainText);
  m_pane->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bar->addWidget(m_pane, 1);
  setStatusBar(bar);

  // The right-click menu of the list is the popup at position 1 of the trimmed bar.
  const QList<QAction*> popups = menuBar()->actions();
  if (popups.size() > 1) m_view->m_contextMenu = popups.at(1)->menu();
  BuildAccelerators();
  setAcceptDrops(true);
  connect(m_view, &CKRVImageView::SelectionChanged, this, &CMainFrame::UpdateCommandUI);
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::UpdateCommandUI);
  UpdateRecentFileMenu();
  UpdateTitle();
  UpdateCommandUI();
  // Placed before the first show as well, so that the window is laid out once, at its stored
  // size, instead of at a default size and then again when the show applies the placement.
  RestorePlacement();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::RegisterCommands() {
  CKRVImageView& view = *m_view;
  CKRVImageDoc& doc = m_doc;
  auto add = [this](int id, std::function<void()> run, std::function<bool()> enabled = {},
                    std::function<bool()> checked = {}) {
    m_commands[id] = Command{std::move(run), std::move(enabled), std::move(checked)};
  };
  // application
  add(cmd::kOpen, [this] { m_app.OnFileOpen(); });
  add(cmd::kAbout, [this] { m_app.OnAppAbout(); });
  add(cmd::kExit, [this] { close(); });
  for (int i = 0; i < kRecentFileCount; ++i) {
    add(cmd::kRecentFirst + i, [this, i] { m_app.OnOpenRecentFile(i); },
        [this, i] { return i < static_cast<int>(m_app.RecentFiles().Entries().size()); });
  }
  // document
  add(cmd::kNew, [&doc] { doc.OnFileNew(); });
  add(cmd::kSave, [&doc] { doc.DoFileSave(); });
  add(cmd::kSaveAs, [&doc] { doc.DoFileSaveAs(); });
  add(cmd::kSaveListing, [&doc] { doc.OnSaveListing(); });
  add(cmd::kRomInfo, [this] { OnRomInformation(); });
  add(cmd::kAllocate, [&doc] { doc.OnAllocateBanks(); }, [&doc] { return doc.CanAllocateBanks(); });
  add(cmd::kAutoSort, [&doc] { doc.OnAutoSort(); }, {}, [&doc] { return doc.IsAutoSortChecked(); });
  add(cmd::kInsert, [&doc] { doc.OnInsertNewFile(); });
  add(cmd::kSync, [&doc] { doc.OnSyncDirectory(); });
  add(cmd::kUpdateKernel, [&doc] { doc.OnUpdateKernel(); });
  add(cmd::kCopyToNew, [&doc] { doc.CopyToNewImage(); });
  // view
  add(cmd::kMoveToTop, [&view] { view.OnMoveToTop(); }, [&view] { return view.CanMoveToTop(); });
  add(cmd::kRemove, [&view] { view.OnRemove(); }, [&view] { return view.CanRemove(); });
  add(cmd::kProperties, [&view] { view.OnProperties(); }, [&view] { return view.CanProperties(); });
  add(cmd::kChangeBank, [&view] { view.OnChangeBank(); }, [&view] { return view.CanChangeBank(); });
  add(cmd::kExtract, [&view] { view.OnExtract(); }, [&view] { return view.CanExtract(); });
  add(cmd::kEditText, [&view] { view.OnEditText(); }, [&view] { return view.CanEditText(); });
  add(cmd::kViewFile, [&view] { view.OnViewFile(); }, [&view] { return view.CanViewFile(); });
  add(cmd::kSortByName, [&view] { view.OnSortByName(); }, [&view] { return view.CanSort(); });
  add(cmd::kSortBySize, [&view] { view.OnSortBySize(); }, [&view] { return view.CanSort(); });
  add(cmd::kSortByBank, [&view] { view.OnSortByBank(); }, [&view] { return view.CanSort(); });
  add(cmd::kRefresh, [&view] { view.OnRefresh(); });
  // frame
  add(kToolBarId, [this] { m_toolBar->setVisible(!m_toolBar->isVisible()); }, {},
      [this] { return m_toolBar && !m_toolBar->isHidden(); });
  add(kStatusBarId, [this] { statusBar()->setVisible(!statusBar()->isVisible()); }, {},
      [this] { return statusBar() && !statusBar()->isHidden(); });
  // edit keys
  // The selection stays on the files it was on, not on the rows they were shown in.
  add(cmd::kUndo, [&view, &doc] { view.KeepSelectionAcross([&doc] { doc.OnEditUndo(); }); },
      [&doc] { return doc.CanUndo(); });
  add(cmd::kRedo, [&view, &doc] { view.KeepSelectionAcross([&doc] { doc.OnEditRedo(); }); },
      [&doc] { return doc.CanRedo(); });
  add(cmd::kCopy, [&view] { view.OnCopy(); }, [&view] { return view.CanCopy(); });
  add(cmd::kCut, [&view] { view.OnCut(); }, [&view] { return view.CanCut(); });
  add(cmd::kPaste, [&view] { view.OnPaste(); }, [&view] { return view.CanPaste(); });
  // The pane switches have no handler: their keys do nothing.
  for (const int id : {cmd::kNextPane, cmd::kPrevPane}) add(id, {});
  // Each command that may change the image is one undo step; the sorts and saving reorder
  // without one.
  for (const int id : {cmd::kAllocate, cmd::kInsert, cmd::kSync, cmd::kUpdateKernel, cmd::kCopyToNew, cmd::kMoveToTop,
                       cmd::kRemove, cmd::kProperties, cmd::kChangeBank, cmd::kEditText, cmd::kCut, cmd::kPaste}) {
    m_commands.at(id).makesStep = true;
  }
}

void CMainFrame::OnRomInformation() {
  CStatistics dialog(this, m_doc);
  const int result = m_view->runModal ? m_view->runModal(dialog) : dialog.exec();
  if (result != QDialog::Accepted || !dialog.ChosenBank()) return;
  std::vector<const CCARFile*> files;
  for (const int index : dialog.Info().banks[*dialog.ChosenBank()].fileIndexes) files.push_back(m_doc.m_car.GetFile(index));
  m_view->SelectFiles(files);
  m_view->setFocus();
}

QAction* CMainFrame::MakeCommandAction(int id, const QString& text, QObject* owner) {
  auto* action = new QAction(text, owner);
  action->setData(id);
  action->setStatusTip(FromLatin1(StatusPrompt(id)));
  if (m_commands.count(id) && m_commands.at(id).checked) action->setCheckable(true);
  connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  m_actions.emplace(id, action);
  return action;
}

void CMainFrame::ForgetAction(const QAction* action) {
  for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
    if (it->second == action) {
      m_actions.erase(it);
      return;
    }
  }
}

namespace {
// The popups of the menu resource that the bar leaves out, and the File items it leaves out.
bool IsTrimmedPopup(const char* title) {
  return std::strcmp(title, "&Edit") == 0 || std::strcmp(title, "&Tools") == 0;
}
bool IsTrimmedFileItem(int id) { return id == cmd::kNew || id == cmd::kSaveListing; }
}  // namespace

void CMainFrame::BuildMenuBar() {
  for (const PopupRes& popup : MainMenuResource()) {
    // A popup the bar leaves out gets no menu: its commands live on as actions of the window,
    // reached by their keys and enabled and checked like every other.
    if (IsTrimmedPopup(popup.title)) {
      for (const MenuItemRes& item : popup.items) {
        if (item.id != kSeparator) MakeCommandAction(item.id, QString::fromLatin1(item.text), this);
      }
      continue;
    }
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(popup.title));
    const bool file = std::strcmp(popup.title, "&File") == 0;
    for (const MenuItemRes& item : popup.items) {
      if (item.id == kSeparator) {
        menu->addSeparator();
      } else if (item.id == cmd::kRecentFirst) {
        // The place of the recent files; grayed while the list is empty.
        m_recentPlaceholder = new QAction(QString::fromLatin1(item.text), menu);
        m_recentPlaceholder->setData(item.id);
        m_recentPlaceholder->setEnabled(false);
        menu->addAction(m_recentPlaceholder);
        m_fileMenu = menu;
      } else {
        QAction* action = MakeCommandAction(item.id, QString::fromLatin1(item.text), menu);
        if (!file || !IsTrimmedFileItem(item.id)) menu->addAction(action);
      }
    }
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
  }
}

int CMainFrame::FindMenuItem(QWidget* menu, const QString& text) {
  if (!menu) return -1;
  const QList<QAction*> items = menu->actions();
  for (int i = 0; i < items.size(); ++i) {
    if (items[i]->text() == text) return i;
  }
  return -1;
}

void CMainFrame::BuildToolBar() {
  m_toolBar = addToolBar("Toolbar");
  m_toolBar->setObjectName(QString::number(kToolBarId));
  m_toolBar->setIconSize(QSize(kToolButtonWidth, kToolButtonHeight));
  m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
  const std::vector<int>& buttons = ToolbarResource();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const int id = buttons[i];
    // There is no New button: the first button becomes a gap.
    if (id == kSeparator || (i == 0 && id == cmd::kNew)) {
      m_toolBar->addSeparator();
      continue;
    }
    const QString tip = FromLatin1(ToolTipText(id));
    QAction* action = MakeCommandAction(id, tip, m_toolBar);
    action->setToolTip(tip);
    action->setIcon(CommandIcon(id));
    m_toolBar->addAction(action);
  }
}

void CMainFrame::BuildAccelerators() {
  for (const AccelRes& accel : AcceleratorTable()) {
    auto* action = new QAction(this);
    action->setData(accel.id);
    QList<QKeySequence> keys{QKeySequence(accel.keys)};
    // A key on Return answers to the keypad's Enter as well, with the same modifiers.
    if (accel.keys.key() == Qt::Key_Return) keys << QKeySequence(accel.keys.keyboardModifiers() | Qt::Key_Enter);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, [this, id = accel.id] { OnCommand(id); });
    m_actions.emplace(accel.id, action);
  }
}

bool CMainFrame::IsCommandEnabled(int id) const {
  const auto it = m_commands.find(id);
  if (it == m_commands.end() || !it->second.run) return false;
  return !it->second.enabled || it->second.enabled();
}

bool CMainFrame::IsCommandChecked(int id) const {
  const auto it = m_commands.find(id);
  return it != m_commands.end() && it->second.checked && it->second.checked();
}

void CMainFrame::OnCommand(int id) {
  if (!IsCommandEnabled(id)) return;
  try {
    const Command& command = m_commands.at(id);
    std::optional<CKRVImageDoc::HistoryStep> step;
    if (command.makesStep) step.emplace(m_doc);
    command.run();
  } catch (const FileError& error) {
    m_doc.GetHost().Error(MsgId::FileError, error.what());
  } catch (const ArchiveError& error) {
    m_doc.GetHost().Error(MsgId::UnexpectedFormat, error.what());
  }
  UpdateCommandUI();
}

void CMainFrame::UpdateCommandUI() {
  // A command's rules are asked once, however many menu items, buttons and keys it has, and the
  // selection is read once for all of them.
  const CKRVImageView::SelectionSnapshot selection(*m_view);
  int id = 0;
  bool enabled = false, checked = false;
  for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
    if (it == m_actions.begin() || it->first != id) {
      id = it->first;
      enabled = IsCommandEnabled(id);
      checked = IsCommandChecked(id);
    }
    it->second->setEnabled(enabled);
    if (it->second->isCheckable()) it->second->setChecked(checked);
  }
}

void CMainFrame::UpdateTitle() {
  setWindowTitle(FromPath(m_doc.GetTitle()) + " - " + kAppTitle);
}

void CMainFrame::UpdateRecentFileMenu() {
  if (!m_fileMenu || !m_recentPlaceholder) return;
  for (QAction* action : m_recentActions) {
    ForgetAction(action);
    m_fileMenu->removeAction(action);
    action->deleteLater();
  }
  m_recentActions.clear();
  const auto& entries = m_app.RecentFiles().Entries();
  m_recentPlaceholder->setVisible(entries.empty());
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const int id = cmd::kRecentFirst + i;
    QAction* action = MakeCommandAction(id, FromPath(RecentFileMenuText(i, entries[static_cast<std::size_t>(i)])), m_fileMenu);
    m_fileMenu->insertAction(m_recentPlaceholder, action);
    m_recentActions.push_back(action);
  }
}

void CMainFrame::SetStatusText(const char* format, ...) {
  char text[kStatusTextLimit + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  const QString status = FromLatin1(text);
  OnSetMessageString(0, &status);
}

int CMainFrame::OnSetMessageString(int id, const QString* text) {
  if (text) {
    m_strStatus = *text;
    m_pane->setText(m_strStatus);
  } else if (id == kIdlePrompt) {
    m_pane->setText(m_strStatus);
  } else if (id != 0) {
    m_pane->setText(FromLatin1(StatusPrompt(id)));
  } else {
    m_pane->setText(QString());
  }
  const int previous = m_lastMessageId;
  m_lastMessageId = id;
  return previous;
}

QString CMainFrame::PaneText() const { return m_pane->text(); }

int CMainFrame::HighlightedMenuCommand() {
  const auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  const QAction* item = menu ? menu->activeAction() : nullptr;
  if (!item || item->isSeparator() || !item->data().isValid()) return 0;
  return item->data().toInt();
}

bool CMainFrame::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    // Highlighting an item or a button shows its prompt; leaving it brings the status text
    // back, never an idle "Ready".
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    if (!tip.isEmpty()) {
      m_pane->setText(tip);
    } else if (const int id = HighlightedMenuCommand(); id != 0) {
      OnSetMessageString(id);   // a command without a prompt: an empty pane
    } else {
      OnSetMessageString(kIdlePrompt);
    }
    return true;
  }
  return QMainWindow::event(event);
}

void CMainFrame::StorePlacement() {
  // The restored rectangle, also while the window is maximised or minimised.
  const QRect normal = (isMaximized() || isMinimized() || isFullScreen()) ? normalGeometry() : geometry();
  m_settings.WriteInt(kSettingsSection, "VPos", normal.top());
  m_settings.WriteInt(kSettingsSection, "HPos", normal.left());
  m_settings.WriteInt(kSettingsSection, "Height", normal.height());
  m_settings.WriteInt(kSettingsSection, "Width", normal.width());
}

void CMainFrame::RestorePlacement() {
  const int top = m_settings.GetInt(kSettingsSection, "VPos", kDefaultPlacement);
  const int left = m_settings.GetInt(kSettingsSection, "HPos", kDefaultPlacement);
  const int width = m_settings.GetInt(kSettingsSection, "Width", kDefaultExtent);
  const int height = m_settings.GetInt(kSettingsSection, "Height", kDefaultExtent);
  // Used as stored, even off the screen: nothing moves the window back.
  setGeometry(left, top, width, height);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  StorePlacement();   // stored even when the save question then cancels the close
  if (m_doc.SaveModified()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The window system's own show after a restore from the task bar leaves the window alone.
  if (!event->spontaneous()) RestorePlacement();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Files dragged out of another window's list are no images to open; the list takes them.
  const QMimeData* data = event->mimeData();
  if (data->hasUrls() && !data->hasFormat(kEntriesMimeType)) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  // Outside the list a dropped image is opened; several open one after the other.
  const std::vector<std::string> paths = DroppedPaths(event->mimeData());
  event->acceptProposedAction();
  // Opened once the drop has ended, so that the save question or a message of the open does
  // not hold the program the files came from.
  QMetaObject::invokeMethod(this, [this, paths] {
    for (const std::string& path : paths) m_app.OpenDocumentFile(path);
  }, Qt::QueuedConnection);
}
