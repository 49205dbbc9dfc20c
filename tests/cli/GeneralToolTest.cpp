// krvtool's conventions: version, help, usage errors and their exit status.
#include <sstream>

#include "ToolFixture.h"
#include "cli/Commands.h"

namespace {
using GeneralToolTest = ToolTest;

// Each argument reaches the program whole, as it was given: blanks, quotes and backslashes in it
// (which a Windows command line must quote), and an empty one.
TEST_F(GeneralToolTest, AnArgumentReachesTheProgramAsItWasGiven) {
  for (const std::string arg : {"two words", "a\"b", "ends in\\", "ends\\\\", "\\\\server\\share\\\"x\"", "\"\"", ""}) {
    const ToolResult result = Run({arg, "--help"});
    EXPECT_EQ(result.status, 2) << arg;
    EXPECT_EQ(result.err.rfind("krvtool: unknown command " + arg + "\n", 0), 0u) << arg << "\n" << result.err;
  }
}

// The help names the pipes of the system it runs on: Windows has no /dev/stdin, and its shells
// no process substitution.
TEST_F(GeneralToolTest, TheHelpNamesThePipesOfItsSystem) {
  const std::string help = Run({"--help"}).out + Run({"build", "--help"}).out;
#ifdef _WIN32
  EXPECT_EQ(help.find("/dev/"), std::string::npos) << help;
  EXPECT_EQ(help.find("<("), std::string::npos) << help;
  EXPECT_NE(help.find("(a named pipe such as \\\\.\\pipe\\NAME, or \"-\"\n"), std::string::npos) << help;
#else
  EXPECT_NE(help.find("(a process substitution such as <(gen-list), /dev/stdin, or \"-\"\n"), std::string::npos);
  EXPECT_NE(help.find("LIST may be a pipe, such as <(gen-list), or - for standard input"), std::string::npos);
#endif
}

// Pins --version to one exact line, then compares the command list of --help with each command's
// own page. The names are written out here and not taken from AllCommands(), so a new command is
// covered once its name is added to the loop.
TEST_F(GeneralToolTest, VersionAndHelp) {
  const ToolResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("krvtool ") + KRV_VERSION + "\n");

  const ToolResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* command : {"ls", "csv", "info", "extract", "insert", "rm", "build", "sync", "kernel", "retarget",
                              "allocate", "edit", "check", "new"}) {
    // The newline and two blanks before the name and the blank behind it tie the match to an entry
    // of the list, so ls or rm inside another word does not count.
    EXPECT_NE(help.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    const ToolResult page = Run({command, "--help"});
    EXPECT_EQ(page.status, 0) << command;
    // rfind with position 0 tries the start of the text and nothing later, which makes it a prefix
    // test.
    EXPECT_EQ(page.out.rfind(std::string("usage: krvtool ") + command + " ", 0), 0u) << command;
    EXPECT_EQ(Run({"help", command}).out, page.out) << command;
    // Below the usage line, every line fits a terminal of 80 columns.
    std::istringstream lines(page.out);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) EXPECT_LE(line.size(), 79u) << command << ": " << line;
  }
  // The save's question and its policy are documented.
  EXPECT_NE(help.out.find("Unallocated files will be lost. Do you want to continue?"), std::string::npos);
}

// A run makes only the command it names: each one is made by the name it lists itself under.
TEST(CommandTable, EveryCommandIsMadeByItsOwnName) {
  for (const Command& command : AllCommands()) {
    const std::optional<Command> made = MakeCommand(command.def.name);
    // ASSERT ends the test here, because the next lines dereference the optional.
    ASSERT_TRUE(made) << command.def.name;
    EXPECT_EQ(made->def.name, command.def.name);
    // Comparing the handler as well catches a name that is tied to another command's code.
    EXPECT_EQ(made->run, command.run) << command.def.name;
  }
  // A real name with a letter added must find nothing: the lookup takes whole names, not prefixes.
  EXPECT_FALSE(MakeCommand("lsx"));
  EXPECT_FALSE(MakeCommand(""));
}

TEST_F(GeneralToolTest, UsageErrorsExitWithTwoAndAOneLineHint) {
  const std::string image = Image("a.rom", StandardImage());
  struct Case {
    std::vector<std::string> args;
    const char* problem;
    const char* hint;
  };
  const Case cases[] = {
      {{}, "krvtool: no command given\n", "usage: krvtool COMMAND"},
      {{"frobnicate", image}, "krvtool: unknown command frobnicate\n", "usage: krvtool COMMAND"},
      {{"--frobnicate"}, "krvtool: unknown option --frobnicate\n", "usage: krvtool COMMAND"},
      {{"help", "frobnicate"}, "krvtool: unknown command frobnicate\n", "usage: krvtool COMMAND"},
      {{"ls", image, "--colour"}, "krvtool: unknown option --colour\n", "usage: krvtool ls IMAGE"},
      {{"ls"}, "krvtool: missing argument IMAGE\n", "usage: krvtool ls IMAGE"},
      {{"info", image, "extra"}, "krvtool: unexpected argument extra\n", "usage: krvtool info IMAGE"},
      {{"extract", image, "-d"}, "krvtool: option -d needs a value\n", "usage: krvtool extract"},
      {{"insert", image, "x", "--replace", "sometimes"}, "krvtool: --replace takes ask, newer, always or never\n",
       "usage: krvtool insert"},
      {{"allocate", image, "G1"}, "krvtool: BANK is a bank number", "usage: krvtool allocate"},
      {{"build", image, "list.lst"}, "krvtool: build needs -o OUT\n", "usage: krvtool build"},
  };
  for (const Case& c : cases) {
    const ToolResult result = Run(c.args);
    EXPECT_EQ(result.status, 2) << c.problem;
    EXPECT_EQ(result.err.rfind(c.problem, 0), 0u) << result.err;
    EXPECT_NE(result.err.find("\n" + std::string(c.hint)), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
  }
  EXPECT_EQ(Bytes(image), StandardImage().Build());
}

TEST_F(GeneralToolTest, FilesThatAreNoImageAreRefusedWithExitOne) {
  PcFile("notes.txt", std::string(20000, 'x'));
  Image("nodir.rom", ImageBuilder(1).NoDirectory());
  Image("old.rom", StandardImage().ImageDate(4, 9, 10));
  struct Case {
    const char* image;
    std::string message;
  };
  const Case cases[] = {
      {"missing.rom", "krvtool: missing.rom: cannot read: "},
      {"notes.txt", "krvtool: notes.txt: not a KRV image\n"},
      {"nodir.rom", "krvtool: nodir.rom: No directory found! (not an KRV image?)\n"
                    "krvtool: nodir.rom: no usable directory; \"krvtool new --kernel nodir.rom -o OUT\" makes an "
                    "empty image with its kernel\n"},
      // The document's image date gate, with the reason it does not give.
      {"old.rom", "krvtool: old.rom: Unexpected file format.\n"
                  "krvtool: old.rom: the image is dated 4-09-10, before 5-09-10, and is not opened\n"},
  };
  for (const Case& c : cases) {
    const ToolResult result = Run({"ls", c.image});
    EXPECT_EQ(result.status, 1) << c.image;
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
    EXPECT_EQ(result.out, "") << c.image;
  }
}
}  // namespace
