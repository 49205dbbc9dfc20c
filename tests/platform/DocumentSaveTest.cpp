// The save steps: Save, Save As with its dialog, the save-modified question, and failed saves
// that leave both the old file and the modified flag.
#include <unistd.h>

#include "PlatformFixture.h"
#include "support/Platform.h"

// Runs a ByteDocument's save steps against a RecordingHost, which gives prepared answers and
// records the dialogs and messages it was asked for. A test first sets the answers and the
// document's state, then calls DoFileSave, DoFileSaveAs or SaveModified. Afterwards it compares
// four things that must agree: the bytes on disk, the path, the modified flag and the host's
// record. After a cancelled or failed save the old bytes, the old path and the flag must all still
// be there.
TEST_F(DocumentTest, SaveWithoutAPathAsksForANameAndTakesIt) {
  doc.contents = BytesOf("abc");
  doc.SetModifiedFlag();
  const std::string target = dir.File("chosen.rom");
  host.SaveFile(target);

  ASSERT_TRUE(doc.DoFileSave());

  ASSERT_EQ(host.fileDialogs.size(), 1u);
  const FileDialogRequest& request = host.fileDialogs[0];
  EXPECT_EQ(request.id, FileDialogId::SaveImageAs);
  EXPECT_EQ(request.title, "Save As");
  EXPECT_EQ(request.defaultExt, "ROM");
  EXPECT_EQ(request.initialName, "Untitled");
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[0].label, "KRV Image Files (*.ROM)");
  EXPECT_EQ(request.filters[0].pattern, "*.ROM");
  EXPECT_EQ(request.filters[1].label, "All Files (*.*)");
  EXPECT_EQ(request.filters[1].pattern, "*.*");
  EXPECT_TRUE(request.overwritePrompt);
  // StoreDocument writes the magic "DOC" before the contents, so "abc" becomes "DOCabc".
  EXPECT_EQ(dir.Read("chosen.rom"), BytesOf("DOCabc"));
  EXPECT_EQ(doc.GetPathName(), target);
  EXPECT_EQ(doc.GetTitle(), "chosen.rom");
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, SaveWithAPathWritesThereWithoutADialog) {
  // This leaves "DOCold" on disk and "new" in memory with the flag set, so "DOCnew" below can only
  // come from the save.
  OpenAndChange("here.rom");

  ASSERT_TRUE(doc.DoFileSave());

  EXPECT_TRUE(host.fileDialogs.empty());
  EXPECT_EQ(dir.Read("here.rom"), BytesOf("DOCnew"));
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, SaveAsOffersTheTitleAndCancellingChangesNothing) {
  OpenAndChange("named.rom");
  // No name stands for a cancelled dialog.
  host.SaveFile(std::nullopt);

  EXPECT_FALSE(doc.DoFileSaveAs());

  ASSERT_EQ(host.fileDialogs.size(), 1u);
  EXPECT_EQ(host.fileDialogs[0].initialName, "named.rom");
  EXPECT_EQ(dir.Read("named.rom"), BytesOf("DOCold"));
  EXPECT_EQ(doc.GetPathName(), dir.File("named.rom"));
  EXPECT_TRUE(doc.IsModified());
}

// One answer to the question and its outcome. goesOn is what SaveModified returns, and writes
// tells whether the new bytes reach the disk. No and Cancel both write nothing and differ only in
// goesOn.
struct SaveQuestion {
  const char* name;
  bool withPath;
  Answer answer;
  bool goesOn;
  bool writes;
};

// GoogleTest finds this by its name and prints the case's name instead of its raw bytes.
void PrintTo(const SaveQuestion& c, std::ostream* os) { *os << c.name; }

class SaveModifiedTest : public DocumentTest, public ::testing::WithParamInterface<SaveQuestion> {};

TEST_P(SaveModifiedTest, AsksWithThePathOrTheTitle) {
  const SaveQuestion& c = GetParam();
  std::string name = "Untitled";
  if (c.withPath) {
    OpenAndChange("work.rom");
    name = dir.File("work.rom");
  } else {
    doc.contents = BytesOf("new");
    doc.SetModifiedFlag();
    // Only Yes leads on to a save, which without a path needs a name from the dialog.
    if (c.answer == Answer::Yes) host.SaveFile(dir.File("work.rom"));
  }
  host.Answer(MsgId::SaveChanges, c.answer);

  EXPECT_EQ(doc.SaveModified(), c.goesOn);

  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages[0],
            (Message{MsgId::SaveChanges, "Save changes to " + name + "?", Icon::Warning, Buttons::YesNoCancel, Answer::Yes}));
  // For NoWithoutPath the file does not exist. Read then gives no bytes, which differ from
  // "DOCnew", as writes = false expects.
  EXPECT_EQ(dir.Read("work.rom") == BytesOf("DOCnew"), c.writes);
  EXPECT_EQ(doc.IsModified(), !c.writes);
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveModifiedTest,
                         ::testing::Values(SaveQuestion{"YesSaves", true, Answer::Yes, true, true},
                                           SaveQuestion{"YesWithoutPathAsksForAName", false, Answer::Yes, true, true},
                                           SaveQuestion{"NoGoesOnUnsaved", true, Answer::No, true, false},
                                           SaveQuestion{"NoWithoutPath", false, Answer::No, true, false},
                                           SaveQuestion{"CancelStops", true, Answer::Cancel, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentTest, AnUnmodifiedDocumentIsNotAskedAbout) {
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(DocumentTest, YesToTheQuestionButAFailedSaveStops) {
  OpenAndChange("work.rom");
  // StoreDocument now throws after it has written "DOC", so the store breaks off with part of the
  // data already given to the sink.
  doc.refuseStore = true;
  host.Answer(MsgId::SaveChanges, Answer::Yes);

  // Yes alone is not enough: true would let the caller go on and lose the unsaved changes.
  EXPECT_FALSE(doc.SaveModified());

  EXPECT_EQ(host.Texts(),
            (std::vector<std::string>{"Save changes to " + dir.File("work.rom") + "?", "Unexpected file format."}));
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentTest, AStoreThatFailsHalfWayLeavesTheOldFileAndTheModifiedFlag) {
  OpenAndChange("old.rom");
  doc.refuseStore = true;

  EXPECT_FALSE(doc.DoFileSave());

  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], (Message{MsgId::UnexpectedFormat, "Unexpected file format.", Icon::Error, Buttons::Ok, Answer::Ok}));
  EXPECT_EQ(dir.Read("old.rom"), BytesOf("DOCold"));
  // The half-written store must leave no file of its own beside the old one.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"old.rom"});
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentTest, SaveAsIntoAMissingFolderReportsTheFileAndKeepsThePath) {
  OpenAndChange("old.rom");
  // The folder is never created, so the document itself stores without complaint and the failure
  // comes from the file system.
  const std::string target = dir.File("no-such-folder/new.rom");
  host.SaveFile(target);

  EXPECT_FALSE(doc.DoFileSaveAs());

  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].id, MsgId::FileError);
  EXPECT_EQ(host.messages[0].icon, Icon::Error);
  EXPECT_NE(host.messages[0].text.find(target), std::string::npos) << host.messages[0].text;
  // The new path is taken only after a successful write, so the next Save still goes to old.rom.
  EXPECT_EQ(doc.GetPathName(), dir.File("old.rom"));
  EXPECT_TRUE(doc.IsModified());
}

// An image opened through a link is saved to the file the link led to when it was opened: a
// link pointed elsewhere meanwhile does not send the save to another file, and stays a link.
TEST_F(DocumentTest, AnImageOpenedThroughALinkIsSavedWhereTheLinkLedThen) {
#if !KRV_POSIX_FIXTURES
  GTEST_SKIP() << NeedsPosix("a symbolic link");
#else
  dir.Write("first.rom", "DOCfirst");
  dir.Write("second.rom", "DOCsecond");
  // The link holds a bare name, which is looked up in the link's own folder and not in the current
  // one.
  ASSERT_EQ(::symlink("first.rom", dir.File("link.rom").c_str()), 0);
  ASSERT_EQ(doc.OpenDocumentFile(dir.File("link.rom")), OpenResult::Opened);
  // symlink refuses a name that exists, so the old link has to go first.
  ASSERT_EQ(::unlink(dir.File("link.rom").c_str()), 0);
  ASSERT_EQ(::symlink("second.rom", dir.File("link.rom").c_str()), 0);
  doc.contents = BytesOf("new");
  doc.SetModifiedFlag();

  ASSERT_TRUE(doc.DoFileSave());

  EXPECT_EQ(dir.Read("first.rom"), BytesOf("DOCnew"));
  EXPECT_EQ(dir.Read("second.rom"), BytesOf("DOCsecond"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.rom")));
  // The document keeps the name it was opened by, although its bytes went to first.rom.
  EXPECT_EQ(doc.GetPathName(), dir.File("link.rom"));
#endif
}
