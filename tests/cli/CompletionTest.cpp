// The bash completion of krvtool, driven in bash as the shell drives it (COMP_WORDS and
// COMP_CWORD set, the function called, COMPREPLY read) against the built krvtool, in a folder
// with images, a PC file and a subfolder.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ToolFixture.h"
#include "support/Platform.h"

namespace {
struct CompletionCase {
  std::string words;      // the command line after "krvtool", the last word being completed
  std::string expected;   // the completions, sorted, joined by ","
};

class Completion : public ToolTest {
 protected:
  void SetUp() override {
#if !KRV_POSIX_FIXTURES
    GTEST_SKIP() << NeedsPosix("bash and its completion");
#endif
    Image("game.rom", ImageBuilder()
                          .File("MENU    COM", 10, 15)
                          .File("CONFIG  SYS", 10, 15)
                          .File("A B     TXT", 10, 15)
                          .File("KERN    SYS", 100, 0));
    Image("OTHER.ROM", ImageBuilder());
    PcFile("notes.txt", "text");
    std::filesystem::create_directory(dir.File("sub"));
  }

  // Every case in one bash run: each prints its completions, sorted, as one line.
  std::vector<std::string> Complete(const std::vector<CompletionCase>& cases) const {
    std::string script = "[ -f /usr/share/bash-completion/bash_completion ] && . /usr/share/bash-completion/bash_completion\n"
                         ". '" KRV_COMPLETION_SCRIPT "'\n"
                         "complete_line() {\n"
                         "  COMP_WORDS=('" KRV_TOOL_PATH "' \"$@\"); COMP_CWORD=$#; COMPREPLY=()\n"
                         "  _krvtool 2>/dev/null\n"
                         "  printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort | paste -sd, -\n"
                         "}\n";
    for (const CompletionCase& line : cases) script += "complete_line " + line.words + "\n";
    const TempDir io;   // the script and its output, apart from the folder being completed in
    const std::string command =
        "cd '" + dir.Path() + "' && bash '" + io.Write("complete.sh", script) + "' > '" + io.File("out") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream out(io.File("out"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(Completion, CompletesCommandsOptionsValuesImagesAndNames) {
  const std::vector<CompletionCase> cases = {
      {"e", "edit,extract"},
      {"help ret", "retarget"},
      {"--v", "--version"},
      {"insert game.rom --rep", "--replace"},
      {"csv game.rom --o", "--output"},
      // An option's value: the choices of the usage line, else by the kind of value.
      {"insert game.rom --replace ''", "always,ask,never,newer"},
      {"retarget game.rom --hardware ''", "1,2,3,4"},
      {"extract game.rom -d ''", "sub"},
      {"new --kernel ''", "OTHER.ROM,game.rom,sub"},
      // Arguments: images (.rom in any case) and folders, PC files, the names of the image.
      {"ls ''", "OTHER.ROM,game.rom,sub"},
      {"insert game.rom ''", "OTHER.ROM,game.rom,notes.txt,sub"},
      {"rm game.rom ''", "A\\ B\\ \\ \\ \\ \\ TXT,CONFIG.SYS,KERN.SYS,MENU.COM"},
      {"rm game.rom M", "MENU.COM"},
      {"extract -d sub game.rom MENU.COM C", "CONFIG.SYS"},
      {"extract -- game.rom C", "CONFIG.SYS"},
      {"allocate game.rom ''", "none"},
      {"rename game.rom C", "CONFIG.SYS"},
      {"rename game.rom MENU.COM ''", ""},
      {"attrib game.rom M", "MENU.COM"},
      {"cat game.rom M", "MENU.COM"},
      {"diff game.rom ''", "OTHER.ROM,game.rom,sub"},
      {"touch game.rom MENU.COM --from ''", "OTHER.ROM,game.rom,notes.txt,sub"},
      {"rm missing.rom ''", ""},
      // Several names and patterns: each further word is a name, and a pattern is left alone.
      {"ls game.rom M", "MENU.COM"},
      {"cat game.rom MENU.COM C", "CONFIG.SYS"},
      {"touch game.rom MENU.COM C", "CONFIG.SYS"},
      {"rm game.rom '*.C'", ""},
      {"extract game.rom 'M?'", ""},
      {"ls game.rom \\[M", ""},
  };
  const std::vector<std::string> lines = Complete(cases);
  ASSERT_EQ(lines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(lines[i], cases[i].expected) << "krvtool " << cases[i].words;
}

TEST_F(Completion, NamesWithControlBytesOrABackslashAreListedOnOneLineAndCompleteToThemselves) {
  const std::string lineFeed = std::string("A\nB") + "     COM", backslash = "A\\B     COM";
  Image("odd.rom", ImageBuilder().File(lineFeed, 10, 15).File(backslash, 20, 15).File("MENU    COM", 30, 15));

  const ToolResult names = Run({"ls", "--names", "odd.rom"});
  EXPECT_EQ(names.out, "A\\x0AB.COM\nA\\x5CB     COM\nMENU.COM\n");

  // Each completion, read back by the shell, names its file: cat prints the file's length.
  const std::string script = ". '" KRV_COMPLETION_SCRIPT "'\n"
                             "COMP_WORDS=('" KRV_TOOL_PATH "' cat odd.rom A); COMP_CWORD=3; COMPREPLY=()\n"
                             "_krvtool 2>/dev/null\n"
                             "for word in \"${COMPREPLY[@]}\"; do\n"
                             "  eval \"set -- $word\"\n"
                             "  '" KRV_TOOL_PATH "' cat odd.rom \"$1\" | wc -c\n"
                             "done | LC_ALL=C sort -n | paste -sd, -\n";
  const TempDir io;
  const std::string command =
      "cd '" + dir.Path() + "' && bash '" + io.Write("complete.sh", script) + "' > '" + io.File("out") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream out(io.File("out"));
  std::string line;
  std::getline(out, line);
  EXPECT_EQ(line, "10,20");
}

TEST_F(Completion, OffersEveryCommandOfTheHelp) {
  const std::vector<std::string> lines = Complete({{"''", ""}});
  ASSERT_EQ(lines.size(), 1u);
  std::vector<std::string> commands = HelpCommands();
  commands.push_back("help");
  std::sort(commands.begin(), commands.end());
  std::string expected;
  for (const std::string& command : commands) expected += (expected.empty() ? "" : ",") + command;
  EXPECT_EQ(lines[0], expected);
}
}  // namespace
