// build, sync, kernel, retarget, allocate and new against the built krvtool.
#include <filesystem>

#include "ToolFixture.h"

namespace {
using ImageToolTest = ToolTest;

// 16 and 32 banks of 8192 bytes: an image whose last bank is 15 has 131072 bytes, one whose last
// bank is 31 has 262144.
constexpr std::size_t k128K = 131072, k256K = 262144;

TEST_F(ImageToolTest, BuildInsertsTheListAndWritesOnlyTheOutput) {
  const std::string base = Image("base.rom", StandardImage());
  const std::vector<std::uint8_t> before = Bytes(base);
  PcFile("one.txt", "1");
  PcFile("two.txt", "22");
  PcFile("build.lst", "one.txt\r\n#include more.lst\n");
  PcFile("more.lst", "two.txt,THREE.COM\n");
  PcFile("bad.lst", "one.txt\nmissing.txt\n");

  const ToolResult dryRun = Run({"build", base, "build.lst", "-o", "out.rom", "--dry-run"});
  EXPECT_EQ(dryRun.status, 0) << dryRun.err;
  EXPECT_NE(dryRun.out.find("dry run: would write out.rom (131072 bytes)\n"), std::string::npos) << dryRun.out;
  EXPECT_NE(dryRun.out.find("+ \"THREE   COM\": 2 bytes, bank 15\n"), std::string::npos) << dryRun.out;
  EXPECT_FALSE(Exists("out.rom"));

  const ToolResult result = Run({"build", base, "build.lst", "-o", "out.rom"});
  EXPECT_EQ(result.status, 0) << result.err;
  const auto car = Load("out.rom");
  EXPECT_NE(car->FindFile("ONE     TXT"), nullptr);
  EXPECT_NE(car->FindFile("THREE   COM"), nullptr);
  EXPECT_EQ(Bytes(base), before);

  // An entry that is neither inserted nor skipped by age fails the build, and is named; the
  // output is written with the rest.
  const ToolResult bad = Run({"build", base, "bad.lst", "-o", "bad.rom"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err,
            "krvtool: missing.txt: cannot read: No such file or directory (an entry of bad.lst): not inserted\n"
            "krvtool: bad.rom written without the entries that did not go in\n");
  EXPECT_NE(Load("bad.rom")->FindFile("ONE     TXT"), nullptr);
  // No base image, or no list to build from: nothing is written.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"build", "notes.lst", "build.lst", "-o", "x.rom"},
                                               std::vector<std::string>{"build", base, "nosuch.lst", "-o", "x.rom"}}) {
    const ToolResult result = Run(args);
    EXPECT_EQ(result.status, 1) << args[1];
    EXPECT_NE(result.err.find("krvtool: nothing written\n"), std::string::npos) << result.err;
  }
  EXPECT_NE(Run({"build", base, "nosuch.lst", "-o", "x.rom"}).err.find("krvtool: nosuch.lst: cannot read the list file: "),
            std::string::npos);
  EXPECT_FALSE(Exists("x.rom"));
}

// What a list read many times over fails at is named once, with a count; a path that is a whole
// long line is cut; a list longer than a stream may be is refused unread.
TEST_F(ImageToolTest, BuildNamesEachFailureOnceAndNeverALineByteByByte) {
  const std::string base = Image("base.rom", StandardImage());
  const std::string longPath(100000, '\x01');
  PcFile("bad.lst", "missing.txt\n" + longPath + "\n");
  PcFile("main.lst", "#include bad.lst\n#include bad.lst\n#include gone.lst\n#include bad.lst\n#include gone.lst\n");
  std::filesystem::resize_file(dir.Write("zeros.lst", ""), (16u << 20) + 1);

  std::string shownPath;   // its first 200 bytes, each shown as the escape it is
  for (int i = 0; i < 200; ++i) shownPath += "\\x01";

  const ToolResult repeated = Run({"build", base, "main.lst", "-o", "out.rom"});
  EXPECT_EQ(repeated.status, 1);
  std::string err = repeated.err;
#ifdef _WIN32
  // Windows gives a name of control bytes far beyond its longest path a reason of its own (Wine
  // finds no such file): the line around the reason is the same.
  const std::string before = shownPath + "... (99800 more bytes): cannot read: ", after = " (an entry of bad.lst)";
  if (const std::size_t from = err.find(before); from != std::string::npos) {
    const std::size_t reason = from + before.size();
    err.replace(reason, err.find(after, reason) - reason, "File name too long");
  }
#endif
  EXPECT_EQ(err,
            "krvtool: missing.txt: cannot read: No such file or directory (an entry of bad.lst): not inserted (3 times)\n"
            "krvtool: " + shownPath + "... (99800 more bytes): cannot read: File name too long (an entry of bad.lst): "
            "not inserted (3 times)\n"
            "krvtool: gone.lst: cannot read the included list file: No such file or directory; its entries are skipped "
            "(2 times)\n"
            "krvtool: out.rom written without the entries that did not go in\n");

  const ToolResult zeros = Run({"build", base, "zeros.lst", "-o", "zeros.rom"});
  EXPECT_EQ(zeros.status, 1);
  EXPECT_EQ(zeros.err, "krvtool: zeros.lst: cannot read the list file: The list is too long.\nkrvtool: nothing written\n");
  EXPECT_FALSE(Exists("zeros.rom"));
}

// Four lists, each including the next a thousand times, would read 10^12 lines: the run stops at
// its bound, says which list took it there, and fails.
TEST_F(ImageToolTest, BuildStopsAtTheBoundOfItsRunOverAllIncludes) {
  const std::string base = Image("base.rom", StandardImage());
  for (int level = 1; level <= 3; ++level) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "#include l" + std::to_string(level + 1) + ".lst\n";
    PcFile("l" + std::to_string(level) + ".lst", text);
  }
  PcFile("l4.lst", std::string(1000, '\n'));

  const ToolResult result = Run({"build", base, "l1.lst", "-o", "out.rom"});

  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "krvtool: List files too long in all: l4.lst\n"
            "krvtool: out.rom written without the entries that did not go in\n");
}

// A save leaves out files beyond the last bank and files without a bank; a command that was not
// asked to remove them refuses to, naming them, unless --yes; a dry run lists them as removals.
TEST_F(ImageToolTest, ASaveThatWouldDropFilesTheCommandDidNotRemoveIsRefusedUnlessYes) {
  std::vector<std::uint8_t> cut = ImageBuilder(2, 31).File("MENU    COM", 100, 15).File("LAST    DAT", 10, 31).Build();
  cut.erase(cut.begin());   // one byte short at its start: read as 31 banks
  const ImageBuilder emptyLoose = StandardImage().File("EMPTY   DAT", 0, 255);
  const std::string beyond = "\"LAST    DAT\" (bank 31, beyond the last bank 30)";
  struct Case {
    std::string image;
    std::vector<std::string> options;
    int status;
    std::vector<std::string> lines;   // in the error output
    bool written;
  };
  const Case cases[] = {
      {"cut.rom", {}, 1,
       {"krvtool: the save leaves out " + beyond + "\n",
        "krvtool: cut.rom: Unallocated files will be lost. Do you want to continue?\nkrvtool: answer: No (no --yes)\n",
        "krvtool: nothing written\n"},
       false},
      {"cut.rom", {"--yes"}, 0, {"krvtool: the save leaves out " + beyond + "\n"}, true},
      // A file of no bytes without a bank goes without the save's question: refused all the same.
      {"empty.rom", {}, 1,
       {"krvtool: the save leaves out \"EMPTY   DAT\" (no bank)\n"
        "krvtool: the command was not asked to remove them; --yes drops them\nkrvtool: nothing written\n"},
       false},
      {"empty.rom", {"--yes"}, 0, {"krvtool: the save leaves out \"EMPTY   DAT\" (no bank)\n"}, true},
  };
  for (const Case& c : cases) {
    const std::string& image = c.image;
    if (image == "cut.rom") {
      dir.Write(image, cut);
    } else {
      Image(image, emptyLoose);
    }
    const std::vector<std::uint8_t> before = Bytes(image);
    std::vector<std::string> args{"touch", image, "menu.com", "--now"};
    args.insert(args.end(), c.options.begin(), c.options.end());

    const ToolResult result = Run(args);

    EXPECT_EQ(result.status, c.status) << image << "\n" << result.err;
    for (const std::string& line : c.lines) EXPECT_NE(result.err.find(line), std::string::npos) << line << result.err;
    if (c.written) {
      EXPECT_NE(Bytes(image), before);
      EXPECT_NE(Load(image)->FindFile("MENU    COM"), nullptr);
    } else {
      EXPECT_EQ(Bytes(image), before) << image;
    }
  }
  // The dry run tells the removal; check names the file beyond the last bank.
  dir.Write("cut.rom", cut);
  const ToolResult dryRun = Run({"touch", "cut.rom", "menu.com", "--now", "-n", "--yes"});
  EXPECT_EQ(dryRun.status, 0) << dryRun.err;
  EXPECT_NE(dryRun.out.find("- \"LAST    DAT\"\n"), std::string::npos) << dryRun.out;
  const ToolResult check = Run({"check", "cut.rom"});
  EXPECT_NE(check.out.find("error: \"LAST    DAT\": bank 31 lies outside the image (banks 0 to 30)\n"), std::string::npos)
      << check.out;
}

TEST_F(ImageToolTest, SyncReplacesOnlyFilesWithNewerCopies) {
  std::filesystem::create_directory(dir.File("pc"));
  PcFile("pc/menu.com", "NEWER");
  PcFile("pc/readme.new", "not in the image");
  std::filesystem::create_directory(dir.File("pc/sub"));

  const std::string image = Image("a.rom", StandardImage());
  const ToolResult newer = Run({"sync", image, "pc"});
  EXPECT_EQ(newer.status, 0) << newer.err;
  EXPECT_EQ(newer.err, "krvtool: a.rom: Files updated: 1.\n");
  const auto car = Load(image);
  EXPECT_EQ(car->FindFile("MENU    COM")->size, 5u);
  EXPECT_EQ(car->FindFile("README  NEW"), nullptr);

  SetLastWriteTime(dir.File("pc/menu.com"), 2019, 1, 1, 0, 0, 0);
  const std::string untouched = Image("b.rom", StandardImage());
  const ToolResult older = Run({"sync", untouched, "pc"});
  EXPECT_EQ(older.status, 0);
  EXPECT_EQ(older.err, "krvtool: b.rom: Files updated: 0.\n");
  EXPECT_EQ(Bytes(untouched), StandardImage().Build());

  EXPECT_EQ(Run({"sync", untouched, "nosuchfolder"}).status, 1);
  EXPECT_EQ(Bytes(untouched), StandardImage().Build());
}

TEST_F(ImageToolTest, KernelImportsTheLayoutAndSizeOrFailsUnchanged) {
  Image("k31.rom", ImageBuilder(1, 31));
  Image("tight.rom", ImageBuilder(1).Marker0(8100));   // 48 bytes behind the kernel in bank 0
  PcFile("notes.txt", std::string(20000, 'x'));

  const std::string image = Image("a.rom", StandardImage());
  const ToolResult imported = Run({"kernel", image, "k31.rom"});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(Bytes(image).size(), k256K);
  EXPECT_EQ(Load(image)->GetType(), LayoutType::Type1);
  EXPECT_EQ(Run({"kernel", image, "k31.rom", "--last-bank", "15"}).status, 0);
  EXPECT_EQ(Bytes(image).size(), k128K);

  // A file that is no kernel is named, with why, after the editor's own message where it has one.
  PcFile("text.txt", "DEVICE=RAMDISK\r\n");
  PcFile("empty.rom", "");
  PcFile("zeros.rom", std::string(k256K, '\0'));
  PcFile("zeros64.rom", std::string(65536, '\0'));   // would pass for type 0 by its length alone
  const std::string source = "; a kernel is taken from a KorvanDOS X image you already have\n";
  struct Case {
    const char* kernel;
    std::string message;
  };
  const Case cases[] = {
      {"text.txt", "krvtool: Bad kernel file !\nkrvtool: text.txt: no kernel: it holds \"KRV\" neither at its start "
                   "nor 8192 bytes before its end, where an image has it" + source},
      {"notes.txt", "krvtool: notes.txt: no kernel: every byte is 0x78, as in an erased or blank file" + source},
      {"zeros.rom", "krvtool: zeros.rom: no kernel: every byte is 0x00, as in an erased or blank file" + source},
      {"zeros64.rom", "krvtool: zeros64.rom: no kernel: every byte is 0x00, as in an erased or blank file" + source},
      {"empty.rom", "krvtool: Bad kernel file !\nkrvtool: empty.rom: no kernel: the file is empty" + source},
      {NullDevice(), std::string("krvtool: Error opening kernel file ") + NullDevice() + "!\nkrvtool: " + NullDevice() +
                         ": no kernel: it is not a regular file" + source},
      {"none.rom", "krvtool: Error opening kernel file none.rom!\nkrvtool: none.rom: no kernel: it cannot be read: No "
                   "such file or directory" + source},
      {"tight.rom", "krvtool: b.rom: Kernel bank 0 does not fit !\n"},
  };
  const std::string fixed = Image("b.rom", StandardImage());
  for (const Case& c : cases) {
    const ToolResult result = Run({"kernel", fixed, c.kernel});
    EXPECT_EQ(result.status, 1) << c.kernel;
    EXPECT_EQ(result.err, c.message + "krvtool: nothing written\n");
    EXPECT_EQ(Bytes(fixed), StandardImage().Build()) << c.kernel;
    // new refuses the same files the same way, and makes no image.
    if (std::string(c.kernel) == "tight.rom") continue;
    const ToolResult made = Run({"new", "--kernel", c.kernel, "-o", "new.rom"});
    EXPECT_EQ(made.status, 1) << c.kernel;
    EXPECT_EQ(made.err, c.message + "krvtool: nothing written\n");
    EXPECT_FALSE(Exists("new.rom")) << c.kernel;
  }
  EXPECT_EQ(Run({"kernel", fixed, "k31.rom", "--last-bank", "255"}).status, 2);
}

TEST_F(ImageToolTest, RetargetCopiesToTheOutputAndAsksBeforeDroppingFiles) {
  Image("k1.rom", ImageBuilder(1));
  const std::string small = Image("small.rom", StandardImage());
  PcFile("config.new", "NEW=1\n");

  const ToolResult grow = Run({"retarget", small, "--hardware", "1", "--size", "256", "--kernel", "k1.rom", "-o",
                               "big.rom", "--config", "config.new"});
  EXPECT_EQ(grow.status, 0) << grow.err;
  EXPECT_NE(grow.err.find("krvtool: Choose apropriate kernel file.\n"), std::string::npos);
  EXPECT_NE(grow.err.find("krvtool: small.rom: Do you want to select a new CONFIG.SYS ?\nkrvtool: answer: Yes (--config)\n"),
            std::string::npos);
  EXPECT_EQ(Bytes("big.rom").size(), k256K);
  const auto big = Load("big.rom");
  EXPECT_EQ(big->GetFileCount(), 5);
  EXPECT_EQ(big->FindFile("CONFIG  SYS")->data, (std::vector<std::uint8_t>{'N', 'E', 'W', '=', '1', '\n', 0x9B}));
  EXPECT_EQ(Bytes(small), StandardImage().Build());

  const std::string large = Image("large.rom", ImageBuilder(2, 63).File("FAR     DAT", 10, 40).File("NEAR    DAT", 10, 15));
  const std::vector<std::uint8_t> before = Bytes(large);
  const std::vector<std::string> shrink{"retarget", large, "--hardware", "2", "--size", "128", "--kernel", "k1.rom", "-o", "out.rom"};
  const ToolResult refused = Run(shrink);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("krvtool: large.rom: Some files may be lost. Do you want to proceed ?\nkrvtool: answer: No (no --yes)\n"),
            std::string::npos);
  EXPECT_FALSE(Exists("out.rom"));

  std::vector<std::string> withYes = shrink;
  withYes.push_back("--yes");
  const ToolResult dropped = Run(withYes);
  EXPECT_EQ(dropped.status, 0) << dropped.err;
  EXPECT_NE(dropped.err.find("krvtool: removed \"FAR     DAT\": beyond the new size\n"), std::string::npos);
  EXPECT_EQ(Names("out.rom"), std::vector<std::string>{"NEAR    DAT"});
  EXPECT_EQ(Bytes(large), before);

  // A CONFIG.SYS that cannot be read is not passed over: nothing is copied.
  const ToolResult noConfig = Run({"retarget", small, "--hardware", "1", "--size", "256", "--kernel", "k1.rom", "-o",
                                   "x.rom", "--config", "nosuch.sys"});
  EXPECT_EQ(noConfig.status, 1);
  EXPECT_EQ(noConfig.err, "krvtool: nosuch.sys: cannot read: No such file or directory\nkrvtool: nothing written\n");
  EXPECT_FALSE(Exists("x.rom"));

  EXPECT_EQ(Run({"retarget", small, "--hardware", "5", "--size", "128", "--kernel", "k1.rom", "-o", "x.rom"}).status, 2);
  EXPECT_EQ(Run({"retarget", small, "--hardware", "1", "--size", "128", "-o", "x.rom"}).status, 2);
}

TEST_F(ImageToolTest, AllocateFillsOneBankWithFilesWithoutABank) {
  // Bank 2 keeps 10 bytes, too few for another directory entry, so the bank selection does not
  // offer it: 8176 bytes less the header and 7 entries less the file.
  constexpr std::uint32_t kDirectoryBankFile = 8176 - 8 * 23 - 10;
  const ImageBuilder unplaced =
      StandardImage().File("LOOSE   DAT", 300, 255).File("FULL    DAT", kDirectoryBankFile, 2);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* line;
    int looseBank;   // -1: the image stays as it was
  };
  const Case cases[] = {
      {{"F"}, 0, "krvtool: Bank selection:  F (User)\n", 15},
      {{"15", "--dec"}, 0, "krvtool: Bank selection:  F (User)\n", 15},
      // Bank 1 takes nothing, so the file keeps no bank and the save is refused.
      {{"1"}, 1, "krvtool: Bank selection:  1 \nkrvtool: 1 file still without a bank (300 bytes)\n", -1},
      {{"2"}, 1, "krvtool: a.rom: bank 2 has no room left and is not offered (10 bytes free)\nkrvtool: nothing written\n", -1},
      {{"none"}, 1, "krvtool: a.rom: Unallocated files will be lost. Do you want to continue?\nkrvtool: answer: No (no --yes)\n", -1},
      {{"10"}, 1, "krvtool: a.rom: bank 10 is not in the image (banks 0 to F)\n", -1},
  };
  for (const Case& c : cases) {
    const std::string image = Image("a.rom", unplaced);
    std::vector<std::string> args{"allocate", image};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolResult result = Run(args);
    EXPECT_EQ(result.status, c.status) << c.args[0] << "\n" << result.err;
    EXPECT_NE(result.err.find(c.line), std::string::npos) << c.args[0] << "\n" << result.err;
    if (c.looseBank < 0) {
      EXPECT_EQ(Bytes(image), unplaced.Build()) << c.args[0];
    } else {
      const auto car = Load(image);
      ASSERT_NE(car->FindFile("LOOSE   DAT"), nullptr);
      EXPECT_EQ(car->FindFile("LOOSE   DAT")->bank, c.looseBank);
    }
  }
  const std::string placed = Image("placed.rom", StandardImage());
  const ToolResult nothing = Run({"allocate", placed, "F"});
  EXPECT_EQ(nothing.status, 1);
  EXPECT_EQ(nothing.err, "krvtool: placed.rom: every file has a bank: nothing to allocate\n");
}

TEST_F(ImageToolTest, NewMakesAnEmptyImageWithTheKernel) {
  Image("k1.rom", ImageBuilder(1));
  const ToolResult result = Run({"new", "--kernel", "k1.rom", "-o", "new.rom"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Bytes("new.rom").size(), k128K);
  const auto car = Load("new.rom");
  EXPECT_EQ(car->GetType(), LayoutType::Type1);
  EXPECT_EQ(car->GetFileCount(), 0);

  EXPECT_EQ(Run({"new", "--kernel", "k1.rom", "-o", "big.rom", "--size", "256"}).status, 0);
  EXPECT_EQ(Bytes("big.rom").size(), k256K);
  EXPECT_EQ(Run({"new", "--kernel", "k1.rom", "-o", "dry.rom", "-n"}).status, 0);
  EXPECT_FALSE(Exists("dry.rom"));
  EXPECT_EQ(Run({"new", "--kernel", "none.rom", "-o", "none.rom"}).status, 1);
  EXPECT_EQ(Run({"new", "--kernel", "k1.rom", "-o", "odd.rom", "--size", "100"}).status, 2);
  EXPECT_FALSE(Exists("odd.rom"));
}
}  // namespace
