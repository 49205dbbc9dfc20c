// What krvtool writes, and where: an output that is also an input, targets that are not regular
// files, links planted in an extract folder, names that would drive the terminal.
#include "support/Platform.h"
#if KRV_POSIX_FIXTURES
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <sstream>

#include "ToolFixture.h"
#include "cli/CliHost.h"
#include "cli/ImageLocks.h"
#include "cli/Session.h"

namespace {
using OutputSafety = ToolTest;

TEST_F(OutputSafety, AnOutputThatIsAlsoAnInputIsRefusedBeforeAnythingIsRead) {
  const std::string image = Image("a.rom", StandardImage());
  Image("base.rom", StandardImage());
  Image("k.rom", StandardImage());
  PcFile("new.com", "NEW");
  PcFile("a.lst", "new.com\n");
  struct Case {
    std::vector<std::string> args;
    std::string output;   // the file that must stay as it was
  };
  std::vector<Case> cases = {
      {{"csv", image, "-o", image}, image},
      {{"insert", image, "new.com", "-o", "new.com"}, "new.com"},
      {{"build", "base.rom", "a.lst", "-o", "a.lst"}, "a.lst"},
      {{"kernel", image, "k.rom", "-o", "k.rom"}, "k.rom"},
  };
#if KRV_POSIX_FIXTURES
  std::filesystem::create_symlink("a.rom", dir.File("link.rom"));
  cases.push_back({{"csv", image, "-o", "link.rom"}, image});   // the same file through a link
#endif
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> before = Bytes(c.output);
    const ToolResult result = Run(c.args);
    EXPECT_EQ(result.status, 1) << c.args[0] << " -o " << c.args.back();
    EXPECT_NE(result.err.find(c.args.back() + " is also an input of this command"), std::string::npos) << result.err;
    EXPECT_EQ(Bytes(c.output), before) << c.args[0] << " -o " << c.args.back();
  }
  // Writing onto the image the command changes is changing it in place.
  EXPECT_EQ(Run({"insert", image, "new.com", "-o", image}).status, 0);
  EXPECT_NE(Load(image)->FindFile("NEW     COM"), nullptr);
}

TEST_F(OutputSafety, ATargetThatIsNotARegularFileIsRefusedAndStays) {
#if !KRV_POSIX_FIXTURES
  GTEST_SKIP() << NeedsPosix("a FIFO, a symbolic link and a device node");
#else
  const std::string image = Image("a.rom", StandardImage());
  PcFile("new.com", "NEW");
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("nowhere", dir.File("dangling"));
  std::vector<std::string> targets{"fifo", "dangling"};
  // A character device of our own, where the test may make one.
  if (::mknod(dir.File("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) targets.push_back("null");
  for (const std::string& target : targets) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"insert", image, "new.com", "-o", target}, {"csv", image, "-o", target}}) {
      const ToolResult result = Run(args);
      EXPECT_EQ(result.status, 1) << args[0] << " -o " << target;
      EXPECT_NE(result.err.find(target + " is not a regular file"), std::string::npos) << result.err;
      struct stat info {};
      ASSERT_EQ(::lstat(dir.File(target).c_str(), &info), 0) << target;
      EXPECT_FALSE(S_ISREG(info.st_mode)) << target << " was replaced by a file";
    }
  }
#endif
}

TEST_F(OutputSafety, ExtractNeverWritesThroughALinkInItsFolder) {
#if !KRV_POSIX_FIXTURES
  GTEST_SKIP() << NeedsPosix("a symbolic link");
#else
  const std::string image = Image("a.rom", StandardImage());
  std::filesystem::create_directories(dir.File("outside"));
  std::filesystem::create_directories(dir.File("out"));
  dir.Write("outside/victim", "KEEP");
  std::filesystem::create_symlink("../outside/victim", dir.File("out/MENU.COM"));

  const ToolResult result = Run({"extract", image, "menu.com", "-d", "out", "--force"});

  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("out/MENU.COM is a symbolic link"), std::string::npos) << result.err;
  EXPECT_EQ(Bytes("outside/victim"), (std::vector<std::uint8_t>{'K', 'E', 'E', 'P'}));
#endif
}

TEST_F(OutputSafety, ControlBytesOfNamesAreShownNotObeyed) {
  ImageBuilder builder;
  builder.File(std::string("\x1B[2J    ") + "C\x9B" + "M", 4);
  const std::string image = Image("a.rom", builder);

  const ToolResult result = Run({"ls", image});

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.find('\x1B'), std::string::npos);
  EXPECT_NE(result.out.find("\\x1B[2J"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("C\\x9BM"), std::string::npos) << result.out;
}

// A message names a path in its own letters, whose UTF-8 bytes may lie in 0x80-0x9F (本 is
// E6 9C AC), while a control written in UTF-8 is still shown, not obeyed.
TEST_F(OutputSafety, AMessageShowsAUnicodePathAsItIsAndAControlInItEscaped) {
  const struct {
    std::string path, shown;
  } cases[] = {
      {"日本-missing.rom", "日本-missing.rom: cannot read"},
      {"café-missing.rom", "café-missing.rom: cannot read"},
      {"x\xC2\x9B" "2J-missing.rom", "x\\xC2\\x9B2J-missing.rom: cannot read"},
      {"y\x9B" "2J-missing.rom", "y\\x9B2J-missing.rom: cannot read"},
  };
  for (const auto& c : cases) {
#if !KRV_POSIX_FIXTURES
    // A Windows name is UTF-16: a byte that is no UTF-8 cannot be passed.
    if (c.path[0] == 'y') continue;
#endif
    const ToolResult result = Run({"ls", c.path});
    EXPECT_EQ(result.status, 1) << c.shown;
    EXPECT_NE(result.err.find(c.shown), std::string::npos) << result.err;
  }
}

TEST_F(OutputSafety, AnImageThatWouldNotReadBackIsNotWritten) {
  const std::string image = Image("a.rom", StandardImage());
  const std::vector<std::uint8_t> before = Bytes(image);
  // A 64 KB kernel that begins with "KRV": forward, yet 64 KB is what every reader takes as type 0.
  // Its kernel markers stand where a 64 KB image has banks 0 and 3.
  std::string kernel = "KRV" + std::string(65536 - 3, '\0');
  kernel.replace(7 * 8192 + 4000, 11, "KORVAN  DOS");
  kernel.replace(4 * 8192 + 100, 3, "KrV");
  PcFile("k64.rom", kernel);
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const Case cases[] = {
      {{"new", "--kernel", "k64.rom", "-o", "new.rom"}, "would be read as layout type 0, not 1"},
      {{"retarget", image, "--hardware", "2", "--size", "128", "--kernel", "k64.rom", "-o", "new.rom"}, "read back"},
      {{"kernel", image, image, "--last-bank", "3", "-o", "new.rom"},
       "a file of 32768 bytes would be read as an image of 131072 bytes, not 32768"},
  };
  for (const Case& c : cases) {
    const ToolResult result = Run(c.args);
    EXPECT_EQ(result.status, 1) << c.args[0] << "\n" << result.err;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.args[0] << "\n" << result.err;
    EXPECT_FALSE(Exists("new.rom")) << c.args[0];
  }
  EXPECT_EQ(Bytes(image), before);
}

TEST_F(OutputSafety, AFifoWithoutAWriterOrADeviceIsNeverWaitedForAndSaysWhy) {
#if !KRV_POSIX_FIXTURES
  GTEST_SKIP() << NeedsPosix("a FIFO and /dev/zero");
#else
  const std::string image = Image("a.rom", StandardImage());
  const std::vector<std::uint8_t> before = Bytes(image);
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{"insert", image, "fifo"}, "krvtool: fifo: nothing to read\n"},
      {{"ls", "fifo"}, "krvtool: fifo: nothing to read\n"},
      {{"edit", image, "menu.com", "--from", "fifo"}, "krvtool: fifo: nothing to read\n"},
      {{"insert", image, "/dev/zero"}, "krvtool: /dev/zero is not a regular file\n"},
      {{"check", "/dev/zero"}, "krvtool: /dev/zero is not a regular file\n"},
  };
  for (const Case& c : cases) {
    const ToolResult result = Run(c.args);
    EXPECT_EQ(result.status, 1) << c.args[0] << " " << c.args.back();
    EXPECT_NE(result.err.find(c.line), std::string::npos) << result.err;
  }
  EXPECT_EQ(Bytes(image), before);
#endif
}

TEST_F(OutputSafety, AnEmptyNameIsRefused) {
  const std::string image = Image("a.rom", StandardImage());
  const std::vector<std::uint8_t> before = Bytes(image);
  PcFile("new.com", "NEW");

  const ToolResult result = Run({"insert", image, "new.com", "--as", ""});

  EXPECT_NE(result.status, 0);
  EXPECT_EQ(Bytes(image), before);
}

// -o OUT is resolved when the command begins and written there; a link at OUT moved to another
// file afterwards must not let the comparison with the inputs look at that other file instead.
TEST_F(OutputSafety, TheOutputIsComparedWithTheInputsAsItWasResolved) {
#if !KRV_POSIX_FIXTURES
  GTEST_SKIP() << NeedsPosix("symbolic links and a FIFO");
#else
  const std::string input = dir.File(Image("a.rom", StandardImage()));
  const std::string other = dir.File(Image("b.rom", StandardImage()));
  const std::string link = dir.File("moved.rom");
  std::filesystem::create_symlink(input, link);
  ResolveOutputOnce(link);
  std::filesystem::remove(link);
  std::filesystem::create_symlink(other, link);
  ASSERT_EQ(ResolvedOutput(link), input);

  std::ostringstream err;
  std::istringstream in;
  CliHost host(err, in);
  EXPECT_TRUE(OutputIsInput(host, link, {input}));
  EXPECT_FALSE(OutputIsInput(host, link, {other}));
  // A pipe cannot be written back: an OUT that led to it when resolved is refused as the pipe.
  const std::string pipe = dir.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string pipeLink = dir.File("to-pipe");
  std::filesystem::create_symlink(pipe, pipeLink);
  ResolveOutputOnce(pipeLink);
  std::filesystem::remove(pipeLink);
  std::filesystem::create_symlink(other, pipeLink);
  ImageLocks locks(host, ParsedArgs{});
  EXPECT_THROW(locks.ForChange(pipe, pipeLink, false), UsageError);
#endif
}
}  // namespace
