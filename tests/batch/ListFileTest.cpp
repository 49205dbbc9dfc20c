// Reading list files: lines, fields, "#include" and its nesting bound, and what reaches the image.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/Platform.h"

#include "BatchFixture.h"

namespace {
using Lines = std::vector<std::string>;

TEST(ListLines, SplitAtLineFeedWithOptionalCarriageReturn) {
  EXPECT_EQ(SplitListLines("a\nb"), (Lines{"a", "b"}));
  EXPECT_EQ(SplitListLines("a\r\nb\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(SplitListLines("a\n\n"), (Lines{"a", ""}));
  EXPECT_EQ(SplitListLines("\n"), (Lines{""}));
  EXPECT_EQ(SplitListLines(""), (Lines{}));
  EXPECT_EQ(SplitListLines("a\rb\n"), (Lines{"a\rb"}));   // a lone CR is part of the line
}

struct LineCase {
  std::string line;
  std::string pcPath;
  std::optional<std::string> includePath;
  std::optional<std::string> romName;
  int bank;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class ListLineFields : public ::testing::TestWithParam<LineCase> {};

TEST_P(ListLineFields, AreTheNonEmptyRunsBetweenCommas) {
  const LineCase& c = GetParam();
  const ListEntry entry = ParseListLine(c.line);
  EXPECT_EQ(entry.pcPath, c.pcPath);
  EXPECT_EQ(entry.includePath, c.includePath);
  EXPECT_EQ(entry.romName, c.romName);
  EXPECT_EQ(entry.bank, c.bank);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ListLineFields,
    ::testing::Values(LineCase{"", "", std::nullopt, std::nullopt, 0},
                      LineCase{",,,", "", std::nullopt, std::nullopt, 0},
                      LineCase{",a.com", "a.com", std::nullopt, std::nullopt, 0},
                      LineCase{"a.com,,NAME.COM", "a.com", std::nullopt, "NAME.COM", 0},
                      LineCase{" a.com , NAME.COM", " a.com ", std::nullopt, " NAME.COM", 0},
                      LineCase{"a.com,N.COM,7,x,y", "a.com", std::nullopt, "N.COM", 7},
                      LineCase{"a.com,N.COM,u", "a.com", std::nullopt, "N.COM", kListBankUser},
                      LineCase{"a.com,N.COM,  -12abc", "a.com", std::nullopt, "N.COM", -12},
                      LineCase{"a.com,N.COM,abc", "a.com", std::nullopt, "N.COM", 0},
                      LineCase{"#include", "", "", std::nullopt, 0},
                      LineCase{"#include x.lst", "", "x.lst", std::nullopt, 0},
                      LineCase{"#include  x.lst", "", " x.lst", std::nullopt, 0},
                      LineCase{"#include_x.lst,NAME", "", "x.lst", "NAME", 0},
                      LineCase{"#INCLUDE x.lst", "#INCLUDE x.lst", std::nullopt, std::nullopt, 0}));

using ListFile = BatchTest;

TEST_F(ListFile, WorkedExampleInsertsEachEntryInLineOrder) {
  ImageBuilder().WriteTo(dir.File("base.rom"));
  WritePc("dos/CONFIG.SYS", 5);
  WritePc("util/COPY.COM");
  WritePc("games/JUMP.XEX");
  WritePc("extra/EXTRA.COM");
  WritePc("notes/README.TXT");
  WriteText("extra.lst", "extra/EXTRA.COM\n");
  WriteText("build.lst",
            "dos/CONFIG.SYS\r\n"
            "util/COPY.COM,COPY.COM\n"
            "games/JUMP.XEX,JUMP.COM,U\r\n"
            "#include extra.lst\n"
            "notes/README.TXT,,5\n"
            "\n");
  // Without auto sort and without /O the list keeps the order the entries went in.
  doc.m_bAutoSort = 0;
  const BatchOutcome outcome = Run({"/I", "build.lst", "base.rom"});

  EXPECT_EQ(Names(), (Lines{"CONFIG  SYS", "COPY    COM", "JUMP    COM", "EXTRA   COM", "5          "}));
  EXPECT_EQ(doc.m_car.FindFile("CONFIG  SYS")->size, 6u);   // the end-of-line byte was added
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(outcome.goOn);
  EXPECT_EQ(outcome.exitStatus, 0);

  ASSERT_TRUE(doc.OnSaveDocument(dir.File("new.rom")));
  RecordingHost readHost;
  CKRVImageDoc saved(readHost);
  ASSERT_EQ(saved.OpenDocumentFile(dir.File("new.rom")), OpenResult::Opened);
  EXPECT_EQ(::Names(saved.m_car), (Lines{"5          ", "CONFIG  SYS", "COPY    COM", "EXTRA   COM", "JUMP    COM"}));
}

// Remembers the files its last rebuild showed, and fails when a message comes while one of them
// is no longer in the image.
class ListView : public View {
 public:
  explicit ListView(const CKRVImageDoc& doc) : m_doc(doc) {}
  void OnUpdate(View*) override {
    ++updates;
    rows.clear();
    for (const CCARFile& file : m_doc.m_car.Files()) rows.push_back(&file);
  }
  void SelectOnly(const CCARFile* file) override {
    ++selections;
    selected = file ? file->name : "";
  }
  bool ShowsOnlyLiveFiles() const {
    for (const CCARFile* row : rows) {
      if (m_doc.m_car.IndexOf(row) < 0) return false;
    }
    return true;
  }
  int updates = 0, selections = 0;
  std::string selected;
  std::vector<const CCARFile*> rows;

 private:
  const CKRVImageDoc& m_doc;
};

class ViewCheckingHost : public RecordingHost {
 public:
  ::Answer Ask(const Message& message) override {
    if (view) {
      updatesAtMessage.push_back(view->updates);
      EXPECT_TRUE(view->ShowsOnlyLiveFiles()) << message.text;
    }
    return RecordingHost::Ask(message);
  }
  const ListView* view = nullptr;
  std::vector<int> updatesAtMessage;
};

TEST(ListFileViews, AreRebuiltOnceAtTheEndAndBeforeEveryMessage) {
  TempDir dir;
  ViewCheckingHost host;
  CKRVImageDoc doc(host);
  ListView view(doc);
  doc.AddView(&view);
  host.view = &view;
  const std::vector<std::uint8_t> bytes = ImageBuilder().Build();
  ASSERT_TRUE(doc.m_car.Load(MemorySource(bytes), true).Loaded());

  const std::string a = dir.Write("A.COM", std::vector<std::uint8_t>(10, 1));
  const std::string b = dir.Write("B.COM", std::vector<std::uint8_t>(10, 2));
  const std::string big = dir.Write("BIG.COM", std::vector<std::uint8_t>(kBankBody + 1, 3));
  const std::string newerA = dir.Write("A2.COM", std::vector<std::uint8_t>(20, 4));
  SetLastWriteTime(a, 2020, 1, 1, 0, 0, 0);
  SetLastWriteTime(newerA, 2021, 1, 1, 0, 0, 0);
  // A.COM goes in, B.COM goes in, BIG.COM is refused with a message, A.COM is replaced by a
  // newer copy (the first A.COM destroyed), BIG.COM is refused again.
  const std::string list =
      dir.Write("build.lst", a + "\n" + b + "\n" + big + "\n" + newerA + ",A.COM\n" + big + "\n" + "C.COM\n");

  EXPECT_EQ(ProcessListFile(doc, list).failedEntries, 3);

  EXPECT_EQ(host.Texts(), (Lines{"File BIG     COM is too large !", "File BIG     COM is too large !"}));
  EXPECT_EQ(host.updatesAtMessage, (std::vector<int>{1, 2}));   // rebuilt before each message, and only then
  EXPECT_EQ(view.updates, 2);            // nothing changed after the last message
  EXPECT_EQ(view.selected, "A       COM");   // the last file that went in
  EXPECT_TRUE(view.ShowsOnlyLiveFiles());
  EXPECT_EQ(Names(doc.m_car), (Lines{"A       COM", "B       COM"}));
  EXPECT_EQ(doc.m_car.FindFile("A       COM")->size, 20u);
  doc.RemoveView(&view);
}

// A run sorts once, at its end and before each message, instead of after every insertion: the
// list must end in the order that sorting after each insertion gives, and show sorted rows at
// a message. The image starts out of order, with a lower-case name equal to one inserted but
// for case, a "MENU    COM" not in front, and a file that the run replaces.
TEST(ListFileOrder, IsTheOrderOfASortAfterEveryInsertion) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = ImageBuilder()
                                               .File("ZED     COM", 10)
                                               .File("beta    com", 11)
                                               .File("MENU    COM", 12)
                                               .File("ALPHA   COM", 13)
                                               .File("OLD     COM", 14)
                                               .Build();
  std::string list;
  for (const char* name : {"BETA.COM", "MENU.COM", "AA.COM", "OLD.COM", "BIG.COM", "ZED2.COM", "MENU.COM"}) {
    const std::size_t size = std::string(name) == "BIG.COM" ? kBankBody + 1 : 20 + list.size() % 7;
    list += dir.Write(name, std::vector<std::uint8_t>(size, 1)) + "\n";
  }
  const std::string listPath = dir.Write("order.lst", list);

  struct SortCheckingHost : RecordingHost {
    ::Answer Ask(const Message& message) override {
      if (doc) sortedAtMessage.push_back(doc->m_car.IsSorted(SortKey::Name));
      return RecordingHost::Ask(message);
    }
    const CKRVImageDoc* doc = nullptr;
    std::vector<bool> sortedAtMessage;
  };
  SortCheckingHost runHost;
  CKRVImageDoc run(runHost);
  runHost.doc = &run;
  ASSERT_TRUE(run.m_car.Load(MemorySource(bytes), true).Loaded());
  ProcessListFile(run, listPath);

  RecordingHost oneByOneHost;
  CKRVImageDoc oneByOne(oneByOneHost);
  ASSERT_TRUE(oneByOne.m_car.Load(MemorySource(bytes), true).Loaded());
  for (const std::string& path : SplitListLines(list)) oneByOne.InsertFile(path, true);

  ASSERT_EQ(Names(run.m_car), Names(oneByOne.m_car));
  for (int i = 0; i < run.m_car.GetFileCount(); ++i) {
    EXPECT_EQ(run.m_car.GetFile(i)->size, oneByOne.m_car.GetFile(i)->size) << i;
    EXPECT_EQ(run.m_car.GetFile(i)->bank, oneByOne.m_car.GetFile(i)->bank) << i;
  }
  EXPECT_EQ(Names(run.m_car).front(), "MENU    COM");
  EXPECT_EQ(runHost.sortedAtMessage, (std::vector<bool>{true}));   // "File BIG     COM is too large !"
  EXPECT_EQ(runHost.Texts(), oneByOneHost.Texts());
}

TEST_F(ListFile, IncludedPathIsUsedUnchangedFromTheCurrentDirectory) {
  WritePc("pc/TOP.COM");
  WritePc("pc/SUB.COM");
  WritePc("pc/BLANK.COM");
  WritePc("pc/UPPER.COM");
  WriteText("inner.lst", "pc/TOP.COM\n");
  WriteText("sub/inner.lst", "pc/SUB.COM\n");   // beside the including list, so not the one meant
  WriteText(" blank.lst", "pc/BLANK.COM\n");
  WriteText("x.lst", "pc/UPPER.COM\n");
  WriteText("sub/outer.lst", "#include inner.lst\n#include  blank.lst\n#INCLUDE x.lst\n#include\n");

  // "#INCLUDE x.lst" is not a directive but a PC path, and no such PC file exists.
  const ListRun run = ProcessListFile(doc, "sub/outer.lst");
  EXPECT_EQ(run.failedEntries, 1);
  EXPECT_TRUE(run.unreadableIncludes.empty());   // "#include" alone is no list, and no failure

  EXPECT_EQ(Names(), (Lines{"BLANK   COM", "TOP     COM"}));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ListFile, UnreadableListsAreSkippedSilentlyButFailTheRun) {
#if !KRV_POSIX_FIXTURES
  GTEST_SKIP() << NeedsPosix("a FIFO");
#else
  WritePc("pc/A.COM");
  WriteText("main.lst", "#include gone.lst\n#include fifo.lst\npc/A.COM\npc/FIFO.COM\n");
  std::filesystem::create_directory(dir.File("folder.lst"));
  // FIFOs nobody writes to, as an included list and as an entry: passed over, never waited for.
  ASSERT_EQ(::mkfifo(dir.File("fifo.lst").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.File("pc/FIFO.COM").c_str(), 0600), 0);

  for (const char* list : {"gone.lst", "folder.lst", "fifo.lst"}) {
    const ListRun run = ProcessListFile(doc, list);
    EXPECT_FALSE(run.listRead) << list;
    EXPECT_FALSE(run.Succeeded()) << list;
  }
  const ListRun run = ProcessListFile(doc, "main.lst");
  EXPECT_TRUE(run.listRead);
  EXPECT_EQ(run.unreadableIncludes, (Lines{"gone.lst", "fifo.lst"}));
  EXPECT_EQ(run.failedEntries, 1);   // the FIFO entry did not go in
  EXPECT_FALSE(run.Succeeded());
  EXPECT_EQ(Names(), (Lines{"A       COM"}));
  EXPECT_TRUE(host.messages.empty());
#endif
}

TEST_F(ListFile, SelfIncludingListStopsAtTheNestingBoundAndGoesOn) {
  WritePc("pc/A.COM");
  WritePc("pc/B.COM");
  WriteText("self.lst", "pc/A.COM\n#include self.lst\npc/B.COM\n");

  // Every level inserts A and B again; the repeats are skipped by age, not failures.
  const ListRun run = ProcessListFile(doc, "self.lst");
  EXPECT_EQ(run.failedEntries, 0);
  EXPECT_TRUE(run.tooDeep);
  EXPECT_FALSE(run.Succeeded());

  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0],
            (Message{MsgId::ListNestingTooDeep, "List file nesting too deep: self.lst", Icon::Error, Buttons::Ok, Answer::Ok}));
  EXPECT_EQ(Names(), (Lines{"A       COM", "B       COM"}));
}

class ListNesting : public BatchTest, public ::testing::WithParamInterface<int> {};

TEST_P(ListNesting, IsReadUpToTheBound) {
  const int levels = GetParam();
  WritePc("pc/DEEP.COM");
  for (int level = 0; level < levels; ++level) {
    WriteText("l" + std::to_string(level) + ".lst", "#include l" + std::to_string(level + 1) + ".lst\n");
  }
  WriteText("l" + std::to_string(levels) + ".lst", "pc/DEEP.COM\n");

  const ListRun run = ProcessListFile(doc, "l0.lst");

  const bool withinBound = levels <= kMaxListNesting;
  EXPECT_EQ(run.Succeeded(), withinBound);
  EXPECT_EQ(doc.m_car.FindFile("DEEP    COM") != nullptr, withinBound);
  if (withinBound) {
    EXPECT_TRUE(host.messages.empty());
  } else {
    EXPECT_EQ(host.Texts(), (Lines{"List file nesting too deep: l" + std::to_string(levels) + ".lst"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Depth, ListNesting, ::testing::Values(kMaxListNesting, kMaxListNesting + 1));

TEST_F(ListFile, FullDirectoryIsReportedForEveryLine) {
  // 354 files leave bank 2 less than one entry of room.
  ImageBuilder image;
  constexpr int kFilesThatFillTheDirectory = 354;
  for (int i = 0; i < kFilesThatFillTheDirectory; ++i) {
    char name[12];
    std::snprintf(name, sizeof name, "F%07dCOM", i);
    image.File(name, 1);
  }
  image.WriteTo(dir.File("full.rom"));
  ASSERT_EQ(doc.OpenDocumentFile(dir.File("full.rom")), OpenResult::Opened);
  WritePc("pc/A.COM");
  WriteText("other.lst", "pc/A.COM\n");
  WriteText("full.lst", "pc/A.COM\n\n#include other.lst\n");

  EXPECT_EQ(ProcessListFile(doc, "full.lst").failedEntries, 2);

  EXPECT_EQ(host.Texts(), Lines(4, "No room for directory entry !"));
}

// Lists that include others many times over: each reading counts, so the run ends at its bound
// with one message naming the list that went past it, instead of reading for days.
TEST_F(ListFile, ARunStopsAtItsBoundOverAllIncludes) {
  struct Case {
    const char* what;
    std::string outer;   // the named list; each of its lines includes inner.lst
    std::string inner;
  };
  const std::size_t innerLines = 1000;
  const std::string include = "#include inner.lst\n";
  const Case cases[] = {
      {"lines", [&] {
         std::string text;
         for (std::uint64_t i = 0; i <= kMaxListRunLines / innerLines; ++i) text += include;
         return text;
       }(),
       std::string(innerLines, '\n')},
      // One line of 4 MiB of blanks, read 17 times: past the bytes while far from the lines.
      {"bytes", [&] {
         std::string text;
         for (std::uint64_t i = 0; i <= kMaxListRunBytes / (4u << 20); ++i) text += include;
         return text;
       }(),
       std::string(4u << 20, ' ')},
  };
  for (const Case& c : cases) {
    RecordingHost caseHost;
    CKRVImageDoc caseDoc(caseHost);
    WriteText("outer.lst", c.outer);
    WriteText("inner.lst", c.inner);

    const ListRun run = ProcessListFile(caseDoc, "outer.lst");

    EXPECT_TRUE(run.tooLong) << c.what;
    EXPECT_FALSE(run.Succeeded()) << c.what;
    ASSERT_EQ(caseHost.messages.size(), 1u) << c.what;
    EXPECT_EQ(caseHost.messages[0], (Message{MsgId::ListRunTooLong, "List files too long in all: inner.lst", Icon::Error,
                                             Buttons::Ok, Answer::Ok}))
        << c.what;
  }
  // A list far above any real one, read once, is well within both.
  WriteText("long.lst", std::string(kMaxListRunLines / 2, '\n'));
  EXPECT_TRUE(ProcessListFile(doc, "long.lst").Succeeded());
}

TEST_F(ListFile, AListLongerThanAStreamMayBeIsRefusedUnreadLikeOne) {
  // Zero bytes, as a file of the wrong kind renamed to a list holds: one line of 16 MiB and more.
  std::filesystem::resize_file(WriteText("zeros.lst", ""), kMaxStreamedListSize + 1);
  WriteText("main.lst", "#include zeros.lst\n");

  const ListRun named = ProcessListFile(doc, "zeros.lst");
  EXPECT_FALSE(named.listRead);
  EXPECT_EQ(named.listError, "The list is too long.");
  const ListRun included = ProcessListFile(doc, "main.lst");
  EXPECT_EQ(included.unreadableIncludes, (Lines{"zeros.lst"}));
  EXPECT_EQ(included.failedEntries, 0);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ListFile, ALongPathIsShownCutWithTheCountOfWhatIsLeftOut) {
  EXPECT_EQ(ShownListPath("a.lst"), "a.lst");
  EXPECT_EQ(ShownListPath(std::string(200, 'x')), std::string(200, 'x'));
  EXPECT_EQ(ShownListPath(std::string(100000, 'x')), std::string(200, 'x') + "... (99800 more bytes)");
}
}  // namespace
