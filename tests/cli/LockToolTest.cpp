// One writer at a time: krvtool commands started together take turns on an image, and a
// command that cannot get its turn within --wait writes nothing.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "ToolFixture.h"
#include "support/ChildProcess.h"

namespace {
using LockToolTest = ToolTest;

// Another program's flock on a file, held until the object goes.
class HeldLock {
 public:
  HeldLock(const std::string& path, int operation) : m_fd(open(path.c_str(), O_RDONLY)) {
    EXPECT_EQ(flock(m_fd, operation | LOCK_NB), 0) << path;
  }
  ~HeldLock() { Release(); }
  void Release() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd;
};

TEST_F(LockToolTest, SixteenInsertsStartedTogetherAllLand) {
  const std::string image = Image("a.rom", StandardImage());
  constexpr int kCount = 16;
  std::vector<RunningTool> running;
  for (int i = 0; i < kCount; ++i) {
    const std::string name = "f" + std::to_string(i) + ".txt";
    PcFile(name, "file " + std::to_string(i));
    running.push_back(Start({"insert", image, name}));
  }
  for (RunningTool& tool : running) {
    const ToolResult result = Finish(tool);
    EXPECT_EQ(result.status, 0) << result.err;
  }
  const std::vector<std::string> names = Names(image);
  for (int i = 0; i < kCount; ++i) {
    const std::string name = i < 10 ? "F" + std::to_string(i) + "      TXT" : "F" + std::to_string(i) + "     TXT";
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
}

TEST_F(LockToolTest, ACommandThatCannotGetItsTurnWritesNothing) {
  const std::string image = Image("a.rom", StandardImage());
  const std::vector<std::uint8_t> before = Bytes(image);
  PcFile("x.txt", "X");
  struct Case {
    int heldAs;
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {LOCK_EX, {"insert", image, "x.txt", "--wait", "0"}, 1},
      {LOCK_EX, {"rm", image, "menu.com", "--wait=0.2"}, 1},
      {LOCK_EX, {"ls", image, "--wait", "0"}, 1},           // a reader never sees a half-finished change
      {LOCK_EX, {"info", image, "--wait", "0"}, 1},
      {LOCK_SH, {"insert", image, "x.txt", "--wait", "0"}, 1},
      {LOCK_SH, {"insert", image, "x.txt", "-o", "b.rom", "--wait", "0"}, 0},   // the image is only read
      {LOCK_SH, {"ls", image, "--wait", "0"}, 0},          // readers share
      {LOCK_SH, {"check", image, "--wait", "0"}, 0},
      {LOCK_SH, {"rename", image, "menu.com", "start.com", "--wait", "0"}, 1},
      {LOCK_SH, {"attrib", image, "menu.com", "--set", "p", "--wait", "0"}, 1},
      {LOCK_SH, {"touch", image, "menu.com", "--now", "--wait", "0"}, 1},
      {LOCK_EX, {"attrib", image, "menu.com", "--wait", "0"}, 1},   // printing the status reads
      {LOCK_SH, {"attrib", image, "menu.com", "--wait", "0"}, 0},
      {LOCK_EX, {"cat", image, "menu.com", "--wait", "0"}, 1},
      {LOCK_SH, {"cat", image, "menu.com", "--wait", "0"}, 0},
      {LOCK_SH, {"diff", image, image, "--wait", "0"}, 0},
  };
  for (const Case& c : cases) {
    const HeldLock held(dir.File(image), c.heldAs);
    const ToolResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << c.args[0] << " " << c.heldAs << "\n" << result.err;
    if (c.status != 0) {
      EXPECT_EQ(result.err, "krvtool: " + image + " is being changed by another program\n") << c.args[0];
    }
    EXPECT_EQ(Bytes(image), before) << c.args[0];
  }
}

TEST_F(LockToolTest, AWaitingCommandWorksOnTheFileThatReplacedTheLockedOne) {
  const std::string image = Image("a.rom", StandardImage());
  PcFile("x.txt", "X");
  HeldLock held(dir.File(image), LOCK_EX);
  RunningTool insert = Start({"insert", image, "x.txt", "--wait", "20"});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The holder saves as every program here does: a new file renamed over the old one.
  StandardImage().File("NEW     DAT", 10, 15).WriteTo(dir.File("new.tmp"));
  ASSERT_EQ(std::rename(dir.File("new.tmp").c_str(), dir.File(image).c_str()), 0);
  held.Release();

  const ToolResult result = Finish(insert);
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> names = Names(image);
  EXPECT_NE(std::find(names.begin(), names.end(), "NEW     DAT"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "X       TXT"), names.end());
}

TEST_F(LockToolTest, WaitTakesSecondsOnly) {
  const std::string image = Image("a.rom", StandardImage());
  for (const char* wait : {"-1", "soon", "", "1e9"}) {
    const ToolResult result = Run({"ls", image, "--wait", wait});
    EXPECT_EQ(result.status, 2) << wait;
    EXPECT_EQ(result.err.rfind("krvtool: --wait takes a number of seconds, 0 or more\n", 0), 0u) << result.err;
  }
}
}  // namespace

namespace {
// The lock's look at the image, its open and its flock are file operations like the read's: a
// disk that fails any of them fails the command with the system's reason, before it reads.
TEST_F(LockToolTest, AFailingDiskUnderTheImagesLockIsReportedWithItsReason) {
  const std::string image = Image("a.rom", StandardImage());
  struct Case {
    const char* failAt;
    const char* text;
  };
  for (const Case& c : {Case{"1", "a.rom: cannot read: Input/output error"},
                        Case{"2", "a.rom: cannot read: Input/output error"},
                        Case{"3", "a.rom: cannot lock: Input/output error"}}) {
    const TempDir io;
    const char* tool = std::getenv("KRVTOOL");
    const pid_t child = StartChild(tool ? tool : KRV_TOOL_PATH, {"ls", image}, dir.Path(),
                                   {.output = io.File("out"), .error = io.File("err")}, {{"KRV_FAULT_AT", c.failAt}});
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::vector<std::uint8_t> err = ReadBytes(io.File("err"));
    const std::string text(err.begin(), err.end());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.failAt << ": " << text;
    EXPECT_NE(text.find(std::string("krvtool: ") + c.text + "\n"), std::string::npos) << c.failAt << ": " << text;
  }
}
}  // namespace
