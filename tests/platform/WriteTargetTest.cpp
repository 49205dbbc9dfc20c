// The atomic write under faults and odd targets: whatever operation fails, the target is the old
// file or the complete new one and no temporary stays; only a regular file is ever replaced;
// temporaries left by killed saves are cleaned up.
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <iostream>

#include "PlatformFixture.h"
#include "platform/FileOps.h"
#include "platform/Files.h"

namespace {
// Puts a set of file operations in place for one scope.
class UsingOps {
 public:
  explicit UsingOps(FileOps& ops) { SetFileOps(&ops); }
  ~UsingOps() { SetFileOps(nullptr); }
  UsingOps(const UsingOps&) = delete;
  UsingOps& operator=(const UsingOps&) = delete;
};

// Fails the sync of any folder with the given error, and nothing else.
class FailingFolderSync : public FaultInjector {
 public:
  explicit FailingFolderSync(int error) : FaultInjector(SystemFileOps(), 0, error), m_error(error) {}
  int Sync(int fd) override {
    struct stat info {};
    if (SystemFileOps().DescriptorStatus(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
      errno = m_error;
      return -1;
    }
    return SystemFileOps().Sync(fd);
  }

 private:
  int m_error;
};

void MakeOld(const std::string& path) {
  const std::time_t then = std::time(nullptr) - 3600;
  const timespec times[2] = {{then, 0}, {then, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}
}  // namespace

TEST(AtomicWrite, EveryFailingOperationLeavesTheOldFileOrTheNewOneAndNoTemporary) {
  const Bytes old(20000, 0x5A), fresh(30000, 0xA5);
  long points = 0;
  for (const bool stamped : {false, true}) {
    for (const int error : {EIO, ENOSPC}) {
      for (long failAt = 1;; ++failAt) {
        ScratchFolder dir;
        const std::string path = dir.Write("image.rom", old);
        FaultInjector injector(SystemFileOps(), failAt, error);
        bool threw = false, durable = true;
        {
          UsingOps using_(injector);
          try {
            files::WriteAtomically(path, fresh, stamped ? std::optional(FileTime{1000, 5}) : std::nullopt);
          } catch (const NotDurableError&) {
            durable = false;
          } catch (const FileError&) {
            threw = true;
          }
        }
        if (!injector.Injected()) break;   // past the last operation
        ++points;
        EXPECT_EQ(dir.Read("image.rom"), threw ? old : fresh) << "operation " << failAt;
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"image.rom"}) << "operation " << failAt;
        (void)durable;
      }
    }
  }
  std::cout << "atomic write: " << points << " injection points tried\n";
  EXPECT_GT(points, 10);
}

TEST(AtomicWrite, AFolderThatCannotBeSyncedIsReportedOnlyWhenTheDiskFailed) {
  struct Case {
    int error;
    bool reported;
  };
  for (const Case& c : {Case{EIO, true}, Case{ENOSPC, true}, Case{EINVAL, false}, Case{ENOTSUP, false}}) {
    ScratchFolder dir;
    const std::string path = dir.Write("image.rom", "old");
    FailingFolderSync ops(c.error);
    UsingOps using_(ops);
    if (c.reported) {
      try {
        files::WriteAtomically(path, BytesOf("new"));
        ADD_FAILURE() << "no report for errno " << c.error;
      } catch (const NotDurableError& report) {
        EXPECT_EQ(std::string(report.what()).rfind("the image was written but may not survive a power failure: ", 0), 0u)
            << report.what();
      }
    } else {
      EXPECT_NO_THROW(files::WriteAtomically(path, BytesOf("new"))) << "errno " << c.error;
    }
    EXPECT_EQ(dir.Read("image.rom"), BytesOf("new"));
  }
}

TEST(AtomicWrite, OnlyARegularFileOrALinkToOneIsReplaced) {
  ScratchFolder dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
  ::symlink(dir.File("nowhere").c_str(), dir.File("dangling").c_str());
  ::symlink(dir.File("fifo").c_str(), dir.File("to-fifo").c_str());
  std::vector<std::string> refused{"fifo", "dangling", "to-fifo"};
  if (::mknod(dir.File("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) refused.push_back("null");

  for (const std::string& name : refused) {
    const std::string path = dir.File(name);
    try {
      files::WriteAtomically(path, BytesOf("new"));
      ADD_FAILURE() << name << " was replaced";
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), path + " is not a regular file");
    }
  }
  struct stat info {};
  ASSERT_EQ(::lstat(dir.File("fifo").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  ASSERT_EQ(::lstat(dir.File("dangling").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_FALSE(std::filesystem::exists(dir.File("nowhere")));
  if (refused.size() == 4) {
    ASSERT_EQ(::lstat(dir.File("null").c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
  }
}

TEST(AtomicWrite, StaleTemporariesOfTheTargetAreRemovedAndNothingElse) {
  ScratchFolder dir;
  const std::string path = dir.Write("image.rom", "old");
  const std::string stale = dir.Write(".image.rom.Ab12Cd.krv-tmp", "left by a kill");
  const std::string recent = dir.Write(".image.rom.Ef34Gh.krv-tmp", "a save under way");
  const std::string locked = dir.Write(".image.rom.Ij56Kl.krv-tmp", "an old save still running");
  const std::string otherTarget = dir.Write(".other.rom.Mn78Op.krv-tmp", "another file's");
  const std::string notOurs = dir.Write(".image.rom.Qr90St", "not ours");
  for (const std::string& file : {stale, locked, otherTarget, notOurs}) MakeOld(file);
  const int holder = ::open(locked.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  files::WriteAtomically(path, BytesOf("new"));
  ::close(holder);

  EXPECT_EQ(dir.Names(), (std::vector<std::string>{".image.rom.Ef34Gh.krv-tmp", ".image.rom.Ij56Kl.krv-tmp",
                                                   ".image.rom.Qr90St", ".other.rom.Mn78Op.krv-tmp", "image.rom"}));
  EXPECT_TRUE(files::IsTemporaryName(".image.rom.Ab12Cd.krv-tmp"));
  EXPECT_FALSE(files::IsTemporaryName(".image.rom.Qr90St"));
}

TEST(Files, SameFileFollowsLinksAndComparesTheFileItself) {
  ScratchFolder dir;
  const std::string a = dir.Write("a.rom", "x");
  const std::string b = dir.Write("b.rom", "x");
  ::symlink(a.c_str(), dir.File("link").c_str());
  ::link(a.c_str(), dir.File("hard").c_str());
  EXPECT_TRUE(files::SameFile(a, dir.File("link")));
  EXPECT_TRUE(files::SameFile(dir.File("hard"), dir.File("./link")));
  EXPECT_FALSE(files::SameFile(a, b));
  EXPECT_FALSE(files::SameFile(a, dir.File("missing")));
}
