// Whole start-ups: which command a line leads to, what is read and written, and the exit status.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "BatchFixture.h"
#include "support/Platform.h"
#if KRV_POSIX_FIXTURES
#include "platform/FileOps.h"
#include "support/FailingFolderSync.h"
#endif

namespace {
using Lines = std::vector<std::string>;

struct RunCase {
  std::string line;
  bool opened;       // base.rom is the document
  bool listRead;     // a.lst's file is in the image
  bool written;      // out.rom exists
  bool goOn;         // the window stays open
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class StartUpCommand : public BatchTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(StartUpCommand, OpensReadsAndWritesAsTheLineSays) {
  const RunCase& c = GetParam();
  ImageBuilder().File("BASE    COM", 20).WriteTo(dir.File("base.rom"));
  WritePc("pc/A.COM");
  WriteText("a.lst", "pc/A.COM\n");

  const BatchOutcome outcome = Run(SplitArgs(c.line));

  EXPECT_EQ(doc.m_car.FindFile("BASE    COM") != nullptr, c.opened);
  EXPECT_EQ(doc.GetTitle(), c.opened ? "base.rom" : "Untitled");
  EXPECT_EQ(doc.m_car.FindFile("A       COM") != nullptr, c.listRead);
  EXPECT_EQ(Exists("out.rom"), c.written);
  EXPECT_EQ(outcome.goOn, c.goOn);
  EXPECT_EQ(outcome.saved, c.written);
  if (!outcome.goOn) {
    EXPECT_EQ(outcome.exitStatus, 0);
  }
  // Inserted and not saved: closing the window must offer to save it.
  EXPECT_EQ(doc.IsModified(), c.listRead && !c.written);
  EXPECT_TRUE(host.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StartUpCommand,
    ::testing::Values(RunCase{"base.rom /I a.lst /O out.rom", false, false, false, true},
                      RunCase{"/I a.lst /O out.rom base.rom", true, true, true, false},
                      RunCase{"base.rom /I a.lst /O out.rom /X", true, true, true, false},
                      RunCase{"base.rom /I a.lst", false, false, false, true},
                      RunCase{"/I a.lst base.rom", true, true, false, true},
                      RunCase{"base.rom /I", false, false, false, true},
                      RunCase{"base.rom /I /O out.rom /X", true, false, true, false},
                      RunCase{"/Input a.lst base.rom", true, true, false, true},
                      RunCase{"", false, false, false, true}));

using BatchRun = BatchTest;

TEST_F(BatchRun, ImageThatCannotBeOpenedEndsTheRunUntouched) {
  WritePc("pc/A.COM");
  WriteText("a.lst", "pc/A.COM\n");

  const BatchOutcome outcome = Run({"/I", "a.lst", "/O", "out.rom", "missing.rom"});

  EXPECT_FALSE(outcome.goOn);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_FALSE(outcome.saved);
  EXPECT_FALSE(Exists("out.rom"));
  EXPECT_EQ(doc.m_car.GetFileCount(), 0);
  EXPECT_FALSE(host.messages.empty());   // the open step says why
}

TEST_F(BatchRun, AListThatCannotBeReadIsPassedOverSilentlyButTheBuildFails) {
  ImageBuilder().File("BASE    COM", 20).WriteTo(dir.File("base.rom"));

  const BatchOutcome outcome = Run({"/I", "typo.lst", "/O", "out.rom", "base.rom"});

  EXPECT_TRUE(outcome.saved);
  EXPECT_TRUE(Exists("out.rom"));
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_TRUE(host.messages.empty());
}

// The output among the inputs: the run stops before it reads that input and writes nothing,
// with krvtool build's message and exit status.
TEST_F(BatchRun, AnOutputThatIsAlsoAnInputIsRefusedAndNothingIsWritten) {
  ImageBuilder().File("BASE    COM", 20).WriteTo(dir.File("base.rom"));
  WritePc("a.com");
  WritePc("b.com");
  for (const char* output : {"a.lst", "inc.lst", "a.com", "b.com"}) {
    RecordingHost caseHost;
    CKRVImageDoc caseDoc(caseHost);
    WriteText("a.lst", "a.com\n#include inc.lst\n");
    WriteText("inc.lst", "b.com\n");
    const std::vector<std::uint8_t> before = ReadBytes(dir.File(output));
    CKRVCmdLine cmdLine;
    cmdLine.ParseArguments({"base.rom", "/I", "a.lst", "/O", output, "/X"});

    const BatchOutcome outcome = ExecuteCommandLine(caseDoc, cmdLine);

    EXPECT_FALSE(outcome.goOn) << output;
    EXPECT_EQ(outcome.exitStatus, 1) << output;
    EXPECT_FALSE(outcome.saved) << output;
    EXPECT_EQ(ReadBytes(dir.File(output)), before) << output;
    EXPECT_EQ(caseHost.messages, (std::vector<Message>{{MsgId::OutputIsInput,
                                                        std::string(output) + " is also an input of this command",
                                                        Icon::Error, Buttons::Ok, Answer::Ok}}))
        << output;
  }
  // Saving over the image it opened is the build updating that image in place.
  WriteText("a.lst", "a.com\n");
  EXPECT_EQ(Run({"base.rom", "/I", "a.lst", "/O", "base.rom", "/X"}).exitStatus, 0);
  EXPECT_TRUE(host.messages.empty());
}

#if KRV_POSIX_FIXTURES   // a symbolic link planted, and a folder sync failing through the POSIX file operations
// /O made a link to a PC file of the list while the build runs, after the output was compared
// with its inputs: the save does not write the image through the link.
TEST_F(BatchRun, AnOutputThatBecomesALinkToAnInputIsNotWrittenThrough) {
  class PlantsALink : public ListObserver {
   public:
    void EntryFailed(const std::string&, const std::string&, const InsertOutcome&) override {
      ::symlink("a.com", "out.rom");
    }
  } observer;
  ImageBuilder().File("BASE    COM", 20).WriteTo(dir.File("base.rom"));
  WritePc("a.com", 10, 0x61);
  WriteText("a.lst", "a.com\nmissing.com\n");
  CKRVCmdLine cmdLine;
  cmdLine.ParseArguments({"base.rom", "/I", "a.lst", "/O", "out.rom", "/X"});

  const BatchOutcome outcome = ExecuteCommandLine(doc, cmdLine, &observer);

  EXPECT_FALSE(outcome.saved);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(ReadBytes(dir.File("a.com")), std::vector<std::uint8_t>(10, 0x61));
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back(),
            (Message{MsgId::ReplacedWhileSaving, "out.rom was replaced by another program while it was being saved.",
                     Icon::Error, Buttons::Ok, Answer::Ok}));
}

// /O a link to a PC file read late in the list, moved elsewhere before that file is read: the
// save writes where the link led at the start, so that file is refused as the output.
TEST_F(BatchRun, TheOutputIsComparedWithTheInputsAsItWasResolved) {
  class MovesTheLink : public ListObserver {
   public:
    void EntryFailed(const std::string&, const std::string&, const InsertOutcome&) override {
      ::unlink("out.rom");
      ::symlink("other.rom", "out.rom");
    }
  } observer;
  ImageBuilder().File("BASE    COM", 20).WriteTo(dir.File("base.rom"));
  WritePc("a.com", 10, 0x61);
  WritePc("b.com", 10, 0x62);
  WriteText("a.lst", "a.com\nmissing.com\nb.com\n");
  ASSERT_EQ(::symlink("b.com", "out.rom"), 0);
  CKRVCmdLine cmdLine;
  cmdLine.ParseArguments({"base.rom", "/I", "a.lst", "/O", "out.rom", "/X"});

  const BatchOutcome outcome = ExecuteCommandLine(doc, cmdLine, &observer);

  EXPECT_FALSE(outcome.saved);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(ReadBytes(dir.File("b.com")), std::vector<std::uint8_t>(10, 0x62));
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().id, MsgId::OutputIsInput);
}

// The image is written either way; a folder the disk could not sync may lose it in a power
// failure, which the script that ran the build must learn. A file system that cannot sync a
// folder at all (EINVAL) is no failure of the disk.
TEST_F(BatchRun, AnOutputWhoseFolderCouldNotBeSyncedFailsOnlyWhenTheDiskFailed) {
  struct Case {
    int error;
    int exitStatus;
  };
  ImageBuilder().File("BASE    COM", 20).WriteTo(dir.File("base.rom"));
  WritePc("a.com");
  WriteText("a.lst", "a.com\n");
  for (const Case& c : {Case{EIO, 1}, Case{EINVAL, 0}}) {
    RecordingHost caseHost;
    CKRVImageDoc caseDoc(caseHost);
    CKRVCmdLine cmdLine;
    cmdLine.ParseArguments({"base.rom", "/I", "a.lst", "/O", "out.rom", "/X"});
    FailingFolderSync ops(c.error);
    SetFileOps(&ops);
    const BatchOutcome outcome = ExecuteCommandLine(caseDoc, cmdLine);
    SetFileOps(nullptr);

    EXPECT_TRUE(outcome.saved) << c.error;
    EXPECT_EQ(outcome.exitStatus, c.exitStatus) << c.error;
    CCAR written;
    const std::vector<std::uint8_t> bytes = ReadBytes(dir.File("out.rom"));
    ASSERT_TRUE(written.Load(MemorySource(bytes), true).Loaded()) << c.error;
    EXPECT_NE(written.FindFile("A       COM"), nullptr) << c.error;
    if (c.exitStatus == 0) {
      EXPECT_TRUE(caseHost.messages.empty()) << c.error;
    } else {
      ASSERT_EQ(caseHost.messages.size(), 1u);
      EXPECT_EQ(caseHost.messages[0].id, MsgId::FileError);
      EXPECT_NE(caseHost.messages[0].text.find("out.rom: the image was written but may not survive a power failure: "),
                std::string::npos)
          << caseHost.messages[0].text;
    }
  }
}
#endif

struct PcFile {
  std::string path;
  std::size_t size;
  int year;   // last-write time 1 January of this year, noon
};

struct ExitCase {
  std::string what;
  std::vector<TestFile> imageFiles;
  std::vector<PcFile> pcFiles;
  std::string list;
  std::string output;
  int exitStatus;
  bool saved;
  Lines messages;
};

TestFile ImageFile(const std::string& name, std::uint8_t year, std::size_t size = 10, std::uint8_t bank = 15) {
  TestFile file;
  file.name = name;
  file.data.assign(size, 0x55);
  file.bank = bank;
  file.date = {1, 1, year};
  return file;
}

// A directory with no room for another entry: OLD.COM of 2030 and zero-length fillers.
std::vector<TestFile> FullDirectoryWithOld() {
  std::vector<TestFile> files{ImageFile("OLD     COM", 30)};
  const int entries = (kBankBody - kEntrySize) / kEntrySize;   // the header takes one
  for (int i = 1; i < entries; ++i) {
    const std::string number = std::to_string(i);
    files.push_back(ImageFile("F" + std::string(7 - number.size(), '0') + number + "DAT", 30, 0));
  }
  return files;
}

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.what; }

class ExitStatus : public BatchTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitStatus, IsZeroOnlyWhenSavedWithEveryEntryInsertedOrSkippedByAge) {
  const ExitCase& c = GetParam();
  ImageBuilder image;
  for (const TestFile& file : c.imageFiles) image.File(file);
  image.WriteTo(dir.File("base.rom"));
  for (const PcFile& pc : c.pcFiles) {
    WritePc(pc.path, pc.size);
    SetLastWriteTime(dir.File(pc.path), pc.year, 1, 1, 12, 0, 0);
  }
  WriteText("a.lst", c.list);

  const BatchOutcome outcome = Run({"/I", "a.lst", "/O", c.output, "base.rom"});

  EXPECT_FALSE(outcome.goOn);
  EXPECT_EQ(outcome.exitStatus, c.exitStatus);
  EXPECT_EQ(outcome.saved, c.saved);
  if (c.saved) {
    EXPECT_EQ(host.Texts(), c.messages);
  } else {
    EXPECT_FALSE(host.messages.empty());   // the save step says why
  }
}

INSTANTIATE_TEST_SUITE_P(
    Builds, ExitStatus,
    ::testing::Values(
        ExitCase{"AllInserted", {}, {{"pc/A.COM", 10, 2025}}, "pc/A.COM\n\n#include\n", "out.rom", 0, true, {}},
        // Its entries are passed over without a word, but they are missing from the result.
        ExitCase{"UnreadableInclude", {}, {{"pc/A.COM", 10, 2025}}, "pc/A.COM\n#include gone.lst\n", "out.rom", 1, true,
                 {}},
        // The editor's batch and krvtool alike: a run cut short by its nesting is no success.
        ExitCase{"NestingTooDeep", {}, {{"pc/A.COM", 10, 2025}}, "pc/A.COM\n#include a.lst\n", "out.rom", 1, true,
                 {"List file nesting too deep: a.lst"}},
        ExitCase{"MissingPcFile", {}, {{"pc/A.COM", 10, 2025}}, "pc/A.COM\npc/GONE.COM\n", "out.rom", 1, true, {}},
        ExitCase{"OlderPcFileSkipped", {ImageFile("OLD     COM", 30)}, {{"pc/OLD.COM", 10, 2025}}, "pc/OLD.COM\n",
                 "out.rom", 0, true, {}},
        ExitCase{"NewerPcFileReplaces", {ImageFile("OLD     COM", 20)}, {{"pc/OLD.COM", 10, 2025}}, "pc/OLD.COM\n",
                 "out.rom", 0, true, {}},
        // Refused by its size before the age is looked at: a failure, though the name exists.
        ExitCase{"TooLargeUnderAnExistingName", {ImageFile("BIG     COM", 30)}, {{"pc/BIG.COM", 8177, 2025}},
                 "pc/BIG.COM\n", "out.rom", 1, true, {"File BIG     COM is too large !"}},
        // Newer, but the one user bank has no room even with the old copy gone.
        ExitCase{"NewerPcFileWithoutRoom", {ImageFile("FILL    COM", 20, 8160), ImageFile("OLD     COM", 20)},
                 {{"pc/OLD.COM", 20, 2025}}, "pc/OLD.COM\n", "out.rom", 1, true,
                 {"No room for file OLD     COM in user bank !"}},
        // The name belongs to a kernel-area file, which is never replaced.
        ExitCase{"OlderPcFileForAKernelAreaFile", {ImageFile("SYS     COM", 30, 10, 0)}, {{"pc/SYS.COM", 10, 2025}},
                 "pc/SYS.COM\n", "out.rom", 1, true, {"File already exists !"}},
        // The full directory refuses before the age is looked at: a failure, though the image's
        // copy is the newer one.
        ExitCase{"FullDirectoryWithAnOlderPcFileOfAnExistingName", FullDirectoryWithOld(), {{"pc/OLD.COM", 10, 2025}},
                 "pc/OLD.COM\n", "out.rom", 1, true, {"No room for directory entry !"}},
        ExitCase{"SaveFails", {}, {{"pc/A.COM", 10, 2025}}, "pc/A.COM\n", "no/such/folder/out.rom", 1, false, {}}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return info.param.what; });
}  // namespace

namespace {
// The script's image is larger, so that its change shows even within one tick of the file
// system's clock.
ImageBuilder ScriptsImage() { return ImageBuilder().File("SCRIPT  DAT", 30).TotalLength(32 * kBankSize); }

// A view that, the first time the run shows the image, lets a script rebuild the image the run
// opened, as another program may do while a batch build runs.
class ScriptMidRunView : public View {
 public:
  std::string image;
  void OnUpdate(View*) override {
    if (image.empty()) return;
    ScriptsImage().WriteTo(image);
    image.clear();
  }
};

TEST_F(BatchRun, SavingOverTheOpenedImageThatChangedDuringTheRunAsksAndNoWritesNothing) {
  for (const ::Answer answer : {Answer::No, Answer::Yes}) {
    ImageBuilder().File("BASE    COM", 20).WriteTo(dir.File("base.rom"));
    WritePc("a.com");
    WriteText("a.lst", "a.com\n");
    RecordingHost scripted;
    scripted.Answer(MsgId::ChangedOnDisk, answer);
    CKRVImageDoc runDoc(scripted);
    ScriptMidRunView script;
    script.image = dir.File("base.rom");
    runDoc.AddView(&script);
    CKRVCmdLine cmdLine;
    cmdLine.ParseArguments(SplitArgs("/I a.lst /O base.rom base.rom"));
    const std::vector<std::uint8_t> scripts = ScriptsImage().Build();

    const BatchOutcome outcome = ExecuteCommandLine(runDoc, cmdLine);
    runDoc.RemoveView(&script);

    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].id, MsgId::ChangedOnDisk);
    EXPECT_EQ(scripted.messages[0].text,
              runDoc.GetPathName() + " was changed by another program after it was opened.\nOverwrite it?");
    EXPECT_EQ(outcome.exitStatus, answer == Answer::Yes ? 0 : 1);
    EXPECT_EQ(outcome.saved, answer == Answer::Yes);
    EXPECT_EQ(ReadBytes(dir.File("base.rom")) == scripts, answer == Answer::No);
  }
}
}  // namespace
