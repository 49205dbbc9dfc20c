// The flock locks of the editor and krvtool: another program's lock makes them wait and give
// up, a lock this process holds exclusively covers nested locks, and no lock file is left.
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "PlatformFixture.h"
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
  ASSERT_GE(lock.Descriptor(), 0);
  ASSERT_EQ(std::rename(folder.Write("b.rom", BytesOf("newer file")).c_str(), path.c_str()), 0);
  const int locked = lock.Descriptor();
  struct HeldLock : HeldDescriptors {
    HeldLock(std::string path, int fd) : path(std::move(path)), fd(fd) {}
    int DescriptorOf(const std::string& named) const override { return named == path ? fd : -1; }
    std::string path;
    int fd;
  } held(path, locked);
  {
    const InputFile file(path, {true, 100, &held});
    EXPECT_FALSE(file.IsStream());
    EXPECT_EQ(file.ReadAll(), BytesOf("locked"));
  }
  EXPECT_EQ(fcntl(locked, F_GETFD), FD_CLOEXEC) << "the descriptor is still open, and the lock with it";
  EXPECT_EQ(lock.Descriptor(), locked);
}
