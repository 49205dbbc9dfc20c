// How a command line is read: value switches, the image name, and when the image is opened.
#include <gtest/gtest.h>

#include "BatchFixture.h"
#include "batch/CmdLine.h"

namespace {
using Command = CKRVCmdLine::Command;

struct ParseCase {
  std::string line;
  Command command;
  std::string fileName, listFile, outputFile;
  std::vector<std::string> otherSwitches;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, GivesCommandAndFields) {
  const ParseCase& c = GetParam();
  CKRVCmdLine cmdLine;
  cmdLine.ParseArguments(SplitArgs(c.line));
  EXPECT_EQ(cmdLine.m_nShellCommand, c.command);
  EXPECT_EQ(cmdLine.m_strFileName, c.fileName);
  EXPECT_EQ(cmdLine.m_strListFile, c.listFile);
  EXPECT_EQ(cmdLine.m_strOutputFile, c.outputFile);
  EXPECT_EQ(cmdLine.m_otherSwitches, c.otherSwitches);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineParse,
    ::testing::Values(
        // A line that ends in a value switch or its value keeps the new image.
        ParseCase{"base.rom /I a.lst /O out.rom", Command::FileNew, "base.rom", "a.lst", "out.rom", {}},
        ParseCase{"base.rom /I a.lst", Command::FileNew, "base.rom", "a.lst", "", {}},
        ParseCase{"base.rom /I", Command::FileNew, "base.rom", "", "", {}},
        ParseCase{"/I a.lst /O out.rom base.rom", Command::FileOpen, "base.rom", "a.lst", "out.rom", {}},
        ParseCase{"base.rom /I a.lst /O out.rom /X", Command::FileOpen, "base.rom", "a.lst", "out.rom", {"X"}},
        // A switch cuts off a value still expected.
        ParseCase{"base.rom /I /O out.rom /X", Command::FileOpen, "base.rom", "", "out.rom", {"X"}},
        // Only the first letter counts, in either case, after "/" or "-".
        ParseCase{"/Input a.lst base.rom", Command::FileOpen, "base.rom", "a.lst", "", {}},
        ParseCase{"-i a.lst -output out.rom base.rom", Command::FileOpen, "base.rom", "a.lst", "out.rom", {}},
        // /K swallows its value, so it never becomes the image.
        ParseCase{"/K kernel.rom base.rom", Command::FileOpen, "base.rom", "", "", {}},
        ParseCase{"/I a.lst /I b.lst /O x.rom /O y.rom base.rom", Command::FileOpen, "base.rom", "b.lst", "y.rom", {}},
        ParseCase{"first.rom second.rom", Command::FileOpen, "first.rom", "", "", {}},
        ParseCase{"/x", Command::FileNew, "", "", "", {"x"}},
        ParseCase{"base.rom /print", Command::FileOpen, "base.rom", "", "", {"print"}},
        ParseCase{"", Command::FileNew, "", "", "", {}},
        // An absolute path is a path, not a switch: only a lone "/" prefix starts a switch.
        ParseCase{"/I /tmp/a.lst /home/u/base.rom", Command::FileOpen, "/home/u/base.rom", "/tmp/a.lst", "", {}}));

struct RecentCase {
  std::string line;
  bool recentExists;
  std::string recentEntry;
  Command command;
  std::string fileName;
};

void PrintTo(const RecentCase& c, std::ostream* os) { *os << '"' << c.line << "\" recent " << c.recentEntry; }

class MostRecentFile : public BatchTest, public ::testing::WithParamInterface<RecentCase> {};

TEST_P(MostRecentFile, StandsInForAMissingImageName) {
  const RecentCase& c = GetParam();
  if (c.recentExists) ImageBuilder().WriteTo(dir.File("last.rom"));
  CKRVCmdLine cmdLine;
  cmdLine.ParseArguments(SplitArgs(c.line));
  ApplyMostRecentFile(cmdLine, c.recentEntry.empty() ? std::nullopt : std::optional<std::string>(c.recentEntry));
  EXPECT_EQ(cmdLine.m_nShellCommand, c.command);
  EXPECT_EQ(cmdLine.m_strFileName, c.fileName);
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, MostRecentFile,
    ::testing::Values(RecentCase{"", true, "last.rom", Command::FileOpen, "last.rom"},
                      RecentCase{"/I a.lst", true, "last.rom", Command::FileOpen, "last.rom"},
                      RecentCase{"", false, "last.rom", Command::FileNew, ""},
                      RecentCase{"", true, "", Command::FileNew, ""},
                      // A named image wins, even one that the line leaves unopened.
                      RecentCase{"base.rom /I a.lst", true, "last.rom", Command::FileNew, "base.rom"}));
}  // namespace

namespace {
TEST(CommandLineInformation, AnswersHelpAndVersionAloneAndNothingElse) {
  EXPECT_EQ(CommandLineInformation({"--version"}), std::string("KRV Imager ") + KRV_VERSION + "\n");
  const auto text = CommandLineInformation({"--help"});
  ASSERT_TRUE(text);
  EXPECT_EQ(text->rfind("usage: krvimage [IMAGE]\n", 0), 0u) << *text;
  // Anything else is a start-up as before: -h and /help are switches, and "--help" among other
  // arguments is one too.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"base.rom"}, {"-h"}, {"/help"}, {"-version"}, {"--help", "base.rom"}, {"base.rom", "--version"}}) {
    EXPECT_EQ(CommandLineInformation(args), std::nullopt) << args.size();
  }
}
}  // namespace
