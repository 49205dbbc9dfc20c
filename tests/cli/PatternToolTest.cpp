// Several names and shell-style patterns for ls, rm, extract, cat, attrib and touch: the
// matcher itself, and each command against the built krvtool.
#include <filesystem>

#include "ToolFixture.h"
#include "cli/Names.h"

namespace {
TEST(MatchesPattern, ShellStyleWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.com", "MENU.COM", true},      {"*.COM", "menu.com", true},     {"*.com", "MENU.COMX", false},
      {"m*u.c?m", "MENU.COM", true},    {"?", "", false},                {"*", "", true},
      {"*a*b*", "XAYBZ", true},         {"*a*b*", "XBYAZ", false},       {"**.txt", "A.TXT", true},
      {"[a-c]*", "BOOT.", true},        {"[A-C]*", "boot.", true},       {"[!a-c]*", "BOOT.", false},
      {"[^m]*", "GAME.XEX", true},      {"[]x]", "]", true},             {"[abc", "[ABC", true},   // no ], plain
      {"\\*.com", "*.COM", true},      {"\\*.com", "A.COM", false},     {"read?me", "READ.ME", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

using PatternToolTest = ToolTest;

// Three .COM files, two texts, a file without an extension and CONFIG  SYS; KERN  SYS in bank 0.
ImageBuilder PatternImage() {
  return StandardImage().File("COPY    COM", 40, 15).File("DIR     COM", 50, 15).File("NOTES   TXT", 60, 15).File(
      "MAIN       ", 70, 15);
}

TEST_F(PatternToolTest, LsListsWhatTheNamesAndPatternsChooseInDirectoryOrder) {
  const std::string image = Image("a.rom", PatternImage());
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {{"*.com"}, 0, "MENU.COM\nCOPY.COM\nDIR.COM\n", ""},
      {{"*.TXT", "menu.com", "*.txt"}, 0, "MENU.COM\nREADME.TXT\nNOTES.TXT\n", ""},   // each once
      {{"mai?"}, 0, "MAIN.\n", ""},                                                     // no extension: MAIN
      {{"*.*"}, 0, "MENU.COM\nCONFIG.SYS\nREADME.TXT\nGAME.XEX\nCOPY.COM\nDIR.COM\nNOTES.TXT\nMAIN.\n", ""},
      {{"*.sys"}, 0, "CONFIG.SYS\n", ""},                                   // KERN.SYS lies outside the user area
      {{"*.sys", "--all"}, 0, "CONFIG.SYS\nKERN.SYS\n", ""},
      {{"*.com", "*.bak"}, 1, "MENU.COM\nCOPY.COM\nDIR.COM\n", "krvtool: a.rom: no file *.bak in the user area\n"},
      {{"kern.sys"}, 1, "", "krvtool: a.rom: no file kern.sys in the user area\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"ls", image, "--names"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolResult result = Run(args);
    EXPECT_EQ(result.status, c.status) << c.args[0] << "\n" << result.err;
    EXPECT_EQ(result.out, c.out) << c.args[0];
    EXPECT_EQ(result.err, c.err) << c.args[0];
  }
  // The table and the JSON choose the same files; the free bytes stay those of the user area.
  const ToolResult table = Run({"ls", image, "d*"});
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out.find("MENU"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("DIR      COM      50"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find(" bytes available\n"), std::string::npos);
  const ToolResult json = Run({"ls", image, "--json", "n*"});
  EXPECT_NE(json.out.find("\"name\":\"NOTES   TXT\""), std::string::npos) << json.out;
  EXPECT_EQ(json.out.find("MENU"), std::string::npos) << json.out;
}

TEST_F(PatternToolTest, CatPrintsTheFilesOneAfterTheOther) {
  TestFile one{"ONE     TXT", {'1', 0x9B}}, two{"TWO     TXT", {'2', 0x9B}};
  const std::string image = Image("a.rom", ImageBuilder().File(one).File(two).File("MENU    COM", 10, 15));
  struct Case {
    std::vector<std::string> names;
    int status;
    std::string out;
  };
  const Case cases[] = {
      {{"two.txt", "one.txt"}, 0, "2\n1\n"},   // in the order given
      {{"*.txt"}, 0, "1\n2\n"},               // a pattern's files in the directory's order
      {{"one.txt", "one.txt"}, 0, "1\n1\n"},   // twice, as cat(1) does
      {{"one.txt", "none.txt", "two.txt"}, 1, "1\n2\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"cat", image, "--text"};
    args.insert(args.end(), c.names.begin(), c.names.end());
    const ToolResult result = Run(args);
    EXPECT_EQ(result.status, c.status) << c.names[0] << result.err;
    EXPECT_EQ(result.out, c.out) << c.names[0];
  }
  // To a file: all of it, or nothing at all.
  EXPECT_EQ(Run({"cat", image, "*.txt", "-o", "all.out"}).status, 0);
  EXPECT_EQ(Bytes("all.out"), std::vector<std::uint8_t>({'1', 0x9B, '2', 0x9B}));
  const ToolResult missing = Run({"cat", image, "*.txt", "*.doc", "-o", "none.out"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "krvtool: a.rom: no file *.doc\n");
  EXPECT_FALSE(Exists("none.out"));
}

TEST_F(PatternToolTest, ChangingCommandsTakeEveryFileAPatternNamesOrWriteNothing) {
  const std::string image = Image("a.rom", PatternImage());
  const std::vector<std::uint8_t> before = Bytes(image);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;   // the start of standard error
  };
  // A name or pattern that finds nothing fails the command and nothing is written.
  const Case refused[] = {
      {{"rm", image, "*.com", "*.bak"}, 1, "krvtool: a.rom: no file *.bak\n"},
      {{"attrib", image, "*.com", "x*", "--set", "p"}, 1, "krvtool: a.rom: no file x*\n"},
      {{"touch", image, "[w-z]*", "--date", "2024-03-12"}, 1, "krvtool: a.rom: no file [w-z]*\n"},
      {{"rm", image, "*"}, 1, "krvtool: a.rom: \"CONFIG  SYS\" not removed: This file cannot be removed !\n"},
  };
  for (const Case& c : refused) {
    const ToolResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << c.args[2] << "\n" << result.err;
    EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << result.err;
    EXPECT_EQ(Bytes(image), before) << c.args[2];
  }

  ASSERT_EQ(Run({"attrib", image, "*.COM", "notes.txt", "--set", "h"}).status, 0);
  ASSERT_EQ(Run({"touch", image, "*.com", "--date", "2024-03-12", "--time", "09:15:00"}).status, 0);
  const ToolResult shown = Run({"attrib", image, "*.com", "readme.txt"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  // The Status column as ls shows it: bit 3 (In use) as a blank.
  EXPECT_EQ(shown.out, "MENU.COM: h \nCOPY.COM: h \nDIR.COM: h \nREADME.TXT:  \n");
  // One plain name alone: its letters, as before.
  EXPECT_EQ(Run({"attrib", image, "notes.txt"}).out, "h \n");
  const auto car = Load(image);
  for (const char* name : {"MENU    COM", "COPY    COM", "DIR     COM"}) {
    EXPECT_EQ(car->FindFile(name)->date, (std::array<std::uint8_t, 3>{12, 3, 24})) << name;
  }
  EXPECT_EQ(car->FindFile("NOTES   TXT")->date, (std::array<std::uint8_t, 3>{1, 1, 20}));

  const ToolResult removed = Run({"rm", image, "*.com", "n*"});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(Names(image), (std::vector<std::string>{"CONFIG  SYS", "GAME    XEX", "KERN    SYS", "MAIN       ",
                                                    "README  TXT"}));
}

TEST_F(PatternToolTest, ExtractWritesWhatItFindsAndNamesWhatItDoesNot) {
  const std::string image = Image("a.rom", PatternImage());
  const ToolResult result = Run({"extract", image, "*.com", "*.bak", "main", "-d", "out"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, InFolder("out", "MENU.COM") + "\n" + InFolder("out", "COPY.COM") + "\n" + InFolder("out", "DIR.COM") +
                            "\n" + InFolder("out", kMainPcName) + "\n");
  EXPECT_EQ(result.err, "krvtool: a.rom: no file *.bak\n");
}
}  // namespace
