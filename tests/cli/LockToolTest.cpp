// One writer at a time: krvtool commands started together take turns on an image, and a
// command that cannot get its turn within --wait writes nothing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "ToolFixture.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "support/ChildProcess.h"
#include "support/OtherProgramsLock.h"
#include "support/Platform.h"

namespace {
using LockToolTest = ToolTest;
constexpr OtherProgramsLock::Mode kExclusive = OtherProgramsLock::Mode::Exclusive;
constexpr OtherProgramsLock::Mode kShared = OtherProgramsLock::Mode::Shared;

TEST_F(LockToolTest, SixteenInsertsStartedTogetherAllLand) {
  // A save that cannot replace the image while its lock is held closes the lock first; a command
  // waiting for it may then lock the old image, and refuses once it finds the name replaced.
  if (RunningOnWine()) GTEST_SKIP() << WineLacks("has no rename with POSIX semantics, which keeps the lock through the save");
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
    OtherProgramsLock::Mode heldAs;
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {kExclusive, {"insert", image, "x.txt", "--wait", "0"}, 1},
      {kExclusive, {"rm", image, "menu.com", "--wait=0.2"}, 1},
      {kExclusive, {"ls", image, "--wait", "0"}, 1},           // a reader never sees a half-finished change
      {kExclusive, {"info", image, "--wait", "0"}, 1},
      {kShared, {"insert", image, "x.txt", "--wait", "0"}, 1},
      {kShared, {"insert", image, "x.txt", "-o", "b.rom", "--wait", "0"}, 0},   // the image is only read
      {kShared, {"ls", image, "--wait", "0"}, 0},          // readers share
      {kShared, {"check", image, "--wait", "0"}, 0},
      {kShared, {"rename", image, "menu.com", "start.com", "--wait", "0"}, 1},
      {kShared, {"attrib", image, "menu.com", "--set", "p", "--wait", "0"}, 1},
      {kShared, {"touch", image, "menu.com", "--now", "--wait", "0"}, 1},
      {kExclusive, {"attrib", image, "menu.com", "--wait", "0"}, 1},   // printing the status reads
      {kShared, {"attrib", image, "menu.com", "--wait", "0"}, 0},
      {kExclusive, {"cat", image, "menu.com", "--wait", "0"}, 1},
      {kShared, {"cat", image, "menu.com", "--wait", "0"}, 0},
      {kShared, {"diff", image, image, "--wait", "0"}, 0},
  };
  for (const Case& c : cases) {
    const OtherProgramsLock held(dir.File(image), c.heldAs);
    ASSERT_TRUE(held.Held());
    const ToolResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << c.args[0] << " " << (c.heldAs == kExclusive ? "exclusive" : "shared") << "\n"
                                       << result.err;
    if (c.status != 0) {
      EXPECT_EQ(result.err, "krvtool: " + image + " is being changed by another program\n") << c.args[0];
    }
    EXPECT_EQ(Bytes(image), before) << c.args[0];
  }
}

TEST_F(LockToolTest, AWaitingCommandWorksOnTheFileThatReplacedTheLockedOne) {
  if (RunningOnWine()) GTEST_SKIP() << WineLacks("does not rename a file over one that another handle holds open");
  const std::string image = Image("a.rom", StandardImage());
  PcFile("x.txt", "X");
  OtherProgramsLock held(dir.File(image), kExclusive);
  ASSERT_TRUE(held.Held());
  RunningTool insert = Start({"insert", image, "x.txt", "--wait", "20"});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The holder saves as every program here does: a new file renamed over the old one.
  StandardImage().File("NEW     DAT", 10, 15).WriteTo(dir.File("new.tmp"));
  std::filesystem::rename(files::PathOf(dir.File("new.tmp")), files::PathOf(dir.File(image)));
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
    const int status = ChildProcess::Start(ToolPath(), {"ls", image}, dir.Path(),
                                           {.output = io.File("out"), .error = io.File("err")}, {{"KRV_FAULT_AT", c.failAt}})
                           .Wait();
    const std::vector<std::uint8_t> err = ReadBytes(io.File("err"));
    const std::string text(err.begin(), err.end());
    EXPECT_EQ(status, 1) << c.failAt << ": " << text;
    EXPECT_NE(text.find(std::string("krvtool: ") + c.text + "\n"), std::string::npos) << c.failAt << ": " << text;
  }
}
}  // namespace
