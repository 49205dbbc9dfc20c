// Standard output as krvtool treats it: never one of the command's own inputs, and a write to it
// that fails is a failure of the command.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ToolFixture.h"
#include "support/ChildProcess.h"
#include "support/Platform.h"

namespace {
class StandardOutput : public ToolTest {
 protected:
  // Runs krvtool with standard output on `output` (a file of the folder or a device), opened to
  // append to as ">>" opens it; standard input from `input` when given.
  ToolResult RunInto(const std::vector<std::string>& args, const std::string& output, const std::string& input = "") const {
    const TempDir io;
    const std::string outputPath = output.front() == '/' ? output : dir.File(output);
    ToolResult result;
    result.status = ChildProcess::Start(ToolPath(), args, dir.Path(),
                                        {.input = input.empty() ? "" : dir.File(input),
                                         .output = outputPath,
                                         .appendOutput = true,
                                         .error = io.File("stderr")})
                        .Wait();
    std::ifstream err(io.File("stderr"));
    std::ostringstream text;
    text << err.rdbuf();
    result.err = text.str();
    return result;
  }
};

TEST_F(StandardOutput, ThatIsAlsoAnInputIsRefusedAndTheInputStays) {
  const std::string image = Image("s.rom", StandardImage());
  Image("b.rom", ImageBuilder().File("OTHER   COM", 10, 15));
  PcFile("new.com", "NEW");
  struct Case {
    std::vector<std::string> args;
    std::string input = "";   // standard input, when the image is read from it
    int status = 1;
  };
  const Case cases[] = {
      {{"cat", image, "readme.txt", "-o", "-"}},
      {{"cat", image, "readme.txt"}},
      {{"ls", image}},
      {{"ls", "-"}, image},
      {{"info", image}},
      {{"check", image}},
      {{"csv", image}},
      {{"extract", image, "--all", "-d", "out"}},
      {{"insert", image, "new.com", "-o", "-"}},
      {{"insert", image, "new.com", "-n"}},
      {{"new", "--kernel", image, "-o", "-"}},
      {{"new", "--kernel", image, "-o", "new.rom", "-n"}},   // the dry run prints what it would write
      {{"diff", "b.rom", image}, "", 2},
  };
  const std::vector<std::uint8_t> before = Bytes(image);
  PcFile("a.lst", "new.com\n");
  const Case lists[] = {
      {{"build", image, "a.lst", "-o", "-"}},
      {{"build", image, "a.lst", "-o", "out.rom", "-n"}},
      {{"insert", image, "a.lst", "-n"}},   // a PC file the command reads
  };
  for (const Case& c : lists) {
    const ToolResult result = RunInto(c.args, "a.lst");
    EXPECT_EQ(result.status, 1) << c.args[0] << "\n" << result.err;
    EXPECT_NE(result.err.find("krvtool: standard output is also an input of this command\n"), std::string::npos)
        << result.err;
    EXPECT_EQ(Bytes("a.lst"), (std::vector<std::uint8_t>{'n', 'e', 'w', '.', 'c', 'o', 'm', '\n'})) << c.args[0];
  }
  // A list that the list includes and a PC file that a list names are inputs as much as the list.
  PcFile("top.lst", "#include a.lst\n");
  const std::pair<std::vector<std::string>, std::string> nested[] = {
      {{"build", image, "top.lst", "-o", "-"}, "a.lst"},
      {{"build", image, "top.lst", "-o", "out.rom", "-n"}, "a.lst"},
      {{"build", image, "a.lst", "-o", "-"}, "new.com"},
      {{"build", image, "top.lst", "-o", "out.rom", "-n"}, "new.com"},
  };
  for (const auto& [args, target] : nested) {
    const std::vector<std::uint8_t> kept = Bytes(target);
    const ToolResult result = RunInto(args, target);
    EXPECT_EQ(result.status, 1) << args[2] << " into " << target << "\n" << result.err;
    EXPECT_NE(result.err.find("krvtool: standard output is also an input of this command\n"), std::string::npos)
        << result.err;
    EXPECT_EQ(Bytes(target), kept) << args[2] << " into " << target;
  }
  for (const Case& c : cases) {
    const ToolResult result = RunInto(c.args, image, c.input);
    EXPECT_EQ(result.status, c.status) << c.args[0] << " " << c.args[1] << "\n" << result.err;
    EXPECT_NE(result.err.find("krvtool: standard output is also an input of this command\n"), std::string::npos)
        << c.args[0] << "\n" << result.err;
    EXPECT_EQ(Bytes(image), before) << c.args[0] << " " << c.args[1];
  }
  EXPECT_FALSE(Exists("out"));
  // Another file is written as asked.
  EXPECT_EQ(RunInto({"cat", image, "readme.txt"}, "log").status, 0);
  EXPECT_EQ(Bytes("log").size(), 300u);
}

TEST_F(StandardOutput, AFailedWriteFailsTheCommandWithItsTroubleStatus) {
#if !KRV_POSIX_FIXTURES
  GTEST_SKIP() << NeedsPosix("/dev/full");
#else
  const std::string image = Image("a.rom", StandardImage());
  Image("b.rom", ImageBuilder().File("OTHER   COM", 10, 15));
  PcFile("new.com", "NEW");
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"diff", image, "b.rom"}, 2},   // 1 would say "different"
      {{"diff", image, "b.rom", "--json"}, 2},
      {{"ls", image}, 1},
      {{"cat", image, "menu.com"}, 1},
      {{"--help"}, 1},
      {{"ls", "--help"}, 1},
      {{"--version"}, 1},
      // Output flushed by the command itself, and output larger than any buffer on the way.
      {{"csv", image}, 1},
      {{"csv", image, "-o", "-"}, 1},
      {{"insert", image, "new.com", "-o", "-"}, 1},
      {{"map", image, "-o", "-"}, 1},
  };
  for (const Case& c : cases) {
    const ToolResult result = RunInto(c.args, "/dev/full");
    EXPECT_EQ(result.status, c.status) << c.args[0] << "\n" << result.err;
    EXPECT_NE(result.err.find("krvtool: standard output: cannot write: No space left on device\n"), std::string::npos)
        << result.err;
  }
  // Two images that are the same print nothing: nothing failed.
  EXPECT_EQ(RunInto({"diff", image, image}, "/dev/full").status, 0);
#endif
}

TEST_F(StandardOutput, SyncRefusesAnOutputThatIsAFileOfItsFolder) {
  const std::string image = Image("a.rom", StandardImage());
  std::filesystem::create_directory(dir.File("sd"));
  PcFile("sd/MENU.COM", "NEWER MENU");
  const std::vector<std::uint8_t> before = Bytes("sd/MENU.COM");

  const ToolResult result = Run({"sync", image, "sd", "-o", "sd/MENU.COM"});

  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("sd/MENU.COM is also an input of this command"), std::string::npos) << result.err;
  EXPECT_EQ(Bytes("sd/MENU.COM"), before);
  // A file of the folder that the sync does not read may be the output.
  EXPECT_EQ(Run({"sync", image, "sd", "-o", "sd/NEW.ROM"}).status, 0);
  EXPECT_NE(Load("sd/NEW.ROM"), nullptr);
}
}  // namespace
