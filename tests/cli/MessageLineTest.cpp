// krvtool's messages: each one line, "krvtool: " then the image or file it is about, then what
// happened and the system's reason.
#include "support/Platform.h"
#if KRV_POSIX_FIXTURES
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ToolFixture.h"
#include "support/ChildProcess.h"

namespace {
using MessageLine = ToolTest;

TEST_F(MessageLine, EachFailureNamesItsFileAndTheReasonOnOneLine) {
  const std::string image = Image("a.rom", StandardImage());
  PcFile("a.lst", "hello.txt\n");
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{"cat", image, "nosuch.txt"}, "krvtool: a.rom: no file nosuch.txt\n"},
      {{"cat", image}, "krvtool: missing argument NAME\n"},
      {{"rename", image, "menu.com"}, "krvtool: missing argument NEWNAME\n"},
      {{"build", image, "a.lst", "-o", "out.rom"},
       "krvtool: hello.txt: cannot read: No such file or directory (an entry of a.lst): not inserted\n"},
      {{"ls", "none.rom"}, "krvtool: none.rom: cannot read: No such file or directory\n"},
      {{"rm", image, "config.sys"}, "krvtool: a.rom: \"CONFIG  SYS\" not removed: This file cannot be removed !\n"},
  };
  for (const Case& c : cases) {
    const ToolResult result = Run(c.args);
    EXPECT_NE(result.status, 0) << c.args[0];
    EXPECT_EQ(result.err.substr(0, c.line.size()), c.line) << c.args[0] << "\n" << result.err;
  }
}

TEST_F(MessageLine, ASaveThatItsFolderRefusesSaysItIsTheFolder) {
#if !KRV_POSIX_FIXTURES
  GTEST_SKIP() << NeedsPosix("a folder's permission bits and another user");
#else
  // The image may be written, its folder may not: the save, which makes its new file beside
  // the image, is refused for the folder. As root the folder refuses nothing, so the run is
  // made as nobody.
  const bool root = ::geteuid() == 0;
  if (root && ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to run as another user";
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  std::filesystem::create_directory(dir.File("ro"));
  const std::string image = Image("ro/d.rom", StandardImage());
  if (root) {
    ASSERT_EQ(::chown(dir.File(image).c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(dir.File("ro").c_str(), 0555), 0);
  const std::vector<std::uint8_t> before = Bytes(image);

  std::vector<std::string> args{"touch", image, "menu.com", "--now"};
  std::string program = ToolPath();
  if (root) {
    args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
    program = "/usr/bin/setpriv";
  }
  const TempDir io;
  const int status = ChildProcess::Start(program, args, dir.Path(), {.error = io.File("stderr")}).Wait();
  std::ifstream in(io.File("stderr"));
  std::ostringstream err;
  err << in.rdbuf();
  ::chmod(dir.File("ro").c_str(), 0755);

  EXPECT_EQ(status, 1) << err.str();
  EXPECT_EQ(err.str(),
            "krvtool: ro/d.rom: cannot save: its folder ro is not writable: Permission denied\n"
            "krvtool: nothing written\n");
  EXPECT_EQ(Bytes(image), before);
#endif
}
}  // namespace
