// Texts that quote what came from outside (arguments, paths, replies, the environment, names of
// an image) show its control bytes as \xNN, one message a line, never raw on the terminal.
#include <cstdlib>

#include "ToolFixture.h"

namespace {
using ControlByteText = ToolTest;

TEST_F(ControlByteText, ArgumentsPathsAndRepliesAreShownNotObeyed) {
  const std::string image = Image("a.rom", StandardImage());
  const std::string odd = "e\x1B[31m\nx.rom";
  Image(odd, StandardImage());
  PcFile("menu.com", "NEW MENU");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string shown;   // what must be in standard output and error together
  };
  const Case cases[] = {
      {{"info", odd}, "", "e\\x1B[31m\\x0Ax.rom"},
      {{"info", "no\x1B" "such.rom"}, "", "no\\x1Bsuch.rom"},
      {{"insert", image, "menu.com", "-n", "-o", "out\x07.rom"}, "", "would write out\\x07.rom"},
      {{"frob\x1B[2J"}, "", "unknown command frob\\x1B[2J"},
      {{"info", image, "extra\x1B"}, "", "unexpected argument extra\\x1B"},
      {{"ls", image, "extra\x1B"}, "", "no file extra\\x1B in the user area"},
      {{"insert", image, "menu.com", "--replace", "ask"}, "y\x1B[2J\n", "[y/N] y\\x1B[2J"},
  };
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
  const char* override = std::getenv("KRVTOOL");
  const std::string tool = override ? override : KRV_TOOL_PATH;
  const std::string command = "cd '" + dir.Path() + "' && SOURCE_DATE_EPOCH=$(printf '1\\033[2J') '" + tool +
                              "' ls a.rom 2>&1 | od -c | grep -q 033";
  // od shows a raw ESC as 033; an escaped one is the four characters \x1B.
  EXPECT_NE(std::system(command.c_str()), 0);   // grep found no raw ESC
  const std::string shown = "cd '" + dir.Path() + "' && SOURCE_DATE_EPOCH=$(printf '1\\033[2J') '" + tool +
                            "' ls a.rom 2>&1 | grep -qF 'SOURCE_DATE_EPOCH=1\\x1B[2J is not a number'";
  EXPECT_EQ(std::system(shown.c_str()), 0);
}
}  // namespace
