// The edit keys of the main window: undo and redo over the history of the document, copy, cut
// and paste between windows and with a file manager, and dragging files out of the list.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QDrag>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <tuple>

#include "GuiTestSupport.h"
#include "document/EntryTransfer.h"
#include "platform/Files.h"
#include "view/FileOptions.h"
#include "qt/Latin1.h"

namespace {

// Drives whole main windows through the edit commands and checks the rows, the undo state, the
// modified flag and the clipboard. A test opens an image with Open, usually picks a row with
// Select, then acts through a command, real key presses or an event sent to the list. The folder
// is declared before the editor, so the editor is destroyed while its files still exist. The
// clipboard is shared by the whole process, so each test that reads or pastes it fills it first.
// Answers to questions must be set on the host before the command that asks.
struct Window {
  TempDir dir;
  Editor editor;

  void Open(const ImageBuilder& builder) {
    builder.WriteTo(dir.File("image.rom"));
    ASSERT_TRUE(editor.Start({dir.File("image.rom")}));
  }
  CKRVImageDoc& Doc() const { return editor.Doc(); }
  CKRVImageView& View() const { return editor.View(); }
  CMainFrame& Frame() const { return editor.Frame(); }
  void Run(int id) const { Frame().OnCommand(id); }
  bool Enabled(int id) const { return Frame().IsCommandEnabled(id); }
  // Takes the name as the directory holds it: eight characters and three more, padded with blanks
  // and without a dot. A name that no row shows fails the test but lets it run on, with the
  // selection unchanged.
  void Select(const std::string& name) const {
    for (int row = 0; row < View().RowCount(); ++row) {
      if (View().FileAt(row)->name == name) {
        View().SelectOnly(View().FileAt(row));
        return;
      }
    }
    ADD_FAILURE() << "no row shows " << name;
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> names;
    for (int row = 0; row < View().RowCount(); ++row) names.push_back(View().FileAt(row)->name);
    return names;
  }
  // Presses keys on the list as a user does, through the window's shortcuts.
  void Press(const QKeySequence& keys) const {
    Frame().show();
    Frame().activateWindow();
    // Shortcuts work only in the active window, and activation is asynchronous, so the keys must
    // wait for it.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    View().setFocus();
    QTest::keySequence(&View(), keys);
  }
};

// A PC file written for another program carries the entry's date and time, as a file manager
// shows and keeps them.
void ExpectDatedByTheEntry(const std::string& path, const LocalTime& expected) {
  const std::optional<LocalTime> written = files::LastWriteTime(path);
  ASSERT_TRUE(written) << path;
  EXPECT_EQ(std::tie(written->year, written->month, written->day, written->hour, written->minute, written->second),
            std::tie(expected.year, expected.month, expected.day, expected.hour, expected.minute, expected.second))
      << path;
}

ImageBuilder ThreeFiles() {
  return ImageBuilder().File("MENU    COM", 100).File("README     ", 200).File("GAME    BAS", 300);
}

TEST(EditKeys, UndoAndRedoKeysWalkTheHistoryWithTheFlagAndTheStatusText) {
  Window w;
  w.Open(ThreeFiles());
  const std::vector<std::string> opened = w.Rows();
  const QString freeOpened = w.Frame().m_strStatus;
  EXPECT_FALSE(w.Enabled(cmd::kUndo));
  EXPECT_FALSE(w.Enabled(cmd::kRedo));

  w.Select("README     ");
  // Given before the key press, because the question is asked and answered while the key is being
  // handled.
  w.editor.host.Answer(MsgId::RemoveFiles, Answer::Yes);
  w.Press(QKeySequence(Qt::Key_Delete));
  ASSERT_EQ(w.Rows().size(), opened.size() - 1);
  const QString freeRemoved = w.Frame().m_strStatus;
  EXPECT_NE(freeRemoved, freeOpened);
  EXPECT_TRUE(w.Doc().IsModified());

  // The order matters: each key starts from the state the one before it left. The file is gone at
  // first, so undo brings back three rows, redo leaves two, and the second pair does the same with
  // the other shortcuts.
  const std::pair<QKeySequence, bool> keys[] = {
      {QKeySequence("Ctrl+Z"), true}, {QKeySequence("Ctrl+Y"), false},
      {QKeySequence("Alt+Backspace"), true}, {QKeySequence("Ctrl+Shift+Z"), false}};
  for (const auto& [key, undo] : keys) {
    SCOPED_TRACE(key.toString().toStdString());
    EXPECT_TRUE(w.Enabled(undo ? cmd::kUndo : cmd::kRedo));
    w.Press(key);
    EXPECT_EQ(w.Rows().size(), undo ? opened.size() : opened.size() - 1);
    EXPECT_EQ(w.Frame().m_strStatus, undo ? freeOpened : freeRemoved);
    EXPECT_EQ(w.Frame().PaneText(), w.Frame().m_strStatus);
    // Undone to the state opened, there is nothing to save.
    EXPECT_EQ(w.Doc().IsModified(), !undo);
    EXPECT_EQ(w.Enabled(cmd::kUndo), !undo);
    EXPECT_EQ(w.Enabled(cmd::kRedo), undo);
  }
}

TEST(EditKeys, SortsMakeNoStepAndTheSavedStateComesBackUnmodified) {
  Window w;
  w.Open(ThreeFiles());
  w.Doc().m_bAutoSort = 0;
  w.Run(cmd::kSortBySize);
  // Sorting changes only the order of the rows here: no undo step and nothing to save.
  EXPECT_FALSE(w.Enabled(cmd::kUndo));
  EXPECT_FALSE(w.Doc().IsModified());

  // The last row, so that moving it to the top changes the order.
  w.Select(w.Rows().back());
  w.Run(cmd::kMoveToTop);
  ASSERT_TRUE(w.Enabled(cmd::kUndo));
  w.Run(cmd::kSave);
  ASSERT_FALSE(w.Doc().IsModified());
  // The save was made after the move, so the saved state is the moved one. Undo leaves that state
  // and sets the flag; redo returns to it and clears the flag, though nothing is saved again.
  w.Run(cmd::kUndo);
  EXPECT_TRUE(w.Doc().IsModified());
  w.Run(cmd::kRedo);
  EXPECT_FALSE(w.Doc().IsModified());
  EXPECT_TRUE(w.editor.host.messages.empty());
}

TEST(EditKeys, CopyInOneWindowPastesTheExactEntriesInAnother) {
  Window from;
  from.Open(ImageBuilder().File(TestFile{"GAME    BAS", {1, 2, 3}, 15, 0x49, {3, 4, 25}, {10, 11, 12}}));
  from.Select("GAME    BAS");
  from.Press(QKeySequence("Ctrl+C"));

  // The file manager's form: the bytes under Extract's name, in a folder of the program's own.
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->urls().size(), 1);
  const std::string exported = ToPath(clip->urls().front().toLocalFile());
  EXPECT_EQ(std::filesystem::path(exported).filename().string(), "GAME.BAS");
  EXPECT_EQ(ReadBytes(exported), (std::vector<std::uint8_t>{1, 2, 3}));
  ExpectDatedByTheEntry(exported, {2025, 4, 3, 10, 11, 12});
  // The list GTK file managers paste from; no cut mark for KDE's.
  EXPECT_EQ(clip->data("x-special/gnome-copied-files"), "copy\n" + clip->urls().front().toEncoded());
  EXPECT_FALSE(clip->hasFormat("application/x-kde-cutselection"));
  EXPECT_TRUE(clip->hasFormat(kEntriesMimeType));

  Window to;
  to.Open(ImageBuilder().File("MENU    COM", 10));
  EXPECT_TRUE(to.Enabled(cmd::kPaste));
  to.Press(QKeySequence("Shift+Insert"));
  const CCARFile* game = to.Doc().m_car.FindFile("GAME    BAS");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->status, 0x49);
  EXPECT_EQ(game->date, (std::array<std::uint8_t, 3>{3, 4, 25}));
  EXPECT_EQ(game->time, (std::array<std::uint8_t, 3>{10, 11, 12}));
  EXPECT_EQ(game->data, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(to.View().SelectedFiles(), std::vector<const CCARFile*>{game});
  EXPECT_TRUE(to.Doc().IsModified());
  to.Run(cmd::kUndo);
  EXPECT_EQ(to.Doc().m_car.FindFile("GAME    BAS"), nullptr);
  EXPECT_FALSE(to.Doc().IsModified());
  EXPECT_TRUE(to.editor.host.messages.empty());
}

TEST(EditKeys, CutFollowsRemoveAndMarksTheFilesCutForFileManagers) {
  Window w;
  w.Open(ImageBuilder().File("MENU    COM", 10).File("CONFIG  SYS", 10).File("GAME    BAS", 10));
  // With CONFIG  SYS the first selected row, Cut does nothing, as Delete does.
  QApplication::clipboard()->setText("kept");
  w.Select("CONFIG  SYS");
  w.Press(QKeySequence("Shift+Delete"));
  EXPECT_EQ(w.Rows().size(), 3u);
  EXPECT_FALSE(w.Doc().IsModified());
  EXPECT_EQ(QApplication::clipboard()->text(), "kept");
  EXPECT_TRUE(w.editor.host.messages.empty());

  // Another file first: the others go, CONFIG  SYS stays with Remove's refusal, all are copied.
  w.View().selectAll();
  w.editor.host.Answer(MsgId::RemoveFiles, Answer::Yes);
  w.Press(QKeySequence("Ctrl+X"));
  EXPECT_EQ(w.editor.host.Texts(),
            (std::vector<std::string>{"Do you really want to remove the file(s)?", "This file cannot be removed !"}));
  EXPECT_EQ(w.Rows(), std::vector<std::string>{"CONFIG  SYS"});
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  ASSERT_NE(clip, nullptr);
  const auto entries = DecodeEntries([&] {
    const QByteArray bytes = clip->data(kEntriesMimeType);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }());
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->size(), 3u);
  ASSERT_EQ(clip->urls().size(), 3);
  QByteArray cut = "cut";
  for (const QUrl& url : clip->urls()) cut += "\n" + url.toEncoded();
  EXPECT_EQ(clip->data("x-special/gnome-copied-files"), cut);
  EXPECT_EQ(clip->data("application/x-kde-cutselection"), "1");
  w.Run(cmd::kUndo);
  EXPECT_EQ(w.Rows().size(), 3u);   // the cut was one step
}

TEST(EditKeys, PastedUrlListsAreInsertedLikeDroppedFilesInOneStep) {
  Window w;
  w.Open(ImageBuilder());
  // Allocated with new and never deleted here, because setMimeData hands the object over to the
  // clipboard.
  auto* mime = new QMimeData;
  mime->setUrls({QUrl::fromLocalFile(FromPath(w.dir.Write("one.com", std::vector<std::uint8_t>(10, 1)))),
                 QUrl::fromLocalFile(FromPath(w.dir.Write("two.com", std::vector<std::uint8_t>(20, 2)))),
                 QUrl("https://example.org/three.com")});
  QApplication::clipboard()->setMimeData(mime);
  ASSERT_TRUE(w.Enabled(cmd::kPaste));
  w.Run(cmd::kPaste);
  // The two local files get directory names, one.com becoming ONE and COM with blanks between; the
  // web address adds no row.
  EXPECT_EQ(w.Rows(), (std::vector<std::string>{"ONE     COM", "TWO     COM"}));
  EXPECT_TRUE(w.Doc().IsModified());
  w.Run(cmd::kUndo);
  EXPECT_TRUE(w.Rows().empty());

  // Replaces the URL list, so the clipboard holds neither files nor entries and Paste must turn
  // itself off.
  QApplication::clipboard()->setText("no files here");
  EXPECT_FALSE(w.Enabled(cmd::kPaste));
}

// Where a drop lands: the view's viewport, as the drag brings it there. Whether it was taken.
bool DropOn(CKRVImageView& view, const QMimeData* data) {
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &drop);
  QCoreApplication::processEvents();
  return drop.isAccepted();
}

TEST(EditKeys, RowsDraggedWithTheMouseGoIntoAnotherWindowOrAFileManagerAndNotBackIntoTheirList) {
  Window from;
  from.Open(ImageBuilder().File("MENU    COM", 100).File(TestFile{"README     ", {7, 8, 9}, 15, 0x48, {1, 2, 99}, {3, 4, 5}}));
  Window to;
  to.Open(ImageBuilder());
  from.Frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&from.Frame()));
  QWidget* viewport = from.View().viewport();
  const QPoint row = from.View().visualRect(from.View().model()->index(1, 0)).center();
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, row);
  ASSERT_EQ(from.View().SelectedRows(), std::vector<int>{1});

  std::vector<std::string> exported;
  bool ownListTookIt = true;
  int drags = 0;
  from.View().runDrag = [&](QDrag& drag) {
    ++drags;
    ownListTookIt = DropOn(from.View(), drag.mimeData());
    for (const QUrl& url : drag.mimeData()->urls()) exported.push_back(ToPath(url.toLocalFile()));
    EXPECT_TRUE(DropOn(to.View(), drag.mimeData()));
    return Qt::CopyAction;
  };
  // Pressed on the selected row and moved further than a click: a drag, not a rubber band.
  const QPoint away = row + QPoint(0, 3 * QApplication::startDragDistance());
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, row);
  QTest::mouseMove(viewport, row + QPoint(0, 1));
  QTest::mouseMove(viewport, away);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, away);
  ASSERT_EQ(drags, 1);

  EXPECT_FALSE(ownListTookIt);
  EXPECT_EQ(from.Rows(), (std::vector<std::string>{"MENU    COM", "README     "}));
  EXPECT_FALSE(from.Doc().IsModified());
  // The other window inserts the entry with its own name; a file manager copies the PC file.
  EXPECT_EQ(to.Rows(), std::vector<std::string>{"README     "});
  ASSERT_EQ(exported.size(), 1u);
  EXPECT_EQ(std::filesystem::path(exported.front()).filename().string(), "README.");
  EXPECT_EQ(ReadBytes(exported.front()), (std::vector<std::uint8_t>{7, 8, 9}));
  ExpectDatedByTheEntry(exported.front(), {1999, 2, 1, 3, 4, 5});
  to.Run(cmd::kUndo);
  EXPECT_TRUE(to.Rows().empty());
}

// A drop and a double click change the image without a command of the window: the keys of
// Undo and Redo answer at once all the same, without a menu opened first.
TEST(EditKeys, ChangesFromADropOrADoubleClickAreUndoneByTheKeysAtOnce) {
  {
    Window w;
    w.Open(ThreeFiles());
    w.Frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.Frame()));
    auto pc = std::make_unique<QMimeData>();
    pc->setUrls({QUrl::fromLocalFile(FromPath(w.dir.Write("new.com", std::vector<std::uint8_t>(10, 1))))});
    ASSERT_TRUE(DropOn(w.View(), pc.get()));
    ASSERT_NE(w.Doc().m_car.FindFile("NEW     COM"), nullptr);
    w.Press(QKeySequence("Ctrl+Z"));
    EXPECT_EQ(w.Doc().m_car.FindFile("NEW     COM"), nullptr);
    EXPECT_FALSE(w.Doc().IsModified());
    w.Press(QKeySequence("Ctrl+Y"));
    EXPECT_NE(w.Doc().m_car.FindFile("NEW     COM"), nullptr);
  }
  {
    // Renamed in the properties opened by a double click; Alt+Backspace brings the old name back.
    Window w;
    w.Open(ThreeFiles());
    w.Frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.Frame()));
    w.View().runModal = [](QDialog& dialog) {
      auto& options = dynamic_cast<CFileOptions&>(dialog);
      options.NameEdit()->selectAll();
      QTest::keyClicks(options.NameEdit(), "play");
      options.OkButton()->click();
      return options.result();
    };
    const QPoint at = w.View().visualRect(w.View().model()->index(2, 0)).center();
    QTest::mouseClick(w.View().viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(w.View().viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_NE(w.Doc().m_car.FindFile("PLAY    BAS"), nullptr);
    w.Press(QKeySequence("Alt+Backspace"));
    EXPECT_NE(w.Doc().m_car.FindFile("GAME    BAS"), nullptr);
    EXPECT_EQ(w.Doc().m_car.FindFile("PLAY    BAS"), nullptr);
    EXPECT_TRUE(w.editor.host.messages.empty());
  }
}

// Undo and redo put other rows where the selected files were; the selection stays on the files.
TEST(EditKeys, UndoAndRedoKeepTheSelectedFilesSelectedAndNoOther) {
  Window w;
  w.Open(ImageBuilder().File("JUMP    COM", 10).File("PICTURE PIC", 20).File("ZOO     BAS", 30));
  w.Frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.Frame()));
  auto pc = std::make_unique<QMimeData>();
  pc->setUrls({QUrl::fromLocalFile(FromPath(w.dir.Write("game.com", std::vector<std::uint8_t>(10, 1))))});
  ASSERT_TRUE(DropOn(w.View(), pc.get()));
  ASSERT_EQ(w.Rows().front(), "GAME    COM");   // in name order, before the others

  auto click = [&](int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(w.View().viewport(), Qt::LeftButton, modifiers,
                      w.View().visualRect(w.View().model()->index(row, 0)).center());
  };
  auto selected = [&] {
    std::vector<std::string> names;
    for (const CCARFile* file : w.View().SelectedFiles()) names.push_back(file->name);
    return names;
  };
  click(1);
  click(3, Qt::ControlModifier);
  ASSERT_EQ(selected(), (std::vector<std::string>{"JUMP    COM", "ZOO     BAS"}));
  w.Press(QKeySequence("Ctrl+Z"));
  EXPECT_EQ(selected(), (std::vector<std::string>{"JUMP    COM", "ZOO     BAS"}));
  w.Press(QKeySequence("Ctrl+Y"));
  EXPECT_EQ(selected(), (std::vector<std::string>{"JUMP    COM", "ZOO     BAS"}));

  // The file undone away was the one selected: nothing is, and Delete removes nothing.
  click(0);
  w.Press(QKeySequence("Ctrl+Z"));
  EXPECT_TRUE(selected().empty());
  w.Press(QKeySequence(Qt::Key_Delete));
  EXPECT_EQ(w.Rows().size(), 3u);
  EXPECT_TRUE(w.editor.host.messages.empty());
}
}  // namespace
