// insert, rm, extract and edit against the built krvtool.
#include "support/Platform.h"
#if KRV_POSIX_FIXTURES
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "ToolFixture.h"
#include "platform/Files.h"
#include "support/ChildProcess.h"

namespace {
using FileToolTest = ToolTest;

// The length comes from the vector, so zero bytes survive and a comparison covers the whole
// contents.
std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Null when the image has no entry of that name. Callers that keep the pointer in a variable keep
// the loaded image in one too; those that read a single field do it within the same expression,
// while the temporary image still exists.
const CCARFile* Find(const CCAR& car, const std::string& name) { return car.FindFile(name); }

// The default policy decides by date without asking. The other policies go through the questions:
// whether to replace the file at all and, when the image's copy is newer, whether to replace that
// one. A file that is skipped is no failure, so the status is 0 throughout.
TEST_F(FileToolTest, InsertAnswersTheReplacementQuestionsByPolicy) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    // True dates the PC file 2019. Otherwise it keeps the moment it was written, which is later
    // than the date of the entry.
    bool pcIsOlder;
    std::string input;
    bool replaced;
    // Pieces the error text must contain, their order unchecked. Replacing a newer entry takes two
    // yeses, so the ask case feeds two lines, and its second shows that YES counts as well as y.
    // When the input has ended, the reply is No.
    std::vector<const char*> lines;
  };
  const Case cases[] = {
      {"newer PC file, default policy", {}, false, "", true, {}},
      {"older PC file, default policy", {}, true, "", false,
       {"krvtool: menu.com: skipped, the image's copy is as new or newer\n"}},
      {"older PC file, always", {"--replace", "always"}, true, "", true,
       {"krvtool: a.rom: File MENU    COM already exists ! Do you want to replace it ?\nkrvtool: answer: Yes (--replace always)\n",
        "krvtool: a.rom: Do you want to replace the newer file MENU    COM ?\nkrvtool: answer: Yes (--replace always)\n"}},
      {"newer PC file, never", {"--replace=never"}, false, "", false,
       {"krvtool: answer: No (--replace never)\n", "krvtool: menu.com: skipped, not replaced\n"}},
      {"older PC file, ask, yes twice", {"--replace", "ask"}, true, "y\nYES\n", true,
       {"krvtool: [y/N] y\nkrvtool: answer: Yes (answered)\n", "krvtool: [y/N] YES\nkrvtool: answer: Yes (answered)\n"}},
      {"older PC file, ask, no input", {"--replace", "ask"}, true, "", false,
       {"krvtool: [y/N] \nkrvtool: answer: No (no reply)\n"}},
  };
  for (const Case& c : cases) {
    const std::string image = Image("a.rom", StandardImage());
    const std::vector<std::uint8_t> before = Bytes(image);
    PcFile("menu.com", "NEW MENU");
    if (c.pcIsOlder) SetLastWriteTime(dir.File("menu.com"), 2019, 6, 1, 10, 0, 0);
    std::vector<std::string> args{"insert", image, "menu.com"};
    args.insert(args.end(), c.options.begin(), c.options.end());

    const ToolResult result = Run(args, c.input);
    EXPECT_EQ(result.status, 0) << c.what << "\n" << result.err;
    for (const char* line : c.lines) EXPECT_NE(result.err.find(line), std::string::npos) << c.what << "\n" << result.err;
    if (c.replaced) {
      // The new contents are 8 bytes long, so the size tells which copy the image holds.
      EXPECT_EQ(Find(*Load(image), "MENU    COM")->size, 8u) << c.what;
    } else {
      EXPECT_EQ(Bytes(image), before) << c.what;
    }
  }
}

// A reply is a short line: a longer one is no answer, and nothing after it on the input answers
// a later question either.
TEST_F(FileToolTest, AnAnswerLongerThanAnyReplyIsNoAndEndsTheReplies) {
  const std::string image = Image("a.rom", StandardImage());
  const std::vector<std::uint8_t> before = Bytes(image);
  for (const char* name : {"menu.com", "readme.txt"}) {
    PcFile(name, "NEWER");
    SetLastWriteTime(dir.File(name), 2019, 6, 1, 10, 0, 0);
  }
  // One line of 1,048,576 characters. The three lines of y sent after it would replace files if
  // they were read as replies; the tool must instead treat the next question as if the input had
  // ended.
  const std::string longReply(1u << 20, 'y');

  const ToolResult result = Run({"insert", image, "menu.com", "readme.txt", "--replace", "ask"}, longReply + "\ny\ny\ny\n");

  EXPECT_EQ(result.status, 0) << result.err.substr(0, 500);
  EXPECT_NE(result.err.find("krvtool: [y/N] " + std::string(64, 'y') + "...\nkrvtool: answer: No (reply too long)\n"),
            std::string::npos)
      << result.err.substr(0, 500);
  EXPECT_NE(result.err.find("krvtool: [y/N] \nkrvtool: answer: No (no reply)\n"), std::string::npos)
      << result.err.substr(0, 500);
  // The limit is far below the megabyte sent, so this fails if the reply is echoed whole anywhere
  // in the messages.
  EXPECT_LT(result.err.size(), 1000u);
  EXPECT_EQ(Bytes(image), before);
}

// The length a file says is where reading starts, not where it ends: a file of /proc says 0.
TEST_F(FileToolTest, AFileHoldingMoreThanItsLengthSaysGoesInWhole) {
#if !KRV_POSIX_FIXTURES
  GTEST_SKIP() << NeedsPosix("/proc");
#else
  const std::string image = Image("a.rom", StandardImage());
  // /proc/self is resolved by the process that opens it, so the tool reads its own command line.
  // The test knows these contents beforehand because it chose the arguments.
  const std::vector<std::string> args{"insert", image, "/proc/self/cmdline", "--as", "cmd.txt"};
  // The premise of the test: the file reports no length although reading it gives bytes. If that
  // did not hold, the run below would prove nothing about reading past the reported length.
  ASSERT_EQ(std::filesystem::file_size("/proc/self/cmdline"), 0u);

  const ToolResult result = Run(args);

  ASSERT_EQ(result.status, 0) << result.err;
  // The system ends each argument with a zero byte, the program's path coming first. Adding '\0'
  // as a character appends that byte, whereas a string literal holding it would append nothing.
  std::string expected = std::string(KRV_TOOL_PATH) + '\0';
  for (const std::string& arg : args) expected += arg + '\0';
  const auto car = Load(image);
  const CCARFile* file = Find(*car, "CMD     TXT");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::string(file->data.begin(), file->data.end()), expected);
#endif
}

// A text file far longer than a bank is refused by its length: none of it is read.
TEST_F(FileToolTest, EditRefusesATextTooLongByItsLengthBeforeReadingIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the bound leaves";
#endif
  const std::string image = Image("a.rom", StandardImage());
  const std::vector<std::uint8_t> before = Bytes(image);
  // The left operand is std::uintmax_t because 4 << 30, which is 4 GiB, does not fit a 32-bit int.
  std::filesystem::resize_file(dir.Write("big.txt", "text"), std::uintmax_t{4} << 30);   // sparse

  // RunWithin bounds the tool's address space, so loading the text would fail before this message
  // could be given. Getting the message therefore shows that the length was looked at first.
  const ToolResult result = RunWithin(256, {"edit", image, "readme.txt", "--from", "big.txt"});

  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("krvtool: big.txt is too long for a file of the image\n"), std::string::npos) << result.err;
  EXPECT_EQ(Bytes(image), before);
}

TEST_F(FileToolTest, InsertFailuresLeaveTheImageByteForByte) {
  const std::string image = Image("a.rom", StandardImage());
  const std::vector<std::uint8_t> before = Bytes(image);
  PcFile("big.dat", std::string(8177, 'b'));
  PcFile("one.txt", "1");
  PcFile("two.txt", "2");

  // The file that fails stands between two that fit, so an unchanged image shows that an insertion
  // made before the failure is not kept either.
  const ToolResult tooLarge = Run({"insert", image, "one.txt", "big.dat", "two.txt"});
  EXPECT_EQ(tooLarge.status, 1);
  EXPECT_NE(tooLarge.err.find("krvtool: a.rom: File BIG     DAT is too large !\n"), std::string::npos) << tooLarge.err;
  EXPECT_NE(tooLarge.err.find("krvtool: nothing written\n"), std::string::npos);
  EXPECT_EQ(Bytes(image), before);

  // The loop below takes one path that does not exist and one that exists but is no file; both
  // must fail at reading, with the same start of the message.
  std::filesystem::create_directory(dir.File("folder"));
  for (const char* unreadable : {"none.txt", "folder"}) {
    const ToolResult missing = Run({"insert", image, unreadable});
    EXPECT_EQ(missing.status, 1) << unreadable;
    // The reason follows: "No such file or directory", "It is a folder, not a file."
    EXPECT_NE(missing.err.find("krvtool: " + std::string(unreadable) + ": cannot read: "), std::string::npos)
        << missing.err;
    EXPECT_EQ(Bytes(image), before) << unreadable;
  }

  // --keep-going writes what succeeded and still reports the failure.
  const ToolResult keepGoing = Run({"insert", image, "one.txt", "big.dat", "two.txt", "--keep-going"});
  EXPECT_EQ(keepGoing.status, 1);
  const auto car = Load(image);
  EXPECT_NE(Find(*car, "ONE     TXT"), nullptr);
  EXPECT_NE(Find(*car, "TWO     TXT"), nullptr);
  EXPECT_EQ(Find(*car, "BIG     DAT"), nullptr);
}

TEST_F(FileToolTest, InsertWritesInPlaceToOutputOrNowhereOnADryRun) {
  const std::string image = Image("a.rom", StandardImage());
  const std::vector<std::uint8_t> before = Bytes(image);
  PcFile("new.txt", "hello");

  const ToolResult dryRun = Run({"insert", image, "new.txt", "-n"});
  EXPECT_EQ(dryRun.status, 0);
  // The size named is that of the whole image, 128 KiB, while the second line gives the size of
  // the file that would be added.
  EXPECT_EQ(dryRun.out, "dry run: would write a.rom (131072 bytes)\n+ \"NEW     TXT\": 5 bytes, bank 15\n");
  EXPECT_EQ(Bytes(image), before);

  // This run and the dry run have to come before the insert in place further down, which changes
  // the image that they compare with its first bytes.
  const ToolResult toOutput = Run({"insert", image, "new.txt", "--as", "other.com", "-o", "out.rom"});
  EXPECT_EQ(toOutput.status, 0) << toOutput.err;
  EXPECT_EQ(Bytes(image), before);
  EXPECT_NE(Find(*Load("out.rom"), "OTHER   COM"), nullptr);

  EXPECT_EQ(Run({"insert", image, "new.txt"}).status, 0);
  EXPECT_NE(Find(*Load(image), "NEW     TXT"), nullptr);
  // --as in the exact 11 characters names the file as it stands, and so replaces it.
  const ToolResult exact = Run({"insert", image, "new.txt", "--as", "MENU    COM", "--replace", "always"});
  EXPECT_EQ(exact.status, 0) << exact.err;
  EXPECT_EQ(Find(*Load(image), "MENU    COM")->size, 5u);
  // The standard image has 5 entries and NEW.TXT made them 6; replacing MENU.COM adds none.
  EXPECT_EQ(Load(image)->GetFileCount(), 6);
  EXPECT_EQ(Run({"insert", image, "new.txt", "new.txt", "--as", "x.com"}).status, 2);
}

TEST_F(FileToolTest, InsertTakesRenamesRuleForAsAndTheInsertionRuleForAPcName) {
  // One image serves the whole table because the runs use -n, and the comparison after the loop
  // holds the tool to that.
  const std::string image = Image("a.rom", StandardImage());
  const std::vector<std::uint8_t> before = Bytes(image);
  // The two rules part on a name that is too long. The PC file's own name is cut in steps: the
  // extension to TEX, then the joined 15 characters to the first 11, VERYLONGNAM. A name with as
  // long a part before the dot is refused with status 2 when it is given through --as.
  PcFile("verylongname.text", "hello");
  struct Case {
    std::vector<std::string> options;
    int status;
    const char* out;   // what -n says would be stored
    const char* err;
  };
  const Case cases[] = {
      // A PC file's own name keeps the insertion's rule, and -n shows the 11 characters kept.
      {{}, 0, "+ \"VERYLONGNAM\": 5 bytes, bank 15\n", ""},   // VERYLONGNAMETEX, cut
      {{"--as", "note.txt"}, 0, "+ \"NOTE    TXT\": 5 bytes, bank 15\n", ""},
      {{"--as", "NOTE    TXT"}, 0, "+ \"NOTE    TXT\": 5 bytes, bank 15\n", ""},
      {{"--as", "verylongname.txt"}, 2, "",
       "krvtool: verylongname.txt: a name has at most 8 characters and an extension of at most 3\n"},
      {{"--as", "read.me.txt"}, 2, "", "krvtool: read.me.txt: a name has one dot at most, before its extension\n"},
      {{"--as", "x\ty.com"}, 2, "", "krvtool: x\\x09y.com: a name holds printable ASCII characters only\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"insert", image, "verylongname.text", "-n"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult result = Run(args);
    EXPECT_EQ(result.status, c.status) << result.err;
    if (c.status == 0) {
      EXPECT_EQ(result.out, "dry run: would write a.rom (131072 bytes)\n" + std::string(c.out));
    } else {
      EXPECT_EQ(result.out, "");
    }
    // Searching backwards from position 0 makes this a test for the start of the text. An empty
    // err accepts whatever was printed.
    EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << result.err;
  }
  EXPECT_EQ(Bytes(image), before);
}

TEST_F(FileToolTest, RmFollowsTheEditorsRemoveRules) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> options;
    int status;
    // Exact names that must be missing afterwards; an empty list means that the image is left byte
    // for byte.
    std::vector<std::string> gone;
    const char* line;
  };
  // The first case gives one name in PC form and one as the exact 11 characters. In the last, the
  // refusal of CONFIG.SYS does not stop the removal of MENU.COM, yet the status stays 1.
  const Case cases[] = {
      {{"menu.com", "README  TXT"}, {}, 0, {"MENU    COM", "README  TXT"}, nullptr},
      {{"config.sys"}, {}, 1, {}, "krvtool: a.rom: \"CONFIG  SYS\" not removed: This file cannot be removed !\n"},
      {{"kern.sys"}, {}, 1, {}, "krvtool: a.rom: \"KERN    SYS\" not removed: This file cannot be removed !\n"},
      {{"nosuch.com"}, {}, 1, {}, "krvtool: a.rom: no file nosuch.com\n"},
      {{"config.sys", "menu.com"}, {"--keep-going"}, 1, {"MENU    COM"}, "krvtool: a.rom: \"CONFIG  SYS\" not removed: This file cannot be removed !\n"},
  };
  for (const Case& c : cases) {
    const std::string image = Image("a.rom", StandardImage());
    const std::vector<std::uint8_t> before = Bytes(image);
    std::vector<std::string> args{"rm", image};
    args.insert(args.end(), c.names.begin(), c.names.end());
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult result = Run(args);
    EXPECT_EQ(result.status, c.status) << c.names[0] << result.err;
    if (c.line) {
      EXPECT_NE(result.err.find(c.line), std::string::npos) << result.err;
    }
    if (c.gone.empty()) {
      EXPECT_EQ(Bytes(image), before) << c.names[0];
      continue;
    }
    const auto car = Load(image);
    // The count would show an entry lost besides the ones named: the standard image has 5, so the
    // last case must leave 4.
    EXPECT_EQ(car->GetFileCount(), 5 - static_cast<int>(c.gone.size()));
    for (const std::string& name : c.gone) EXPECT_EQ(Find(*car, name), nullptr) << name;
  }
}

TEST_F(FileToolTest, ExtractWritesTheDefaultPcNamesAndNeverOverwritesUnasked) {
  const std::string image = Image("a.rom", StandardImage().File("MAIN", 3, 15));
  // Loaded once as the reference for the extracted bytes. That holds because extract only reads
  // the image, which the last line of the test confirms.
  const auto car = Load(image);
  std::filesystem::create_directory(dir.File("out"));

  const ToolResult one = Run({"extract", image, "menu.com", "MAIN       ", "-d", "out"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, InFolder("out", "MENU.COM") + "\n" + InFolder("out", kMainPcName) + "\n");
  EXPECT_EQ(Bytes("out/MENU.COM"), Find(*car, "MENU    COM")->data);

  // These contents differ from the entry's, so the check after the refused run can tell the user's
  // file from a new extraction.
  dir.Write("out/MENU.COM", std::string("keep me"));
  const ToolResult again = Run({"extract", image, "menu.com", "-d", "out"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("krvtool: " + InFolder("out", "MENU.COM") + " exists; not overwritten without --force\n"),
            std::string::npos);
  EXPECT_EQ(Text(Bytes("out/MENU.COM")), "keep me");
  EXPECT_EQ(Run({"extract", image, "menu.com", "-d", "out", "--force"}).status, 0);
  EXPECT_EQ(Bytes("out/MENU.COM"), Find(*car, "MENU    COM")->data);

  EXPECT_EQ(Run({"extract", image, "--all"}).status, 0);
  for (const char* name : {"MENU.COM", "CONFIG.SYS", "README.TXT", "GAME.XEX", "KERN.SYS", kMainPcName}) {
    EXPECT_TRUE(Exists(name)) << name;
  }
  EXPECT_EQ(Run({"extract", image, "nosuch.com"}).status, 1);
  EXPECT_EQ(Run({"extract", image}).status, 2);
  // A file named twice is written once; a folder that does not exist is reported once.
  std::filesystem::create_directory(dir.File("twice"));
  // Both arguments name the same entry. If it were written for each of them, the second write
  // would meet the file of the first and be refused as existing.
  const ToolResult twice = Run({"extract", image, "menu.com", "MENU    COM", "-d", "twice"});
  EXPECT_EQ(twice.status, 0) << twice.err;
  EXPECT_EQ(twice.out, InFolder("twice", "MENU.COM") + "\n");
  // A missing folder is made, with the folders above it; a PC file in its place is no folder.
  const ToolResult made = Run({"extract", image, "menu.com", "-d", "made/deeper"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out, InFolder("made/deeper", "MENU.COM") + "\n");
  EXPECT_EQ(Bytes("made/deeper/MENU.COM"), Find(*car, "MENU    COM")->data);
  PcFile("plain", "keep");
  const ToolResult noFolder = Run({"extract", image, "--all", "-d", "plain"});
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_EQ(noFolder.err.rfind("krvtool: plain: no folder", 0), 0u) << noFolder.err;
  EXPECT_NE(noFolder.err.find(": nothing extracted\n"), std::string::npos) << noFolder.err;
  EXPECT_EQ(Text(Bytes("plain")), "keep");
  EXPECT_EQ(Bytes(image), StandardImage().File("MAIN", 3, 15).Build());
}

TEST_F(FileToolTest, ExtractNeverOverwritesAFileOfTheSameRun) {
  // Three entries that give the PC name MENU.COM (in any case: a folder may ignore it);
  // out/MENU-2.COM is the user's own.
  const std::string image =
      Image("a.rom", ImageBuilder().File("MENU    COM", 10, 15).File(" MENU   COM", 20, 15).File("menu    com", 30, 15));
  // The three entries are 10, 20 and 30 bytes long, so the size of a file tells which entry it
  // holds.
  std::filesystem::create_directory(dir.File("out"));
  PcFile("out/MENU.COM", "old");
  PcFile("out/MENU-2.COM", "the user's");

  // Without --force the user's files stay, the run's own third name is written.
  const ToolResult careful = Run({"extract", image, "--all", "-d", "out"});
  EXPECT_EQ(careful.status, 1) << careful.err;
  // Names are given out without regard to the files already in the folder: the first two entries
  // get MENU.COM and MENU-2.COM and are refused because the user has files there, and the third
  // still gets number 3. If numbers skipped the names in use, a repeated run would add new files
  // instead of replacing its own.
  EXPECT_EQ(careful.out, InFolder("out", "menu-3.com") + "\n");
  EXPECT_NE(careful.err.find("krvtool: " + InFolder("out", "MENU-2.COM") + " exists; not overwritten without --force\n"),
            std::string::npos)
      << careful.err;
  EXPECT_EQ(Text(Bytes("out/MENU-2.COM")), "the user's");

  // With --force, and again: the same names each time, never a fourth.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const ToolResult result = Run({"extract", image, "--all", "--force", "-d", "out"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, InFolder("out", "MENU.COM") + "\n" + InFolder("out", "MENU-2.COM") + "\n" +
                              InFolder("out", "menu-3.com") + "\n");
    EXPECT_EQ(Bytes("out/MENU.COM").size(), 10u);
    EXPECT_EQ(Bytes("out/MENU-2.COM").size(), 20u);
    EXPECT_EQ(Bytes("out/menu-3.com").size(), 30u);
    EXPECT_NE(result.err.find("krvtool: " + InFolder("out", "MENU-2.COM") + ": \" MENU   COM\" written under this name; " +
                              InFolder("out", "MENU.COM") + " holds \"MENU    COM\" of this run\n"),
              std::string::npos)
        << result.err;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("out")), {}), 3);
}

// A name of the image that Windows takes for a device (the console, a port) would send the
// entry there rather than into a file: on Windows it gets an "_" before it, said as the other
// renames are, and a later entry of that name then takes "-2". Linux has no such names.
TEST_F(FileToolTest, ExtractNeverWritesToADeviceNamedByTheImage) {
  // The contents are 3, 4, 5 and 6 bytes long, which tells the entries apart. CONSOLE merely
  // begins like a device name and stays as it is. _CON is the very name that CON is moved to on
  // Windows, so there the two compete for it and the later one gets -2.
  const std::string image = Image("a.rom", ImageBuilder()
                                               .File("CON     TXT", 3, 15)
                                               .File("com1       ", 4, 15)
                                               .File("_CON    TXT", 5, 15)
                                               .File("CONSOLE TXT", 6, 15));
  std::filesystem::create_directory(dir.File("out"));
  const ToolResult result = Run({"extract", image, "--all", "-d", "out"});
  EXPECT_EQ(result.status, 0) << result.err;
#ifdef _WIN32
  EXPECT_EQ(result.out, InFolder("out", "_CON.TXT") + "\n" + InFolder("out", "_com1") + "\n" +
                            InFolder("out", "_CON-2.TXT") + "\n" + InFolder("out", "CONSOLE.TXT") + "\n");
  EXPECT_EQ(result.err, "krvtool: " + InFolder("out", "_CON.TXT") +
                            ": \"CON     TXT\" written under this name; CON.TXT names a device on this system\n"
                            "krvtool: " + InFolder("out", "_com1") +
                            ": \"com1       \" written under this name; com1 names a device on this system\n"
                            "krvtool: " + InFolder("out", "_CON-2.TXT") + ": \"_CON    TXT\" written under this name; " +
                            InFolder("out", "_CON.TXT") + " holds \"CON     TXT\" of this run\n");
  EXPECT_EQ(Bytes("out/_CON.TXT").size(), 3u);
  EXPECT_EQ(Bytes("out/_com1").size(), 4u);
  EXPECT_EQ(Bytes("out/_CON-2.TXT").size(), 5u);
#else
  // Here the entries keep their own names and nothing is reported. An entry without an extension
  // gets a closing dot, com1., where the Windows branch expects _com1.
  EXPECT_EQ(result.out, InFolder("out", "CON.TXT") + "\n" + InFolder("out", "com1.") + "\n" +
                            InFolder("out", "_CON.TXT") + "\n" + InFolder("out", "CONSOLE.TXT") + "\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Bytes("out/CON.TXT").size(), 3u);
#endif
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("out")), {}), 4);
}

TEST_F(FileToolTest, ExtractKeepsEveryFileInsideTheFolder) {
  // Names come from the image: a slash never leads into another folder, and a name that would
  // be the folder itself or its parent is refused.
  const std::string image = Image("a.rom", ImageBuilder().File("A/B     COM", 3, 15).File(".          ", 3, 15));
  // The folder lies two levels down, so that its parent is inside the test's folder too and the
  // last check can see whether something was written there.
  std::filesystem::create_directories(dir.File("out/sub"));
  const ToolResult result = Run({"extract", image, "--all", "-d", "out/sub"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("krvtool: \".          \": not extracted, the name makes no safe PC file name\n"),
            std::string::npos)
      << result.err;
  // The slash is turned into an underscore, which leaves the name a single part of a path.
  EXPECT_EQ(result.out, InFolder("out/sub", "A_B.COM") + "\n");
  EXPECT_FALSE(Exists("out/A"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("out")), {}), 1);
}

TEST_F(FileToolTest, ExtractDatesEachFileAsItsEntrySoThatSyncFindsNothingNewer) {
  // Dates of both centuries, a leap day and the last second of a day; one entry has no real
  // date (month 13) and one no real time (hour 25).
  TestFile leapDay{"LEAP    DAT", std::vector<std::uint8_t>(30, 0x4C), 15, 8, {29, 2, 24}, {23, 59, 59}};
  TestFile lastCentury{"OLD     DAT", std::vector<std::uint8_t>(20, 0x4F), 15, 8, {31, 12, 99}, {0, 0, 1}};
  TestFile noDate{"BADDATE DAT", std::vector<std::uint8_t>(10, 0x42), 15, 8, {1, 13, 24}, {12, 0, 0}};
  TestFile noTime{"BADTIME DAT", std::vector<std::uint8_t>(10, 0x54), 15, 8, {1, 1, 24}, {25, 0, 0}};
  const std::string image = Image("a.rom", ImageBuilder()
                                               .File("MENU    COM", 1234, 15)
                                               .File("CONFIG  SYS", 20, 15)
                                               .File(leapDay)
                                               .File(lastCentury)
                                               .File(noDate)
                                               .File(noTime));
  const ToolResult extracted = Run({"extract", image, "--all", "-d", "out"});
  ASSERT_EQ(extracted.status, 0) << extracted.err;

  struct Expected {
    const char* file;
    LocalTime time;
  };
  // MENU.COM was added without a date, so it has the one the builder gives, 2020-01-01 12:00:00.
  for (const Expected& e : {Expected{"MENU.COM", {2020, 1, 1, 12, 0, 0}}, Expected{"LEAP.DAT", {2024, 2, 29, 23, 59, 59}},
                            Expected{"OLD.DAT", {1999, 12, 31, 0, 0, 1}}}) {
    const std::optional<LocalTime> written = files::LastWriteTime(dir.File(std::string("out/") + e.file));
    ASSERT_TRUE(written) << e.file;
    EXPECT_EQ(std::tie(written->year, written->month, written->day, written->hour, written->minute, written->second),
              std::tie(e.time.year, e.time.month, e.time.day, e.time.hour, e.time.minute, e.time.second))
        << e.file;
  }
  // No real date: the file keeps the moment it was written.
  for (const char* file : {"out/BADDATE.DAT", "out/BADTIME.DAT"}) {
    // Both entries say 2024 with an impossible month or hour, so a year from 2026 on cannot come
    // from them but from the clock at the time of writing.
    EXPECT_GE(files::LastWriteTime(dir.File(file))->year, 2026) << file;
  }

  // Back in, every file with a real date is as old as its entry: nothing to update. The two
  // without one are newer on the PC, as any file written today would be.
  const ToolResult sync = Run({"sync", image, "out", "-n"});
  EXPECT_EQ(sync.status, 0) << sync.err;
  // The 2 are BADDATE and BADTIME. LEAP and MENU must be missing from the listing altogether, as
  // their files carry the date of their entries.
  EXPECT_NE(sync.err.find("Files updated: 2.\n"), std::string::npos) << sync.err;
  EXPECT_EQ(sync.out.find("LEAP"), std::string::npos) << sync.out;
  EXPECT_EQ(sync.out.find("MENU"), std::string::npos) << sync.out;
  for (const char* file : {"out/BADDATE.DAT", "out/BADTIME.DAT"}) std::filesystem::remove(dir.File(file));
  // With those two files removed the count falls to 0. Their entries now have no file in the
  // folder, which does not make the run fail.
  const ToolResult clean = Run({"sync", image, "out", "-n"});
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_NE(clean.err.find("Files updated: 0.\n"), std::string::npos) << clean.err;
}

TEST_F(FileToolTest, EditConvertsLineEndsAndRefitsTheFile) {
  struct Case {
    const char* what;
    std::string text;
    bool fromStdin;
    std::string stored;
  };
  // The literals are split after \x9B because a hex escape takes in the hex digits that follow it,
  // and B is one. In the first case CR LF becomes a single 0x9B and the unended last line gets one
  // too. In the second each LF becomes 0x9B, while the CR with no LF after it stays.
  const Case cases[] = {
      {"CR LF and a last line without end", "A=1\r\nB=2", false, "A=1\x9B" "B=2\x9B"},
      {"LF, a lone CR, from standard input", "A\nB\rC\n", true, "A\x9B" "B\rC\x9B"},
  };
  for (const Case& c : cases) {
    const std::string image = Image("a.rom", StandardImage());
    PcFile("config.txt", c.text);
    // The text comes from standard input when --from is missing. The two runs also name the entry
    // differently, once in PC form and once by its exact 11 characters.
    const ToolResult result = c.fromStdin ? Run({"edit", image, "config.sys"}, c.text)
                                          : Run({"edit", image, "CONFIG  SYS", "--from", "config.txt"});
    EXPECT_EQ(result.status, 0) << c.what << result.err;
    const auto car = Load(image);
    const CCARFile* config = Find(*car, "CONFIG  SYS");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(Text(config->data), c.stored) << c.what;
    EXPECT_EQ(config->bank, 15) << c.what;
  }
}

TEST_F(FileToolTest, EditRefusalsLeaveTheImageByteForByte) {
  const std::string image = Image("a.rom", StandardImage());
  const std::vector<std::uint8_t> before = Bytes(image);
  PcFile("huge.txt", std::string(8200, 'x'));
  // The length is given because a string made from the literal alone would end at the zero byte.
  PcFile("binary.txt", std::string("A\0B", 3));
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  // The kern.sys case hands over the text with the zero byte, yet the line wanted is the one about
  // the bank, so an unfit text must not hide that refusal.
  const Case cases[] = {
      {{"edit", image, "config.sys", "--from", "huge.txt"}, "krvtool: a.rom: No room for file CONFIG  SYS in user bank !\n"},
      {{"edit", image, "config.sys", "--from", "binary.txt"}, "krvtool: binary.txt holds a zero byte: not a text\n"},
      {{"edit", image, "kern.sys", "--from", "binary.txt"}, "lies outside the user banks and cannot be edited\n"},
      {{"edit", image, "config.sys", "--from", "none.txt"}, "krvtool: none.txt: cannot read: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    const ToolResult result = Run(c.args);
    EXPECT_EQ(result.status, 1) << c.line;
    EXPECT_NE(result.err.find(c.line), std::string::npos) << result.err;
    EXPECT_EQ(Bytes(image), before) << c.line;
  }
}

TEST_F(FileToolTest, CatAndExtractGiveTheBytesOrTheTextWithLineFeeds) {
  // 0x9B ends the lines; CR, LF and the other bytes pass as they are.
  const std::string stored = "ONE\x9BTWO\rX\nY\x9B\x9B\xFF";
  const std::string asText = "ONE\nTWO\rX\nY\n\n\xFF";
  TestFile text{"NOTES   TXT", std::vector<std::uint8_t>(stored.begin(), stored.end())};
  const std::string image = Image("a.rom", StandardImage().File(text));
  const std::vector<std::uint8_t> before = Bytes(image);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    const char* err;
  };
  const Case cases[] = {
      {{"cat", image, "notes.txt"}, 0, stored, ""},
      {{"cat", image, "NOTES   TXT", "--text"}, 0, asText, ""},
      {{"cat", image, "notes.txt", "--text", "-o", "-"}, 0, asText, ""},
      {{"cat", image, "nosuch.txt"}, 1, "", "krvtool: a.rom: no file nosuch.txt\n"},
      {{"cat", image, "notes.txt", "-o", image}, 1, "", "krvtool: a.rom is also an input of this command\n"},
      {{"cat", "none.rom", "notes.txt"}, 1, "", "krvtool: none.rom: cannot read: No such file or directory\n"},
      {{"cat", image}, 2, "", "krvtool: "},
  };
  for (const Case& c : cases) {
    const ToolResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << c.args.back() << "\n" << result.err;
    // The whole output is compared, so a run that fails must not have printed part of a file.
    EXPECT_EQ(result.out, c.out) << c.args.back();
    EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << result.err;
  }
  EXPECT_EQ(Run({"cat", image, "notes.txt", "--text", "-o", "notes.out"}).status, 0);
  EXPECT_EQ(Text(Bytes("notes.out")), asText);

  // Neither folder is made beforehand, as extract makes them. There are two because a second
  // NOTES.TXT in the same folder would be refused without --force.
  EXPECT_EQ(Run({"extract", image, "notes.txt", "menu.com", "-d", "plain"}).status, 0);
  EXPECT_EQ(Run({"extract", image, "notes.txt", "-d", "text", "--text"}).status, 0);
  EXPECT_EQ(Text(Bytes("plain/NOTES.TXT")), stored);
  EXPECT_EQ(Text(Bytes("text/NOTES.TXT")), asText);
  EXPECT_EQ(Bytes(image), before);
}
}  // namespace

namespace {
// extract follows no link: a DIR that is one is refused whole, as a link at a file's name is.
TEST_F(FileToolTest, ExtractRefusesAFolderThatIsALink) {
#if !KRV_POSIX_FIXTURES
  GTEST_SKIP() << NeedsPosix("a symbolic link");
#else
  const std::string image = Image("a.rom", StandardImage());
  // The target of the link exists, so nothing but the refusal keeps files from landing in it.
  std::filesystem::create_directories(dir.File("elsewhere"));
  ASSERT_EQ(::symlink("elsewhere", dir.File("out").c_str()), 0);
  // A trailing slash makes the system follow a link at the end of a path, so "out/" can pass for a
  // plain folder where "out" is seen to be a link. Both must be refused, and the message repeats
  // the folder as it was typed.
  for (const char* folder : {"out", "out/"}) {
    const ToolResult result = Run({"extract", image, "--all", "-d", folder});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.err, std::string("krvtool: ") + folder + " is a symbolic link: nothing extracted\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("elsewhere"))) << folder;
  }
#endif
}

// A dry run writes nothing at all, so it needs no temporary file and no writable temporary
// folder (TMPDIR on POSIX, TMP and TEMP on Windows).
TEST_F(FileToolTest, ADryRunNeedsNoTemporaryFolder) {
  const std::string image = Image("a.rom", StandardImage());
  const std::vector<std::uint8_t> before = Bytes(image);
  // The captured output goes to a folder of its own, because the last check counts what lies in
  // dir and would otherwise find these two files as well.
  const TempDir io;
  const std::string missing = dir.File("no-such-folder");
  // Started directly and not through Run, so that the three variables are set for this one child
  // and the test's own environment stays as it was. The folder they name is not created, so a
  // temporary file could not be made in it.
  const int status = ChildProcess::Start(ToolPath(), {"touch", image, "menu.com", "--now", "-n"}, dir.Path(),
                                         {.output = io.File("out"), .error = io.File("err")},
                                         {{"TMPDIR", missing}, {"TMP", missing}, {"TEMP", missing}})
                         .Wait();
  const std::string out = Text(ReadBytes(io.File("out")));
  EXPECT_EQ(status, 0) << Text(ReadBytes(io.File("err")));
  EXPECT_EQ(out.rfind("dry run: would write a.rom (131072 bytes)\n", 0), 0u) << out;
  EXPECT_EQ(Bytes(image), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "nothing beside the image";
}
}  // namespace
