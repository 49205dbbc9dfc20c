// Texts that quote what came from outside (arguments, paths, replies, the environment, names of
// an image) show its control bytes as \xNN, one message a line, never raw on the terminal.
#include <cstdlib>

#include "ToolFixture.h"
#include "support/Platform.h"

namespace {
using ControlByteText = ToolTest;

TEST_F(ControlByteText, ArgumentsPathsAndRepliesAreShownNotObeyed) {
  const std::string image = Image("a.rom", StandardImage());
  PcFile("menu.com", "NEW MENU");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string shown;   // what must be in standard output and error together
  };
  std::vector<Case> cases = {
      {{"info", "no\x1B" "such.rom"}, "", "no\\x1Bsuch.rom"},
      {{"insert", image, "menu.com", "-n", "-o", "out\x07.rom"}, "", "would write out\\x07.rom"},
      {{"frob\x1B[2J"}, "", "unknown command frob\\x1B[2J"},
      {{"info", image, "extra\x1B"}, "", "unexpected argument extra\\x1B"},
      {{"ls", image, "extra\x1B"}, "", "no file extra\\x1B in the user area"},
      {{"insert", image, "menu.com", "--replace", "ask"}, "y\x1B[2J\n", "[y/N] y\\x1B[2J"},
  };
#if KRV_POSIX_FIXTURES
  // A file whose name holds control bytes: Windows allows none in a name.
  const std::string odd = "e\x1B[31m\nx.rom";
  Image(odd, StandardImage());
  cases.push_back({{"info", odd}, "", "e\\x1B[31m\\x0Ax.rom"});
#endif
  for (const Case& c : cases) {
    const ToolResult result = Run(c.args, c.input);
    const std::string text = result.out + result.err;
    EXPECT_EQ(text.find('\x1B'), std::string::npos) << c.args[0] << "\n" << text;
    EXPECT_EQ(text.find('\x07'), std::string::npos) << c.args[0] << "\n" << text;
    EXPECT_NE(text.find(c.shown), std::string::npos) << c.args[0] << "\n" << text;
  }
}

TEST_F(ControlByteText, ABadSourceDateEpochIsShownEscaped) {
  const std::string image = Image("a.rom", StandardImage());
  const TempDir io;
  const int status = ChildProcess::Start(ToolPath(), {"ls", image}, dir.Path(),
                                         {.output = io.File("out"), .error = io.File("err")},
                                         {{"SOURCE_DATE_EPOCH", "1\x1B[2J"}})
                         .Wait();
  const std::vector<std::uint8_t> out = ReadBytes(io.File("out")), err = ReadBytes(io.File("err"));
  const std::string text = std::string(out.begin(), out.end()) + std::string(err.begin(), err.end());
  EXPECT_NE(status, 0);
  // A raw ESC would drive the terminal; an escaped one is the four characters \x1B.
  EXPECT_EQ(text.find('\x1B'), std::string::npos) << text;
  EXPECT_NE(text.find("SOURCE_DATE_EPOCH=1\\x1B[2J is not a number"), std::string::npos) << text;
}
}  // namespace
