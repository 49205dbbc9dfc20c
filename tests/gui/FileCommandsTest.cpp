// The commands on the selected files of the list, issued through the frame as the menus, keys
// and toolbar issue them: enable rules, move to top, remove, properties, extract, edit text,
// the whole-list sorts, the right-click menu and files dropped on the list.
#include <gtest/gtest.h>

#include <QTest>

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <functional>
#include <optional>
#include <tuple>

#include "GuiTestSupport.h"
#include "document/EntryTransfer.h"
#include "platform/Files.h"
#include "view/FileOptions.h"
#include "view/TextEditor.h"

namespace {
// Drives the editor from outside and checks what is left behind. A test opens an image built in a
// temporary folder through Session, selects rows by file name and issues a command. It then
// compares the image's own list, the rows of the view, the recorded messages and the modified
// flag. Dialogs and questions are answered by hooks and queued answers, which must be in place
// before the command, since it asks for them while it runs. File names are in the stored form:
// eight characters and three, padded with blanks, without a dot.
const std::string kConfig = "CONFIG  SYS";

// Goes character by character and keeps embedded zeros, so a 0x9b in a literal arrives as that
// same byte.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Bank 15 is the default because files placed there get a row in the list.
TestFile WithData(const std::string& name, const std::string& data, std::uint8_t bank = 15) {
  TestFile file;
  file.name = name;
  file.data = Bytes(data);
  file.bank = bank;
  return file;
}

// An editor started on an image of our own, with helpers to select rows by the files they show.
struct Session {
  // Declared before the editor so that it is destroyed after it: the image's folder outlives the
  // editor that has the image open.
  TempDir dir;
  Editor editor;

  // Uses EXPECT, not ASSERT, because ASSERT can only return from a void function and this one
  // returns a reference. The check for an unmodified document gives the later IsModified checks a
  // known start.
  CKRVImageView& Open(const ImageBuilder& builder) {
    builder.WriteTo(dir.File("image.rom"));
    EXPECT_TRUE(editor.Start({dir.File("image.rom")}));
    EXPECT_FALSE(Doc().IsModified());
    return View();
  }
  CKRVImageDoc& Doc() const { return editor.Doc(); }
  CKRVImageView& View() const { return editor.View(); }
  RecordingHost& Host() { return editor.host; }
  void Run(int id) const { editor.Frame().OnCommand(id); }
  bool Enabled(int id) const { return editor.Frame().IsCommandEnabled(id); }

  // Searches the rows as they are shown now, so the result holds only until the next sort or
  // rebuild. Of two files with the same name the upper row wins. A missing name fails the test but
  // does not stop it.
  int RowOf(const std::string& name) const {
    for (int row = 0; row < View().RowCount(); ++row) {
      if (View().FileAt(row)->name == name) return row;
    }
    ADD_FAILURE() << "no row shows " << name;
    return -1;
  }
  // Replaces the selection instead of adding to it. Selecting through the selection model does not
  // move the current index, unlike a mouse click.
  void SelectRows(const std::vector<int>& rows) const {
    View().DeselectAll();
    for (const int row : rows) {
      // The Rows flag widens the one cell given here to its whole row.
      View().selectionModel()->select(View().model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // All names are turned into rows before the old selection is cleared.
  void Select(const std::vector<std::string>& names) const {
    std::vector<int> rows;
    for (const std::string& name : names) rows.push_back(RowOf(name));
    SelectRows(rows);
  }
  // The image's own list order, and the order of the rows.
  std::vector<std::string> ListNames() const {
    std::vector<std::string> names;
    for (const CCARFile& file : Doc().m_car.Files()) names.push_back(file.name);
    return names;
  }
  // Tests compare this with ListNames: if they are equal after a command, the view was rebuilt
  // from the changed list.
  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    for (int row = 0; row < View().RowCount(); ++row) names.push_back(View().FileAt(row)->name);
    return names;
  }
  // A missing file gives "(none)", so a comparison fails with a readable text instead of following
  // a null pointer.
  std::string Data(const std::string& name) const {
    const CCARFile* file = Doc().m_car.FindFile(name);
    return file ? std::string(file->data.begin(), file->data.end()) : "(none)";
  }
};

// CONFIG.SYS stands in the middle on purpose, so that it can be the first selected row or a later
// one, depending on what is selected with it.
ImageBuilder ThreeFiles() { return ImageBuilder().File("MENU    COM", 10).File(kConfig, 10).File("README     ", 10); }

TEST(FileCommands, EnableRules) {
  struct Case {
    const char* what;
    std::vector<std::string> selected;
    int autoSort;
    bool moveToTop, remove, edit;
  };
  // Remove and edit text follow the first selected row. With CONFIG.SYS and README selected,
  // CONFIG.SYS is first: remove is off and edit is on. With MENU.COM and CONFIG.SYS, MENU.COM is
  // first and both are the other way round. Auto sort takes away move to top alone.
  const Case cases[] = {
      {"nothing selected", {}, 0, false, false, false},
      {"CONFIG.SYS first", {kConfig, "README     "}, 0, true, false, true},
      {"CONFIG.SYS further down", {"MENU    COM", kConfig}, 0, true, true, false},
      {"auto sort on", {"MENU    COM"}, 1, false, true, false},
  };
  for (const Case& c : cases) {
    // A new session for each case, so that neither the auto sort setting nor the selection carries
    // over.
    Session s;
    s.Open(ThreeFiles());
    s.Doc().m_bAutoSort = c.autoSort;
    s.Select(c.selected);
    const bool any = !c.selected.empty();
    EXPECT_EQ(s.Enabled(cmd::kMoveToTop), c.moveToTop) << c.what;
    EXPECT_EQ(s.Enabled(cmd::kRemove), c.remove) << c.what;
    EXPECT_EQ(s.Enabled(cmd::kEditText), c.edit) << c.what;
    // These three need nothing but a selection; the sorts below do not even need that and stay
    // enabled with auto sort on.
    for (const int id : {cmd::kProperties, cmd::kChangeBank, cmd::kExtract}) EXPECT_EQ(s.Enabled(id), any) << c.what << " " << id;
    for (const int id : {cmd::kSortByName, cmd::kSortBySize, cmd::kSortByBank}) EXPECT_TRUE(s.Enabled(id)) << c.what << " " << id;
  }
}

// CONFIG.SYS can be in the selection when another file comes first, so the command itself has to
// refuse it. The refusal skips that one file: README, which comes after it, is still removed.
TEST(FileCommands, RemoveAsksOnceAndRefusesConfigSysFurtherDown) {
  Session s;
  s.Open(ThreeFiles().File("LAST    COM", 10));
  s.Select({"MENU    COM", kConfig, "README     "});
  s.Host().Answer(MsgId::RemoveFiles, Answer::Yes);
  s.Run(cmd::kRemove);

  // ASSERT, because the next checks index both messages. Three selected files give one question
  // and one refusal.
  ASSERT_EQ(s.Host().messages.size(), 2u);
  EXPECT_EQ(s.Host().messages[0], (Message{MsgId::RemoveFiles, "Do you really want to remove the file(s)?", Icon::Warning,
                                            Buttons::YesNo, Answer::Yes}));
  EXPECT_EQ(s.Host().messages[1],
            (Message{MsgId::CannotRemove, "This file cannot be removed !", Icon::Error, Buttons::Ok, Answer::Ok}));

  EXPECT_EQ(s.ListNames(), (std::vector<std::string>{kConfig, "LAST    COM"}));
  EXPECT_EQ(s.RowNames(), s.ListNames());
  EXPECT_TRUE(s.Doc().IsModified());
}

TEST(FileCommands, RemoveAnsweredNoChangesNothing) {
  Session s;
  s.Open(ThreeFiles());
  // Leaves CONFIG.SYS out, so that the answer No is the one thing that can keep these files.
  s.Select({"MENU    COM", "README     "});
  s.Host().Answer(MsgId::RemoveFiles, Answer::No);
  s.Run(cmd::kRemove);
  EXPECT_EQ(s.ListNames().size(), 3u);
  EXPECT_FALSE(s.Doc().IsModified());
}

// The selected files go to the top one after another, from the upper row to the lower. From A B C
// D E, moving B gives B A C D E, then C gives C B A D E, then E gives E C B A D. The selected
// files therefore end up in reverse order.
TEST(FileCommands, MoveToTopPutsTheBottomMostSelectedFileFirst) {
  Session s;
  s.Open(ImageBuilder()
             .File("A       COM", 10)
             .File("B       COM", 10)
             .File("C       COM", 10)
             .File("D       COM", 10)
             .File("E       COM", 10));
  // Move to top is disabled while auto sort is on.
  s.Doc().m_bAutoSort = 0;
  s.Select({"B       COM", "C       COM", "E       COM"});
  s.Run(cmd::kMoveToTop);

  EXPECT_EQ(s.ListNames(),
            (std::vector<std::string>{"E       COM", "C       COM", "B       COM", "A       COM", "D       COM"}));
  EXPECT_EQ(s.RowNames(), s.ListNames());
  // The three selected rows shrink to one, the new top row, which also becomes the current one.
  EXPECT_EQ(s.View().SelectedRows(), (std::vector<int>{0}));
  EXPECT_EQ(s.View().currentIndex().row(), 0);
  EXPECT_TRUE(s.Doc().IsModified());
}

TEST(FileCommands, MoveToTopAfterAColumnSortMovesTheFilesTheRowsShow) {
  Session s;
  s.Open(ImageBuilder().File("A       COM", 10).File("B       COM", 50).File("C       COM", 30).File("D       COM", 40));
  s.Doc().m_bAutoSort = 0;
  s.View().OnColumnClick(1);   // largest first: B, D, C, A
  // Rows 0 and 1 now show B and D. Moving them in turn gives B A C D, then D B A C. Taking the row
  // numbers as list positions would move A and B instead and give B A C D.
  s.SelectRows({0, 1});
  s.Run(cmd::kMoveToTop);
  EXPECT_EQ(s.ListNames(), (std::vector<std::string>{"D       COM", "B       COM", "A       COM", "C       COM"}));
}

TEST(FileCommands, WholeListSortsReorderTheImageWithoutMarkingItModified) {
  Session s;
  s.Open(ImageBuilder(2, 16).File("MID     COM", 50, kNoBank).File("ZED     COM", 300, 15).File("ALPHA   COM", 10, 16));
  // Sizes sort from the largest down, and the file without a bank comes after banks 15 and 16.
  // Each expected order differs from the one before it, so a sort that did nothing would be
  // noticed.
  const std::pair<int, std::vector<std::string>> sorts[] = {
      {cmd::kSortByName, {"ALPHA   COM", "MID     COM", "ZED     COM"}},
      {cmd::kSortBySize, {"ZED     COM", "MID     COM", "ALPHA   COM"}},
      {cmd::kSortByBank, {"ZED     COM", "ALPHA   COM", "MID     COM"}},
  };
  for (const auto& [id, order] : sorts) {
    s.Run(id);
    EXPECT_EQ(s.ListNames(), order) << id;
    EXPECT_EQ(s.RowNames(), order) << id;
  }
  EXPECT_FALSE(s.Doc().IsModified());
}

TEST(FileCommands, DoubleClickOpensPropertiesOfTheFirstSelectedRow) {
  // none: OK without a change; a text: the new name part before OK.
  const std::optional<QString> edits[] = {std::nullopt, QString("RENAMED")};
  for (const std::optional<QString>& edit : edits) {
    Session s;
    CKRVImageView& view = s.Open(ThreeFiles());
    s.Select({kConfig, "README     "});
    std::vector<std::string> shownNames;
    // The view calls this hook in place of showing the dialog, so it must be set before the double
    // click. The cast to a reference throws if another kind of dialog arrives.
    view.runModal = [&](QDialog& dialog) {
      auto& options = dynamic_cast<CFileOptions&>(dialog);
      shownNames.push_back(options.NameEdit()->text().toStdString());
      if (edit) {   // typed over the shown name, as a user edits it
        options.NameEdit()->selectAll();
        QTest::keyClicks(options.NameEdit(), *edit);
      }
      // The click comes before result() is read, because it is the click that closes the dialog
      // and sets the result.
      options.OkButton()->click();
      return options.result();
    };
    // A double click below the last row still counts.
    const QPointF below(5, view.viewport()->height() - 2);
    // Sent straight to the viewport, so the dialog hook has already run when sendEvent returns.
    QMouseEvent click(QEvent::MouseButtonDblClick, below, view.viewport()->mapToGlobal(below), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &click);

    // Two rows are selected, but one dialog opens, for the upper one.
    EXPECT_EQ(shownNames, (std::vector<std::string>{"CONFIG"}));
    if (edit) {
      // The extension was not touched, so SYS remains. The cell puts one more blank between the
      // two parts: the stored "RENAMED SYS" is shown as "RENAMED  SYS".
      EXPECT_EQ(view.CellText(s.RowOf("RENAMED SYS"), 0), "RENAMED  SYS");
      // The renamed entry must be saved: closing now asks the save question.
      EXPECT_TRUE(s.Doc().IsModified());
    } else {
      EXPECT_FALSE(s.Doc().IsModified());
    }
  }
}

// A name longer than 11 characters (an entry pasted from elsewhere) shows its first 8 and last
// 3 characters, and OK stores that form, which the save then writes.
TEST(FileCommands, PropertiesOkStoresALongNameAsItsShownEightAndThreeForm) {
  Session s;
  CKRVImageView& view = s.Open(ImageBuilder().File("MENU    COM", 10));
  CCARFile entry;
  entry.name = "LONGFILENAMEEXT";
  entry.data = {1, 2, 3};
  entry.size = 3;
  // The name has 15 characters, so the entry is put in through the transfer functions, with its
  // size set to match its three bytes.
  ASSERT_EQ(InsertEntries(s.Doc(), {entry}), 1);
  s.Select({"LONGFILENAMEEXT"});
  std::vector<std::string> shown;
  view.runModal = [&](QDialog& dialog) {
    auto& options = dynamic_cast<CFileOptions&>(dialog);
    shown = {options.NameEdit()->text().toStdString(), options.ExtensionEdit()->text().toStdString()};
    options.OkButton()->click();
    return options.result();
  };
  s.editor.Frame().show();
  // Key shortcuts reach their commands only in an active window, so the keys below must wait for
  // it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s.editor.Frame()));
  view.setFocus();
  QTest::keySequence(&view, QKeySequence("Alt+Return"));
  EXPECT_EQ(shown, (std::vector<std::string>{"LONGFILE", "EXT"}));
  QTest::keySequence(&view, QKeySequence("Ctrl+S"));
  EXPECT_FALSE(s.Doc().IsModified());
  // A second document reads the image back from disk, so the checks see what was written and not
  // what the editor holds in memory.
  CKRVImageDoc saved(s.Host());
  ASSERT_EQ(saved.OpenDocumentFile(s.dir.File("image.rom")), OpenResult::Opened);
  EXPECT_NE(saved.m_car.FindFile("LONGFILEEXT"), nullptr);
  // This is what a plain cut after 11 characters would have stored.
  EXPECT_EQ(saved.m_car.FindFile("LONGFILENAM"), nullptr);
}

// Alt with either Enter key opens File properties for the first selected row.
TEST(FileCommands, AltWithReturnOrTheKeypadsEnterOpensProperties) {
  // Qt has separate key codes for the two Enter keys, and the one on the keypad also carries the
  // keypad modifier, so one key sequence does not cover both.
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Return, Qt::AltModifier},
                                                            {Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier}};
  for (const auto& [key, modifiers] : keys) {
    SCOPED_TRACE(key);
    Session s;
    CKRVImageView& view = s.Open(ThreeFiles());
    s.Select({"README     "});
    std::vector<std::string> shown;
    view.runModal = [&](QDialog& dialog) {
      shown.push_back(dynamic_cast<CFileOptions&>(dialog).NameEdit()->text().toStdString());
      // Rejected without touching the dialog: the test asks just whether it opened, and for which
      // file.
      return int(QDialog::Rejected);
    };
    s.editor.Frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.editor.Frame()));
    view.setFocus();
    QTest::keyClick(&view, key, modifiers);
    EXPECT_EQ(shown, std::vector<std::string>{"README"});
  }
}

TEST(FileCommands, ExtractProposesPcNamesAndCancelEndsTheCommand) {
  Session s;
  s.Open(ImageBuilder().File("MENU    COM", 100).File("README     ", 20).File("DATA    BIN", 30));
  s.Select({"MENU    COM", "README     ", "DATA    BIN"});
  // An existing PC file is replaced whole, not overwritten in part.
  const std::string target = s.dir.Write("menu.com", std::vector<std::uint8_t>(500, 0xEE));
  // The answers are used in order: a path for the first file, a cancel for the second.
  s.Host().SaveFile(target).SaveFile(std::nullopt);
  s.Run(cmd::kExtract);

  const auto& dialogs = s.Host().fileDialogs;
  ASSERT_EQ(dialogs.size(), 2u);   // the third file is not offered
  EXPECT_EQ(dialogs[0].initialName, "MENU.COM");
  // A blank extension still leaves its dot, while the padding blanks are dropped.
  EXPECT_EQ(dialogs[1].initialName, "README.");
  for (const FileDialogRequest& request : dialogs) {
    EXPECT_EQ(request.id, FileDialogId::ExtractFile);
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_FALSE(request.multiSelect);
    EXPECT_TRUE(request.defaultExt.empty());
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].label, "All files");
    EXPECT_EQ(request.filters[0].pattern, "*.*");
  }
  EXPECT_EQ(ReadBytes(target), Bytes(s.Data("MENU    COM")));
  // Dated as its entry (1-01-20 12:00:00), so that inserting it again finds it no newer.
  const std::optional<LocalTime> written = files::LastWriteTime(target);
  // ASSERT, because the time is dereferenced next.
  ASSERT_TRUE(written);
  EXPECT_EQ(std::tie(written->year, written->month, written->day, written->hour, written->minute, written->second),
            std::make_tuple(2020, 1, 1, 12, 0, 0));
  EXPECT_TRUE(s.Host().messages.empty());
  EXPECT_FALSE(s.Doc().IsModified());
}

TEST(FileCommands, ExtractToAFileThatCannotBeCreatedEndsSilently) {
  Session s;
  s.Open(ThreeFiles());
  s.Select({"MENU    COM", "README     "});
  // The folder does not exist, so creating the file fails. The second selected file is then not
  // offered, and no message appears.
  s.Host().SaveFile(s.dir.File("no-such-folder/menu.com"));
  s.Run(cmd::kExtract);
  EXPECT_EQ(s.Host().fileDialogs.size(), 1u);
  EXPECT_TRUE(s.Host().messages.empty());
}

// Answers each text editor: none cancels it, a text replaces the edit's contents before OK,
// an empty optional inside confirms it unchanged.
struct EditorAnswers {
  // Two levels of optional keep cancel apart from an unchanged OK: an empty outer one cancels, a
  // filled outer one with an empty inner one confirms without typing.
  std::vector<std::optional<std::optional<QString>>> answers;
  std::vector<QString> titles;

  // The hook holds a pointer to this object, so the object must stay alive and in place as long as
  // the view may open an editor.
  std::function<int(QDialog&)> Hook() {
    return [this](QDialog& dialog) {
      auto& editor = dynamic_cast<TextEditor&>(dialog);
      titles.push_back(editor.windowTitle());
      // The title was added just above, so the first editor gets turn 0.
      const std::size_t turn = titles.size() - 1;
      // An editor beyond the given answers is cancelled too; it still leaves its title, so the
      // titles check finds it.
      if (turn >= answers.size() || !answers[turn]) {
        editor.CancelButton()->click();
      } else {
        if (*answers[turn]) editor.Edit()->setPlainText(**answers[turn]);
        editor.OkButton()->click();
      }
      return editor.result();
    };
  }
};

TEST(FileCommands, EditTextStoresTheConfirmedTextWithOneFinalLineEnd) {
  struct Case {
    const char* what;
    std::string stored;
    std::optional<QString> typed;   // none: confirmed unchanged
    std::string expected;
  };
  // In the data 0x9b ends a line. "A\nB\n" gives two line ends, not a third for the empty rest,
  // while a last line "C" without one gets it. The literals are split because the B of "\x9bB"
  // would be read as another hex digit, and the string with a zero byte needs an explicit length
  // to reach past it.
  const Case cases[] = {
      {"last line without a line end", "FILES=4\x9b", QString("FILES=8"), "FILES=8\x9b"},
      {"text ending in a line break", "FILES=4\x9b", QString("A\nB\n"), "A\x9b" "B\x9b"},
      {"CR LF and LF of the data", "A\r\nB\nC", std::nullopt, "A\x9b" "B\x9b" "C\x9b"},
      {"a zero byte ends the text", std::string("A\x9b\0JUNK", 6), std::nullopt, "A\x9b"},
  };
  for (const Case& c : cases) {
    Session s;
    CKRVImageView& view = s.Open(ImageBuilder().File("MENU    COM", 10).File(WithData(kConfig, c.stored)));
    s.Select({kConfig});
    // The outer optional is filled even when nothing is typed, so such a case is confirmed and not
    // cancelled.
    EditorAnswers answers{{std::optional<std::optional<QString>>(c.typed)}, {}};
    view.runModal = answers.Hook();
    s.Run(cmd::kEditText);

    EXPECT_EQ(answers.titles, (std::vector<QString>{"CONFIG  SYS"})) << c.what;
    EXPECT_EQ(s.Data(kConfig), c.expected) << c.what;
    // The entry keeps its size apart from its data, so the entry and the Length column are both
    // checked against the new length.
    EXPECT_EQ(s.Doc().m_car.FindFile(kConfig)->size, c.expected.size()) << c.what;
    EXPECT_EQ(view.CellText(s.RowOf(kConfig), 1).toStdString(), std::to_string(c.expected.size())) << c.what;
    EXPECT_TRUE(s.Doc().IsModified()) << c.what;
  }
}

TEST(FileCommands, EditTextCancelledOpensTheNextSelectedFileUntilOneIsConfirmed) {
  Session s;
  CKRVImageView& view = s.Open(ImageBuilder()
                                   .File(WithData(kConfig, "FILES=4\x9b"))
                                   .File(WithData("README     ", "OLD\x9b"))
                                   .File(WithData("NOTES   TXT", "KEEP\x9b")));
  s.Select({kConfig, "README     ", "NOTES   TXT"});
  // Cancels the first editor and confirms the second. Were a third opened, it would be cancelled,
  // and its title would show up in the check below.
  EditorAnswers answers{{std::nullopt, std::optional<QString>(QString("NEW"))}, {}};
  view.runModal = answers.Hook();
  s.Run(cmd::kEditText);

  EXPECT_EQ(answers.titles, (std::vector<QString>{"CONFIG  SYS", "README     "}));
  EXPECT_EQ(s.Data(kConfig), "FILES=4\x9b");
  EXPECT_EQ(s.Data("README     "), "NEW\x9b");
  EXPECT_EQ(s.Data("NOTES   TXT"), "KEEP\x9b");
  EXPECT_TRUE(s.Doc().IsModified());
}

TEST(FileCommands, EditTextWithoutRoomStoresNothing) {
  Session s;
  const std::string stored = "FILES=4\x9b";
  // The one user bank is full to the last byte.
  CKRVImageView& view = s.Open(ImageBuilder().File(WithData(kConfig, stored)).File("FILL    DAT", 0));
  CCAR& car = s.Doc().m_car;
  const CCARFile& fill = *car.FindFile("FILL    DAT");
  // Fills exactly what is free. The new text needs 9 bytes with its line end and the stored one
  // has 8, so the edit fails by a single byte.
  car.SetData(fill, std::vector<std::uint8_t>(static_cast<std::size_t>(car.BankFree(15)), 0x55));
  // Without a full bank the edit would succeed and the test would say nothing about the refusal.
  ASSERT_EQ(car.BankFree(15), 0);
  ASSERT_EQ(car.UserAreaFree(), 0);

  s.Select({kConfig});
  EditorAnswers answers{{std::optional<QString>(QString("FILES=16"))}, {}};
  view.runModal = answers.Hook();
  s.Run(cmd::kEditText);

  EXPECT_EQ(s.Host().Texts(), (std::vector<std::string>{"No room for file CONFIG  SYS in user bank !"}));
  EXPECT_EQ(s.Data(kConfig), stored);
  EXPECT_EQ(car.FindFile(kConfig)->size, stored.size());
  EXPECT_EQ(car.FindFile(kConfig)->bank, 15);
  // The filling above went straight to the image and did not set the flag, so this check speaks
  // for the refused edit alone.
  EXPECT_FALSE(s.Doc().IsModified());
}

// An edit that changes the bytes but not the size is a change like any other: one undo step,
// which gives the old text back with nothing left to save, and its redo.
TEST(FileCommands, EditTextOfTheSameLengthIsOneUndoStep) {
  Session s;
  CKRVImageView& view = s.Open(ImageBuilder().File(WithData(kConfig, "FILES=4\x9b")));
  s.Select({kConfig});
  // Both texts take 8 bytes with their line end, so comparing sizes alone would miss the change.
  EditorAnswers answers{{std::optional<QString>(QString("FILES=8"))}, {}};
  view.runModal = answers.Hook();
  s.Run(cmd::kEditText);
  ASSERT_EQ(s.Data(kConfig), "FILES=8\x9b");

  ASSERT_TRUE(s.Enabled(cmd::kUndo));
  // A single undo has to bring back both the old bytes and the unmodified state.
  s.Run(cmd::kUndo);
  EXPECT_EQ(s.Data(kConfig), "FILES=4\x9b");
  EXPECT_FALSE(s.Doc().IsModified());
  s.Run(cmd::kRedo);
  EXPECT_EQ(s.Data(kConfig), "FILES=8\x9b");
  EXPECT_TRUE(s.Doc().IsModified());
}

TEST(FileCommands, RightClickShowsTheCustomizePopupOnlyWithARowSelected) {
  Session s;
  CKRVImageView& view = s.Open(ThreeFiles());
  std::vector<std::pair<QMenu*, QPoint>> shown;
  std::vector<std::string> propertiesOf;
  view.runModal = [&](QDialog& dialog) {
    propertiesOf.push_back(dynamic_cast<CFileOptions&>(dialog).NameEdit()->text().toStdString());
    return static_cast<int>(QDialog::Rejected);
  };
  // Stands in for showing the menu, which would otherwise wait for the user. The menu's address is
  // kept and read again after the command, so the menu must outlive the popup.
  view.showPopup = [&](QMenu& menu, const QPoint& at) {
    shown.emplace_back(&menu, at);
    // Choosing "&File information" runs the command like the menu bar item.
    for (QAction* action : menu.actions()) {
      if (action->data().toInt() == cmd::kProperties) action->trigger();
    }
  };
  auto rightClick = [&](QPoint global) {
    // The position in the widget is fixed and differs from the global one, so the check of the
    // popup's place shows that the global position is used.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), global);
    QApplication::sendEvent(view.viewport(), &event);
  };

  // Needed because opening an image selects its first row.
  view.DeselectAll();
  rightClick({200, 300});
  EXPECT_TRUE(shown.empty());

  s.Select({"README     "});
  rightClick({210, 310});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first->title(), "&Customize");
  EXPECT_EQ(shown[0].second, QPoint(210, 310));
  std::vector<int> items;
  // A separator counts as 0, so the list checks its place among the commands as well.
  for (QAction* action : shown[0].first->actions()) items.push_back(action->isSeparator() ? 0 : action->data().toInt());
  EXPECT_EQ(items, (std::vector<int>{cmd::kInsert, cmd::kRemove, cmd::kEditText, 0, cmd::kProperties}));
  EXPECT_EQ(propertiesOf, (std::vector<std::string>{"README"}));
}

// Drags the files over the list and drops them there, as a file manager does.
void DropOnList(CKRVImageView& view, const std::vector<std::string>& paths) {
  QMimeData mime;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
  mime.setUrls(urls);
  // A drop is preceded by a drag enter, and a widget that does not accept the enter gets no drop.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
}

TEST(FileCommands, DroppedFilesAreInsertedInOrderUntilOneIsRefused) {
  Session s;
  CKRVImageView& view = s.Open(ImageBuilder());
  const std::string first = s.dir.Write("one.com", std::vector<std::uint8_t>(10, 1));
  // One byte more than a bank can hold, the smallest size that is refused.
  const std::string second = s.dir.Write("two.com", std::vector<std::uint8_t>(kBankBody + 1, 2));
  const std::string third = s.dir.Write("three.com", std::vector<std::uint8_t>(10, 3));
  DropOnList(view, {first, second, third});
  // Nothing happens inside the drop itself, so that no message box holds the drag's source.
  EXPECT_TRUE(s.ListNames().empty());
  EXPECT_TRUE(s.Host().messages.empty());
  // Runs the insertion that the drop left for the event loop.
  QCoreApplication::processEvents();

  // The refusal of the second file ends the run: the third would fit but is not inserted, and one
  // message appears.
  EXPECT_EQ(s.ListNames(), (std::vector<std::string>{"ONE     COM"}));
  EXPECT_EQ(s.RowNames(), s.ListNames());
  EXPECT_EQ(s.Host().Texts(), (std::vector<std::string>{"File TWO     COM is too large !"}));
  // The inserted file must not be lost silently at close.
  EXPECT_TRUE(s.Doc().IsModified());
}

TEST(FileCommands, ADropThatInsertsNothingLeavesTheDocumentUnmodified) {
  Session s;
  CKRVImageView& view = s.Open(ImageBuilder());
  const std::string big = s.dir.Write("big.com", std::vector<std::uint8_t>(kBankBody + 1, 2));
  DropOnList(view, {big});
  // Without this the checks below would run before the insertion had been tried.
  QCoreApplication::processEvents();

  EXPECT_EQ(s.Host().Texts(), (std::vector<std::string>{"File BIG     COM is too large !"}));
  EXPECT_FALSE(s.Doc().IsModified());
}
}  // namespace
