// The main window as the user meets it: menus and toolbar after the trimming, the status pane,
// accelerators and the stored placement.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QEnterEvent>
#include <QSettings>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <set>

#include "GuiTestSupport.h"
#include "app/MenuResource.h"
#include "qt/QtSettingsStore.h"

namespace {
// The visible items of a popup, separators as "-".
std::vector<std::string> ItemTexts(QMenu* menu) {
  // Hidden actions are skipped, so a trimmed item is missing from the result. The texts keep the
  // "&" of the mnemonic and the tab before the shortcut.
  std::vector<std::string> texts;
  for (QAction* action : menu->actions()) {
    if (!action->isVisible()) continue;
    texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  }
  return texts;
}

QMenu* Popup(CMainFrame& frame, const QString& title) {
  // The title has to match exactly, "&" included. A title that is not found gives -1, turned into
  // a null pointer here because at() must not be called with it.
  const int position = CMainFrame::FindMenuItem(frame.menuBar(), title);
  return position < 0 ? nullptr : frame.menuBar()->actions().at(position)->menu();
}

// A toolbar action carries its command number in its data. Separators are passed over, since
// theirs would read as 0, and an unknown number gives null.
QAction* ToolbarAction(CMainFrame& frame, int id) {
  for (QAction* action : frame.ToolBar()->actions()) {
    if (!action->isSeparator() && action->data().toInt() == id) return action;
  }
  return nullptr;
}

TEST(MainFrame, MenuBarShowsTheTrimmedMenus) {
  Editor editor;
  ASSERT_TRUE(editor.Start());
  CMainFrame& frame = editor.Frame();
  std::vector<std::string> titles;
  // The titles are taken from the whole bar without a visibility test, so a trimmed popup must be
  // gone from the bar and not merely hidden in it.
  for (QAction* popup : frame.menuBar()->actions()) titles.push_back(popup->text().toStdString());
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Customize", "&View", "&Help"}));

  EXPECT_EQ(ItemTexts(Popup(frame, "&File")),
            (std::vector<std::string>{"&Open image...\tCtrl+O", "&Save image\tCtrl+S", "Save image &As...", "-",
                                      "Recent File", "-", "E&xit"}));
  EXPECT_EQ(ItemTexts(Popup(frame, "&Customize")),
            (std::vector<std::string>{"&Insert a new file\tIns", "&Remove file(s)\tDel", "&Edit", "-",
                                      "&File information"}));
  EXPECT_EQ(ItemTexts(Popup(frame, "&View")),
            (std::vector<std::string>{"&Toolbar", "&Status Bar", "-", "&Refresh\tF5"}));
  EXPECT_EQ(ItemTexts(Popup(frame, "&Help")), (std::vector<std::string>{"&About KRV Imager..."}));

  // The recent-file placeholder is grayed while the list is empty.
  QAction* placeholder = Popup(frame, "&File")->actions().at(4);
  // The placeholder is the fifth entry of "&File": Open, Save, Save As and a separator come before
  // it.
  EXPECT_FALSE(placeholder->isEnabled());
  // The list's right-click menu is the popup at position 1.
  EXPECT_EQ(editor.View().m_contextMenu, Popup(frame, "&Customize"));
  // Exact text, case included.
  EXPECT_EQ(CMainFrame::FindMenuItem(frame.menuBar(), "&file"), -1);
}

TEST(MainFrame, HiddenCommandsStillExistAsActions) {
  Editor editor;
  ASSERT_TRUE(editor.Start());
  CMainFrame& frame = editor.Frame();
  std::set<int> ids;
  // The search goes through all descendants of the frame, so it also finds actions that no menu
  // shows. Those without data, which carry no command number, are left out.
  for (QAction* action : frame.findChildren<QAction*>()) {
    if (action->data().isValid()) ids.insert(action->data().toInt());
  }
  // The menu resource still lists the full set of commands, which makes it the yardstick: each one
  // except the separators must have an action.
  for (const PopupRes& popup : MainMenuResource()) {
    for (const MenuItemRes& item : popup.items) {
      if (item.id != kSeparator) {
        EXPECT_TRUE(ids.count(item.id)) << "no action for command " << item.id;
      }
    }
  }
  // Auto sort mode lives on in the removed "&Tools" popup, checked while it is on.
  EXPECT_TRUE(frame.IsCommandChecked(cmd::kAutoSort));
  // Issuing the command flips the mode, and the check mark has to follow it.
  frame.OnCommand(cmd::kAutoSort);
  EXPECT_FALSE(frame.IsCommandChecked(cmd::kAutoSort));
  // The View toggles show and hide the bars, checked while shown.
  EXPECT_TRUE(frame.IsCommandChecked(cmd::kToolbar));
  frame.OnCommand(cmd::kToolbar);
  // isHidden() tells whether the bar itself was hidden, whatever the state of the window around
  // it; isVisible() would also be false in a window that is not shown.
  EXPECT_TRUE(frame.ToolBar()->isHidden());
  EXPECT_FALSE(frame.IsCommandChecked(cmd::kToolbar));
  frame.OnCommand(cmd::kStatusBar);
  EXPECT_TRUE(frame.statusBar()->isHidden());
  // Ctrl+N is accepted and does nothing; copy and the other keys without a handler are disabled.
  EXPECT_TRUE(frame.IsCommandEnabled(cmd::kNew));
  for (const int id : {cmd::kCopy, cmd::kCut, cmd::kPaste, cmd::kUndo, cmd::kNextPane, cmd::kPrevPane}) {
    EXPECT_FALSE(frame.IsCommandEnabled(id)) << id;
  }
}

TEST(MainFrame, ToolbarButtonsWithTipsAndPrompts) {
  Editor editor;
  ASSERT_TRUE(editor.Start());
  CMainFrame& frame = editor.Frame();
  std::vector<int> buttons;
  // Separators are noted as 0, so the comparison covers the grouping as well as the order of the
  // buttons. The leading 0 means that the bar begins with a separator.
  for (QAction* action : frame.ToolBar()->actions()) buttons.push_back(action->isSeparator() ? 0 : action->data().toInt());
  EXPECT_EQ(buttons, (std::vector<int>{0, cmd::kOpen, cmd::kSave, 0, cmd::kProperties, cmd::kRemove, 0, cmd::kRomInfo, 0,
                                       cmd::kAbout}));
  const std::vector<std::pair<int, std::string>> tips{{cmd::kOpen, "Open"},
                                                      {cmd::kSave, "Save"},
                                                      {cmd::kProperties, "File properties"},
                                                      {cmd::kRemove, "Remove file"},
                                                      {cmd::kRomInfo, "ROM information"},
                                                      {cmd::kAbout, "About"}};
  for (const auto& [id, tip] : tips) {
    QAction* action = ToolbarAction(frame, id);
    // The search gives null for a missing button, and the next lines use the pointer, so the test
    // stops here in that case.
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->toolTip().toStdString(), tip);
    EXPECT_FALSE(action->icon().isNull()) << id;
  }
  EXPECT_EQ(ToolbarAction(frame, cmd::kRomInfo)->statusTip(), "Displays information about the ROM image");
}

TEST(MainFrame, AcceleratorsIssueTheirCommands) {
  Editor editor;
  ASSERT_TRUE(editor.Start());
  std::map<std::string, int> bound;
  // The actions added to the window itself are read here, not those of its menus: they are what
  // makes a shortcut work anywhere in the window.
  for (QAction* action : editor.Frame().actions()) {
    // An action may have several shortcuts, as Redo has Ctrl+Y and Ctrl+Shift+Z, so each is
    // entered under its own key. toString() gives the portable spelling, the same in every
    // language.
    for (const QKeySequence& keys : action->shortcuts()) bound[keys.toString().toStdString()] = action->data().toInt();
  }
  const std::vector<std::pair<std::string, int>> expected{
      {"Ctrl+N", cmd::kNew},       {"Ctrl+O", cmd::kOpen},         {"Ctrl+S", cmd::kSave},
      {"Ins", cmd::kInsert},       {"Del", cmd::kRemove},          {"Alt+Return", cmd::kProperties},
      {"F5", cmd::kRefresh},       {"Ctrl+Ins", cmd::kCopy},       {"Shift+Del", cmd::kCut},
      {"Shift+Ins", cmd::kPaste},  {"Alt+Backspace", cmd::kUndo},  {"Shift+F6", cmd::kPrevPane},
      {"F3", cmd::kViewFile},      {"Ctrl+Y", cmd::kRedo},         {"Ctrl+Shift+Z", cmd::kRedo}};
  // Looking up a missing shortcut gives 0, so it shows up as a mismatch with the keys named in the
  // failure text.
  for (const auto& [keys, id] : expected) EXPECT_EQ(bound[keys], id) << keys;
}

// The status text reaches assistive tools as a label's text, and a long one asks for no width:
// the window can still be made narrower than its text.
TEST(MainFrame, StatusTextIsReadByAssistiveToolsAndAsksForNoWidth) {
  TempDir dir;
  ImageBuilder().File("MENU    COM", 1000).WriteTo(dir.File("a.rom"));
  Editor editor;
  ASSERT_TRUE(editor.Start({dir.File("a.rom")}));
  CMainFrame& frame = editor.Frame();
  const auto* pane = frame.statusBar()->findChild<QLabel*>();
  ASSERT_NE(pane, nullptr);
  // The query takes a pointer to a non-const object; the cast is for that signature, and the test
  // changes nothing through it.
  QAccessibleInterface* read = QAccessible::queryAccessibleInterface(const_cast<QLabel*>(pane));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->role(), QAccessible::StaticText);
  EXPECT_EQ(read->text(QAccessible::Name), "7176 bytes available");

  // The width is measured before the long text is set, so that the second measurement can be
  // compared with it.
  const int narrowest = frame.minimumSizeHint().width();
  // Two hundred wide letters would need far more room than the window's minimum. They must still
  // be readable in full through the accessible name, even where the pane cannot show them.
  frame.SetStatusText("%s", std::string(200, 'W').c_str());
  EXPECT_EQ(read->text(QAccessible::Name), QString(200, 'W'));
  EXPECT_EQ(frame.minimumSizeHint().width(), narrowest);
  // The height stays that of one text line, although no width is asked for.
  EXPECT_EQ(pane->sizeHint().height(), pane->fontMetrics().height());
}

TEST(MainFrame, StatusPaneShowsPromptsThenTheStatusTextNeverReady) {
  TempDir dir;
  ImageBuilder().File("MENU    COM", 1000).WriteTo(dir.File("a.rom"));
  Editor editor;
  ASSERT_TRUE(editor.Start({dir.File("a.rom")}));
  CMainFrame& frame = editor.Frame();
  EXPECT_EQ(frame.PaneText(), "7176 bytes available");

  QWidget* button = frame.ToolBar()->widgetForAction(ToolbarAction(frame, cmd::kRomInfo));
  ASSERT_NE(button, nullptr);
  // The enter and leave events are sent straight to the button, so the test does not depend on
  // where the pointer is.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(button, &enter);
  EXPECT_EQ(frame.PaneText(), "Displays information about the ROM image");
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(button, &leave);
  EXPECT_EQ(frame.PaneText(), "7176 bytes available");

  // A command without a prompt shows an empty pane while highlighted.
  QMenu* view = Popup(frame, "&View");
  frame.menuBar()->setActiveAction(view->menuAction());
  // The menu is made active on the bar first, then its item is highlighted, in the order in which
  // a user gets there.
  view->setActiveAction(view->actions().at(0));
  EXPECT_EQ(frame.PaneText(), "Show or hide the toolbar");
  view->setActiveAction(view->actions().at(3));   // "&Refresh\tF5"
  // An item without a prompt empties the pane; it does not fall back to the status text, which
  // returns only when nothing is highlighted.
  EXPECT_EQ(frame.PaneText(), "");
  view->hide();
  // The popup is closed before this empty tip is sent, so it stands for the idle window and brings
  // the status text back. The braces matter: with parentheses the line would declare a function.
  QStatusTipEvent idle{QString()};
  QCoreApplication::sendEvent(&frame, &idle);
  EXPECT_EQ(frame.PaneText(), "7176 bytes available");

  // The framework's idle prompt number shows the status text; another number its prompt.
  frame.OnSetMessageString(kIdlePrompt);
  EXPECT_EQ(frame.PaneText(), "7176 bytes available");
  frame.OnSetMessageString(cmd::kOpen);
  EXPECT_EQ(frame.PaneText(), "Open an existing document");
}

TEST(MainFrame, RightClickPopupShowsItsPromptsInTheStatusPane) {
  TempDir dir;
  // The second file costs exactly its 10 bytes: 7176 available with MENU.COM alone become 7166
  // here.
  ImageBuilder().File("MENU    COM", 1000).File("CONFIG  SYS", 10).WriteTo(dir.File("a.rom"));
  Editor editor;
  ASSERT_TRUE(editor.Start({dir.File("a.rom")}));
  CMainFrame& frame = editor.Frame();
  CKRVImageView& view = editor.View();
  view.SelectOnly(editor.Doc().m_car.FindFile("CONFIG  SYS"));   // Remove grayed, Edit enabled
  std::vector<std::string> shown;
  // The hook takes the place of the view's own way of opening the menu. It has to return by
  // itself, as no user is there to close the popup.
  view.showPopup = [&](QMenu& menu, const QPoint& at) {
    menu.popup(at);   // opened on its own, as a right click opens it
    for (QAction* item : menu.actions()) {
      if (item->isSeparator()) continue;
      menu.setActiveAction(item);
      // Pending events are run before the pane is read, so that the text belongs to the item just
      // highlighted.
      QCoreApplication::processEvents();
      shown.push_back(frame.PaneText().toStdString());
    }
    // The popup is closed inside the hook, so the pane can be back at the status text when
    // OnContextMenu returns.
    menu.hide();
  };
  view.OnContextMenu(QPoint(50, 50));
  // Insert; Remove is grayed and not highlighted, as from the menu bar; Edit has no prompt;
  // File information. Once the popup is closed, the status text is back.
  EXPECT_EQ(shown, (std::vector<std::string>{"Inserts a PC file to the ROM image", "7166 bytes available", "",
                                             "Displays properties of the file"}));
  EXPECT_EQ(frame.PaneText(), "7166 bytes available");
}

TEST(MainFrame, StatusTextIsKeptToItsLimit) {
  Editor editor;
  ASSERT_TRUE(editor.Start());
  const std::string longText(400, 'x');
  editor.Frame().SetStatusText("%s!", longText.c_str());
  // The formatted text is 401 characters long, 400 times "x" and a "!". It is cut at the end, so
  // what remains is the limit's number of "x" and the "!" is gone.
  EXPECT_EQ(editor.Frame().m_strStatus, QString(kStatusTextLimit, 'x'));
}

// These tests keep their settings in a real file, because they check what one session leaves for
// the next. Each test object has its own temporary directory, so no test sees the placement stored
// by another.
class Placement : public testing::Test {
 protected:
  void SetUp() override { EnsureApplication(); }
  // The path is the same on each call within a test, so a second store opens the file that the
  // first one wrote.
  QString Ini() const { return QString::fromStdString(m_dir.File("settings.ini")); }

  TempDir m_dir;
  RecordingHost m_host;
};

TEST_F(Placement, FirstStartUsesTheDefaultsAndCloseStoresTheRestoredRectangle) {
  QtSettingsStore settings(Ini());
  {
    CKRVImageApp app(m_host, settings);
    ASSERT_TRUE(app.InitInstance({}));
    // With nothing stored, the window opens at 100, 100 with a size of 500 by 500.
    EXPECT_EQ(app.MainFrame()->geometry(), QRect(100, 100, 500, 500));
    app.MainFrame()->setGeometry(40, 60, 640, 480);
    EXPECT_TRUE(app.MainFrame()->close());
  }
  // The values must be in the file before the second store is opened on it.
  settings.Sync();
  QtSettingsStore reread(Ini());
  // The fallback of 0 differs from all four expected numbers, so a key that was not written fails
  // the check.
  EXPECT_EQ(reread.GetInt("Settings", "HPos", 0), 40);
  EXPECT_EQ(reread.GetInt("Settings", "VPos", 0), 60);
  EXPECT_EQ(reread.GetInt("Settings", "Width", 0), 640);
  EXPECT_EQ(reread.GetInt("Settings", "Height", 0), 480);
  // A second editor on the reread settings closes the circle: the stored numbers must lead to the
  // same rectangle.
  CKRVImageApp again(m_host, reread);
  ASSERT_TRUE(again.InitInstance({}));
  EXPECT_EQ(again.MainFrame()->geometry(), QRect(40, 60, 640, 480));
}

TEST_F(Placement, CloseWhileMaximisedStoresTheRestoredRectangle) {
  QtSettingsStore settings(Ini());
  CKRVImageApp app(m_host, settings);
  ASSERT_TRUE(app.InitInstance({}));
  CMainFrame& frame = *app.MainFrame();
  frame.setGeometry(30, 40, 320, 240);
  frame.showMaximized();
  // The change of size that maximising brings has to arrive before the geometry is looked at.
  QCoreApplication::processEvents();
  ASSERT_TRUE(frame.isMaximized());
  // If the maximised window still had the old rectangle, the checks below would pass whichever of
  // the two was stored.
  ASSERT_NE(frame.geometry(), QRect(30, 40, 320, 240));
  EXPECT_TRUE(frame.close());
  EXPECT_EQ(settings.GetInt("Settings", "HPos", 0), 30);
  EXPECT_EQ(settings.GetInt("Settings", "VPos", 0), 40);
  EXPECT_EQ(settings.GetInt("Settings", "Width", 0), 320);
  EXPECT_EQ(settings.GetInt("Settings", "Height", 0), 240);
}

// The editor keeps only what it needs in the settings; entries of another section, such as the
// "Fonts" that older versions wrote, are left as they are.
TEST_F(Placement, ASessionWritesNoFontsAndLeavesOlderEntriesAlone) {
  QtSettingsStore settings(Ini());
  // This entry is there before the editor starts, and the session must neither change it nor add
  // another beside it.
  settings.WriteString("Fonts", "Sans Serif", "DejaVu Sans");
  {
    CKRVImageApp app(m_host, settings);
    ASSERT_TRUE(app.InitInstance({}));
    // Painting the list and then running the event loop gives work that waits for the first paint
    // its chance to write settings.
    app.MainFrame()->View()->viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_TRUE(app.MainFrame()->close());
    app.ExitInstance();
  }
  settings.Sync();
  // The file is read with plain QSettings, which can list the keys of a group and so would show an
  // entry nobody expected.
  QSettings written(Ini(), QSettings::IniFormat);
  written.beginGroup("Fonts");
  EXPECT_EQ(written.childKeys(), QStringList{"Sans Serif"});
  EXPECT_EQ(written.value("Sans Serif").toString(), "DejaVu Sans");
  written.endGroup();

  // The second half starts with an empty file: there the group must not appear at all, which the
  // first half cannot show because it put the group there itself.
  TempDir fresh;
  const QString freshIni = QString::fromStdString(fresh.File("settings.ini"));
  {
    QtSettingsStore empty(freshIni);
    CKRVImageApp app(m_host, empty);
    ASSERT_TRUE(app.InitInstance({}));
    app.MainFrame()->View()->viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_TRUE(app.MainFrame()->close());
    app.ExitInstance();
    empty.Sync();
  }
  EXPECT_FALSE(QSettings(freshIni, QSettings::IniFormat).childGroups().contains("Fonts"));
}

TEST_F(Placement, AStoredPositionOffTheScreenIsUsedAsItIs) {
  QtSettingsStore settings(Ini());
  settings.WriteInt("Settings", "HPos", -3000);
  settings.WriteInt("Settings", "VPos", 5000);
  CKRVImageApp app(m_host, settings);
  ASSERT_TRUE(app.InitInstance({}));
  // Only the corner was stored, so only the corner is compared. The numbers come back unclamped,
  // though they may lie outside the screen.
  EXPECT_EQ(app.MainFrame()->geometry().topLeft(), QPoint(-3000, 5000));
}

TEST_F(Placement, IsStoredAlsoWhenTheSaveQuestionCancelsTheClose) {
  QtSettingsStore settings(Ini());
  CKRVImageApp app(m_host, settings);
  ASSERT_TRUE(app.InitInstance({}));
  app.MainFrame()->setGeometry(10, 20, 300, 200);
  app.Document().SetModifiedFlag(true);
  // The answer is set up before the close, because the question is asked while close() runs.
  m_host.Answer(MsgId::SaveChanges, Answer::Cancel);
  EXPECT_FALSE(app.MainFrame()->close());
  EXPECT_TRUE(app.MainFrame()->isVisible());
  // The close was refused and the window stays open, yet the width of 300 is already in the
  // settings: the placement is written whatever the answer is.
  EXPECT_EQ(settings.GetInt("Settings", "Width", 0), 300);
  EXPECT_EQ(m_host.Texts(), (std::vector<std::string>{"Save changes to Untitled?"}));
  // With the flag cleared, the teardown of the editor has no reason to ask about saving again.
  app.Document().SetModifiedFlag(false);
}
}  // namespace
