// The flock locks of the editor and krvtool: another program's lock makes them wait and give
// up, a lock this process holds exclusively covers nested locks, and no lock file is left.
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "PlatformFixture.h"
#include "platform/FileOps.h"
#include "platform/InputFile.h"

namespace {
using namespace std::chrono_literals;
using Mode = FileLock::Mode;
using Result = FileLock::Result;

TEST(FileLockTest, AnotherProgramsLockIsWaitedForThenRefused) {
  const ScratchFolder folder;
  const std::string path = folder.Write("a.rom", BytesOf("image"));
  struct Case {
    int held;
    Mode wanted;
    Result result;
  };
  const Case cases[] = {
      {LOCK_EX, Mode::Exclusive, Result::Busy},
      {LOCK_EX, Mode::Shared, Result::Busy},
      {LOCK_SH, Mode::Exclusive, Result::Busy},
      {LOCK_SH, Mode::Shared, Result::Locked},
  };
  for (const Case& c : cases) {
    const int other = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(flock(other, c.held | LOCK_NB), 0);
    FileLock lock;
    EXPECT_EQ(lock.Acquire(path, c.wanted, 30ms), c.result) << c.held;
    EXPECT_EQ(lock.Holds(), c.result == Result::Locked);
    close(other);
    EXPECT_EQ(lock.Acquire(path, c.wanted, 0ms), Result::Locked) << "once the other program is done";
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no lock file";
}

TEST(FileLockTest, AnExclusiveLockOfThisProcessCoversNestedLocksUntilItGoes) {
  const ScratchFolder folder;
  const std::string path = folder.Write("a.rom", BytesOf("image"));
  FileLock outer;
  ASSERT_EQ(outer.Acquire(path, Mode::Exclusive, 0ms), Result::Locked);
  {
    FileLock inner;
    EXPECT_EQ(inner.Acquire(path, Mode::Exclusive, 0ms), Result::Locked);
    FileLock reader;
    EXPECT_EQ(reader.Acquire(path, Mode::Shared, 0ms), Result::Locked);
  }
  // Still held against other programs after the nested locks went.
  const int other = open(path.c_str(), O_RDONLY);
  EXPECT_NE(flock(other, LOCK_SH | LOCK_NB), 0);
  outer.Release();
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
}

// The lock's look at the path, its open, flock and checks are the program's file operations:
// whichever of them fails, as on a failing disk, nothing is locked and the reason is kept.
TEST(FileLockTest, EachOfItsFileOperationsCanFailAndIsReported) {
  const ScratchFolder folder;
  const std::string path = folder.Write("a.rom", BytesOf("image"));
  long points = 0;
  for (long failAt = 1;; ++failAt) {
    FaultInjector injector(SystemFileOps(), failAt, InjectedFault::InputOutput);
    SetFileOps(&injector);
    FileLock lock;
    const Result result = lock.Acquire(path, Mode::Exclusive, 0ms);
    const std::string error = lock.ErrorText();
    const FileFault fault = lock.Fault();
    SetFileOps(nullptr);
    lock.Release();
    if (!injector.Injected()) {
      EXPECT_EQ(result, Result::Locked);
      break;
    }
    ++points;
    EXPECT_TRUE(result == Result::CannotOpen || result == Result::Failed)
        << injector.FailedOperation() << ": " << static_cast<int>(result);
    EXPECT_EQ(error, std::strerror(EIO)) << injector.FailedOperation();
    EXPECT_EQ(fault, FileFault::Other) << injector.FailedOperation();
  }
  EXPECT_GE(points, 4) << "the stat, open, flock and the check of the path";
}

// A path that never names the file just locked (replaced again and again, or a file system that
// gives the path and the descriptor different identities) is given up at the end of the wait.
TEST(FileLockTest, AFileThatKeepsBeingReplacedIsGivenUpWhenTheWaitEnds) {
  class EverReplaced : public FaultInjector {
   public:
    EverReplaced() : FaultInjector(SystemFileOps(), 0, InjectedFault::InputOutput) {}
    bool FactsOf(const std::filesystem::path& path, bool followLinks, FileFacts* info) override {
      const bool result = SystemFileOps().FactsOf(path, followLinks, info);
      info->identity.inode += ++m_generation;
      return result;
    }
    using FaultInjector::FactsOf;

   private:
    std::uint64_t m_generation = 0;
  };
  const ScratchFolder folder;
  const std::string path = folder.Write("a.rom", BytesOf("image"));
  // In a child of its own with an alarm, so that a lock that never gives up fails the test.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(10);
    EverReplaced ops;
    SetFileOps(&ops);
    for (const auto wait : {0ms, 50ms}) {
      FileLock lock;
      if (lock.Acquire(path, Mode::Exclusive, wait) != Result::Busy) _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the lock was still trying after 10 seconds";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "not given up as busy";
}

TEST(FileLockTest, WhatCannotBeReplacedIsNotLocked) {
  const ScratchFolder folder;
  FileLock lock;
  EXPECT_EQ(lock.Acquire(folder.File("missing.rom"), Mode::Exclusive, 0ms), Result::NoFile);
  ASSERT_EQ(mkfifo(folder.File("pipe").c_str(), 0600), 0);
  EXPECT_EQ(lock.Acquire(folder.File("pipe"), Mode::Shared, 0ms), Result::NotRegular);
  EXPECT_FALSE(lock.Holds());
}
}  // namespace

// A command reads its image through the descriptor of its lock instead of opening it again: it
// reads the file it locked, even once another file has been renamed over the path, and the lock
// stays with it.
TEST(FileLockTest, TheLockedFileIsReadThroughTheLocksDescriptorAndStaysLocked) {
  const ScratchFolder folder;
  const std::string path = folder.Write("a.rom", BytesOf("locked"));
  FileLock lock;
  ASSERT_EQ(lock.Acquire(path, Mode::Exclusive, 0ms), Result::Locked);
  ASSERT_TRUE(lock.Handle().IsOpen());
  ASSERT_EQ(std::rename(folder.Write("b.rom", BytesOf("newer file")).c_str(), path.c_str()), 0);
  const FileHandle locked = lock.Handle();
  struct HeldLock : HeldDescriptors {
    HeldLock(std::string path, FileHandle fd) : path(std::move(path)), fd(fd) {}
    FileHandle HandleOf(const std::string& named) const override { return named == path ? fd : FileHandle(); }
    std::string path;
    FileHandle fd;
  } held(path, locked);
  {
    const InputFile file(path, {true, 100, &held});
    EXPECT_FALSE(file.IsStream());
    EXPECT_EQ(file.ReadAll(), BytesOf("locked"));
  }
  EXPECT_EQ(fcntl(static_cast<int>(locked.Value()), F_GETFD), FD_CLOEXEC) << "the descriptor is still open, and the lock with it";
  EXPECT_EQ(lock.Handle(), locked);
}
