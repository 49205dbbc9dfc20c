// Inputs and outputs that are streams: an image, a PC file or a list down a pipe, "-o -" to
// standard output, one use of standard input per command, and "./-" for a file named "-".
#include "support/Platform.h"
#if KRV_POSIX_FIXTURES
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdlib>
#include <thread>

#include "ToolFixture.h"
#include "support/ChildProcess.h"

namespace {
using StreamToolTest = ToolTest;

// Copies the bytes one for one, zeros included, because RunPiped takes its input as a string.
std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The match is exact, so callers give the padded directory form: x.txt is looked for as "X
// TXT".
bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(StreamToolTest, AnImageComesDownAPipe) {
  const std::string image = Text(StandardImage().Build());
  std::vector<std::string> paths{"-"};
  if (KRV_POSIX_FIXTURES) paths.push_back("/dev/stdin");   // Windows has no name for standard input
  for (const std::string& path : paths) {
    const ToolResult ls = RunPiped({"ls", path}, image);
    EXPECT_EQ(ls.status, 0) << path << "\n" << ls.err;
    EXPECT_NE(ls.out.find("MENU     COM"), std::string::npos) << ls.out;
  }
  PcFile("x.txt", "X");
  const ToolResult insert = RunPiped({"insert", "-", "x.txt", "-o", "out.rom"}, image);
  EXPECT_EQ(insert.status, 0) << insert.err;
  EXPECT_TRUE(Has(Names("out.rom"), "X       TXT"));
  EXPECT_FALSE(Exists("-"));

  // Larger than any image: refused after a bounded read, not read to its end.
  const ToolResult huge = RunPiped({"ls", "-"}, image + std::string(255 * kBankSize, 'x'));
  EXPECT_EQ(huge.status, 1) << huge.err;
}

TEST_F(StreamToolTest, APcFileOrAListComesFromStandardInput) {
  const std::string image = Image("a.rom", StandardImage());
  const ToolResult note = RunPiped({"insert", image, "-", "--as", "note.txt"}, "hello");
  EXPECT_EQ(note.status, 0) << note.err;
  const auto car = Load(image);
  ASSERT_NE(car->FindFile("NOTE    TXT"), nullptr);
  EXPECT_EQ(car->FindFile("NOTE    TXT")->size, 5u);

  const std::vector<std::uint8_t> before = Bytes(image);
  const ToolResult tooLarge = RunPiped({"insert", image, "-", "--as", "big.dat"}, std::string(kBankBody + 1, 'b'));
  EXPECT_EQ(tooLarge.status, 1);
  EXPECT_NE(tooLarge.err.find("krvtool: a.rom: File BIG     DAT is too large !\n"), std::string::npos) << tooLarge.err;
  EXPECT_EQ(Bytes(image), before);

  PcFile("x.txt", "X");
  const ToolResult build = RunPiped({"build", image, "-", "-o", "built.rom"}, "x.txt\n");
  EXPECT_EQ(build.status, 0) << build.err;
  EXPECT_TRUE(Has(Names("built.rom"), "X       TXT"));
}

TEST_F(StreamToolTest, TheKernelsImageComesDownAPipe) {
  const std::string image = Image("a.rom", StandardImage());
  const std::string kernel = Text(StandardImage().Build());
  const ToolResult update = RunPiped({"kernel", image, "-"}, kernel);
  EXPECT_EQ(update.status, 0) << update.err;
  // Both ends are streams here, so made.out is the image itself. Saving it to a file lets a second
  // run check it.
  const ToolResult made = RunPiped({"new", "--kernel", "-", "-o", "-"}, kernel);
  EXPECT_EQ(made.status, 0) << made.err;
  dir.Write("new.rom", made.out);
  EXPECT_EQ(Run({"check", "new.rom"}).status, 0);
}

TEST_F(StreamToolTest, DashOWritesToStandardOutput) {
  const std::string image = Image("a.rom", StandardImage());
  const std::vector<std::uint8_t> before = Bytes(image);
  const ToolResult csv = Run({"csv", image, "-o", "-"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  // Without -o the csv command already writes to standard output, so "-o -" must give the same
  // text.
  EXPECT_EQ(csv.out, Run({"csv", image}).out);
  EXPECT_FALSE(Exists("-"));

  PcFile("x.txt", "X");
  const ToolResult insert = Run({"insert", image, "x.txt", "-o", "-"});
  EXPECT_EQ(insert.status, 0) << insert.err;
  dir.Write("piped.rom", insert.out);
  EXPECT_TRUE(Has(Names("piped.rom"), "X       TXT"));
  EXPECT_EQ(Bytes(image), before);
  EXPECT_FALSE(Exists("-"));
}

TEST_F(StreamToolTest, StandardInputFeedsOneThingAndAStreamIsNeverWrittenBack) {
  const std::string image = Image("a.rom", StandardImage());
  struct Case {
    std::vector<std::string> args;
    const char* problem;
  };
  const Case cases[] = {
      {{"insert", "-", "-", "--as", "n.txt", "-o", "out.rom"},
       "krvtool: standard input can give one thing only, not both the image and a PC file\n"},
      {{"insert", image, "-", "--as", "n.txt", "--replace", "ask"},
       "krvtool: standard input can give one thing only, not both a PC file and the answers of --replace ask\n"},
      {{"build", "-", "-", "-o", "out.rom"},
       "krvtool: standard input can give one thing only, not both the base image and the list\n"},
      {{"edit", "-", "readme.txt", "-o", "out.rom"},
       "krvtool: standard input can give one thing only, not both the image and the new text\n"},
      {{"insert", image, "-"}, "krvtool: a PC file from standard input needs --as NAME\n"},
      {{"insert", image, "/dev/stdin"}, "krvtool: a PC file from a pipe needs --as NAME\n"},
      {{"rm", "-", "menu.com"}, "krvtool: an image read from standard input needs -o OUT\n"},
      {{"insert", "/dev/stdin", "x.txt", "-o", "/dev/stdin"}, "krvtool: an image read from standard input needs -o OUT\n"},
  };
  for (const Case& c : cases) {
    // Windows has no name for standard input: only "-" is it there.
    if (!KRV_POSIX_FIXTURES && std::find(c.args.begin(), c.args.end(), "/dev/stdin") != c.args.end()) continue;
    const ToolResult result = RunPiped(c.args, Text(Bytes(image)));
    EXPECT_EQ(result.status, 2) << c.problem;
    EXPECT_EQ(result.err.rfind(c.problem, 0), 0u) << result.err;
  }
}

TEST_F(StreamToolTest, AFileNamedDashIsReachedAsDotSlashDash) {
  Image("-", StandardImage());
  const ToolResult ls = Run({"ls", "./-"});
  EXPECT_EQ(ls.status, 0) << ls.err;
  EXPECT_NE(ls.out.find("MENU     COM"), std::string::npos) << ls.out;
}
#if KRV_POSIX_FIXTURES
// A pseudo-terminal, as an interactive shell gives krvtool: the side the user types into and
// the name of the side the program gets.
struct Terminal {
  int user = -1;
  std::string name;
  Terminal() {
    user = posix_openpt(O_RDWR | O_NOCTTY);
    if (user >= 0 && grantpt(user) == 0 && unlockpt(user) == 0) name = ptsname(user);
  }
  ~Terminal() {
    if (user >= 0) close(user);
  }
  // What the user types; Ctrl+D at the start of a line ends the input.
  void Type(const std::string& keys) const { EXPECT_EQ(write(user, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
};
#endif

TEST_F(StreamToolTest, AStandardInputAtATerminalIsReadToItsEndLikeAPipe) {
#if !KRV_POSIX_FIXTURES
  GTEST_SKIP() << NeedsPosix("a pseudo-terminal");
#else
  const std::string image = Image("a.rom", StandardImage());
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {{"edit", image, "readme.txt", "-o", "edited.rom"}, 0,
       "krvtool: reading the new text from standard input; end it with Ctrl+D\n"},
      {{"insert", image, "-", "--as", "typed.txt", "-o", "typed.rom"}, 0,
       "krvtool: reading the PC file from standard input; end it with Ctrl+D\n"},
      {{"ls", "-"}, 1, "krvtool: -: not a KRV image\n"},   // read, and found to be no image
  };
  for (const Case& c : cases) {
    const Terminal terminal;
    ASSERT_FALSE(terminal.name.empty());
    // Held open by the test too, so that the terminal is there before the program opens it.
    const int typing = open(terminal.name.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(typing, 0);
    RunningTool running = StartReading(c.args, terminal.name);
    terminal.Type("LINE ONE\nLINE TWO\n\x04");
    const ToolResult result = Finish(running);
    close(typing);
    EXPECT_EQ(result.status, c.status) << c.args[0] << "\n" << result.err;
    EXPECT_EQ(result.err, c.err) << c.args[0];
  }
  EXPECT_EQ(Text(Load("edited.rom")->FindFile("README  TXT")->data), "LINE ONE\x9BLINE TWO\x9B");
  EXPECT_EQ(Text(Load("typed.rom")->FindFile("TYPED   TXT")->data), "LINE ONE\nLINE TWO\n");
#endif
}

TEST_F(StreamToolTest, AnImageIsNotWrittenToATerminal) {
#if !KRV_POSIX_FIXTURES
  GTEST_SKIP() << NeedsPosix("a pseudo-terminal");
#else
  const std::string image = Image("a.rom", StandardImage());
  PcFile("x.txt", "X");
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"insert", image, "x.txt", "-o", "-"}, 2},
      {{"new", "--kernel", image, "-o", "-"}, 2},
      {{"insert", image, "x.txt", "-o", "-", "-n"}, 0},   // only the description reaches the terminal
      {{"cat", image, "readme.txt", "-o", "-"}, 0},       // a file of the image, as cat prints it anyway
      {{"csv", image, "-o", "-"}, 0},
      {{"map", image, "-o", "-"}, 2},   // a PNG picture is no text either
  };
  for (const Case& c : cases) {
    const Terminal terminal;
    ASSERT_FALSE(terminal.name.empty());
    const TempDir io;
    // Whatever reaches the terminal is read off it, as the terminal would show it, so that a
    // program that writes an image there ends instead of filling the terminal's buffer.
    std::atomic<bool> done{false};
    std::thread shown([&] {
      char bytes[4096];
      pollfd ready{terminal.user, POLLIN, 0};
      while (!done) {
        if (poll(&ready, 1, 50) > 0 && read(terminal.user, bytes, sizeof bytes) <= 0) break;
      }
    });
    ChildProcess child = ChildProcess::Start(ToolPath(), c.args, dir.Path(), {.output = terminal.name, .error = io.File("stderr")});
    const int status = child.Wait();
    done = true;
    shown.join();
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(status, c.status) << c.args[0] << " " << c.args.back();
    if (c.status == 2) {
      const std::vector<std::uint8_t> err = ReadBytes(io.File("stderr"));
      EXPECT_EQ(std::string(err.begin(), err.end())
                    .rfind("krvtool: standard output is a terminal: the " + std::string(c.args[0] == "map" ? "picture" : "image") +
                           " is not written to it", 0),
                0u);
    }
  }
  EXPECT_EQ(Bytes(image), StandardImage().Build());
#endif
}
}  // namespace

namespace {
// "-" is standard input whatever the folder holds: a file named "-" is neither locked nor read.
TEST_F(StreamToolTest, DashIsStandardInputEvenBesideAFileNamedDash) {
  Image("-", ImageBuilder().File("DECOY   TXT", 10, 15));
  const std::string image = Text(StandardImage().Build());
  const ToolResult ls = RunPiped({"ls", "-"}, image);
  EXPECT_EQ(ls.status, 0) << ls.err;
  EXPECT_NE(ls.out.find("MENU     COM"), std::string::npos) << ls.out;
  EXPECT_EQ(ls.out.find("DECOY"), std::string::npos) << ls.out;
  const ToolResult csv = RunPiped({"csv", "-"}, image);
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_NE(csv.out.find("MENU"), std::string::npos) << csv.out;
  EXPECT_EQ(csv.out.find("DECOY"), std::string::npos) << csv.out;
  // Named as "-" too, also when standard input is a file: never as the file "-" of the folder.
  const std::string other = Image("b.rom", StandardImage());
  const std::pair<std::vector<std::string>, std::string> named[] = {
      {{"info", "-"}, "ROM file:                      -\n"},
      {{"info", "-", "--json"}, "{\"image\":\"-\","},
      {{"check", "-", "--json"}, "{\"image\":\"-\","},
      {{"diff", "-", other, "--json"}, "{\"image1\":\"-\","},
  };
  for (const auto& [args, text] : named) {
    const ToolResult result = Run(args, image);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(text), std::string::npos) << args[0] << ": " << result.out;
  }
}
}  // namespace
