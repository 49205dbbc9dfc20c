// The atomic write under faults and odd targets: whatever operation fails, the target is the old
// file or the complete new one and no temporary stays; only a regular file is ever replaced;
// temporaries left by killed saves are cleaned up.
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <utility>

#include "PlatformFixture.h"
#include "platform/FileOps.h"
#include "platform/Files.h"
#include "support/FailingFolderSync.h"

namespace {
// Puts a set of file operations in place for one scope.
class UsingOps {
 public:
  // The operations are passed by address, so the object must outlive this scope; declare it before
  // the UsingOps.
  explicit UsingOps(FileOps& ops) { SetFileOps(&ops); }
  ~UsingOps() { SetFileOps(nullptr); }
  // A copy would reset the operations when it is destroyed, while the original scope is still
  // running.
  UsingOps(const UsingOps&) = delete;
  UsingOps& operator=(const UsingOps&) = delete;
};

// Sets both times one hour back, so that a file just created by the test looks like one left
// behind long ago.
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
    for (const InjectedFault fault : {InjectedFault::InputOutput, InjectedFault::DiskFull}) {
      for (long failAt = 1;; ++failAt) {
        ScratchFolder dir;
        const std::string path = dir.Write("image.rom", old);
        FaultInjector injector(SystemFileOps(), failAt, fault);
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
  // EIO and ENOSPC mean that the disk failed to keep the data. EINVAL and ENOTSUP are what a file
  // system answers when it cannot sync folders at all, which says nothing against the write.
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
        // rfind with start position 0 can match only at the beginning, so this checks the prefix
        // and leaves the rest of the message open.
        EXPECT_EQ(std::string(report.what()).rfind("the image was written but may not survive a power failure: ", 0), 0u)
            << report.what();
      }
    } else {
      EXPECT_NO_THROW(files::WriteAtomically(path, BytesOf("new"))) << "errno " << c.error;
    }
    // Checked in all four cases: the sync of the folder comes after the replacement, so its
    // failure does not bring the old file back.
    EXPECT_EQ(dir.Read("image.rom"), BytesOf("new"));
  }
}

TEST(AtomicWrite, OnlyARegularFileOrALinkToOneIsReplaced) {
  ScratchFolder dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
  ::symlink(dir.File("nowhere").c_str(), dir.File("dangling").c_str());
  ::symlink(dir.File("fifo").c_str(), dir.File("to-fifo").c_str());
  std::vector<std::string> refused{"fifo", "dangling", "to-fifo"};
  // Creating a device node usually needs privileges, so this case joins the list only when mknod
  // succeeds.
  if (::mknod(dir.File("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) refused.push_back("null");

  for (const std::string& name : refused) {
    const std::string path = dir.File(name);
    try {
      files::WriteAtomically(path, BytesOf("new"));
      ADD_FAILURE() << name << " was replaced";
    } catch (const FileError& error) {
      // The message carries the path as given, even when it is a link that leads elsewhere.
      EXPECT_EQ(std::string(error.what()), path + " is not a regular file");
    }
  }
  // lstat does not follow links, so these checks see the entries themselves and would notice a
  // link or FIFO replaced by a regular file.
  struct stat info {};
  ASSERT_EQ(::lstat(dir.File("fifo").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  ASSERT_EQ(::lstat(dir.File("dangling").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_FALSE(std::filesystem::exists(dir.File("nowhere")));
  // Four names mean that the device node was made above.
  if (refused.size() == 4) {
    ASSERT_EQ(::lstat(dir.File("null").c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
  }
}

TEST(AtomicWrite, StaleTemporariesOfTheTargetAreRemovedAndNothingElse) {
  ScratchFolder dir;
  const std::string path = dir.Write("image.rom", "old");
  const std::string stale = dir.Write(".image.rom.Ab12Cd.krv-tmp", "left by a kill");
  // Left out of the MakeOld list below, so its fresh time is what protects it.
  const std::string recent = dir.Write(".image.rom.Ef34Gh.krv-tmp", "a save under way");
  const std::string locked = dir.Write(".image.rom.Ij56Kl.krv-tmp", "an old save still running");
  const std::string otherTarget = dir.Write(".other.rom.Mn78Op.krv-tmp", "another file's");
  const std::string notOurs = dir.Write(".image.rom.Qr90St", "not ours");
  for (const std::string& file : {stale, locked, otherTarget, notOurs}) MakeOld(file);
  // This file is old enough to be removed, so the lock alone must save it. The lock belongs to
  // this open descriptor and has to be held until the write is over.
  const int holder = ::open(locked.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  files::WriteAtomically(path, BytesOf("new"));
  ::close(holder);

  // Of the five dot files only Ab12Cd is gone: it alone is old, unlocked, named for this target
  // and bears the temporary suffix.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{".image.rom.Ef34Gh.krv-tmp", ".image.rom.Ij56Kl.krv-tmp",
                                                   ".image.rom.Qr90St", ".other.rom.Mn78Op.krv-tmp", "image.rom"}));
  EXPECT_TRUE(files::IsTemporaryName(".image.rom.Ab12Cd.krv-tmp"));
  EXPECT_FALSE(files::IsTemporaryName(".image.rom.Qr90St"));
}

// Where the system keeps the time a file was made (Windows), a temporary's age is that time:
// a save under way may already have given its file an old modification time.
TEST(AtomicWrite, ATemporarysAgeIsTheTimeItWasMadeWhereTheSystemKeepsIt) {
  class WithCreationTime : public FaultInjector {
   public:
    explicit WithCreationTime(std::int64_t created)
        : FaultInjector(SystemFileOps(), 0, InjectedFault::InputOutput), m_created(created) {}
    bool FactsIn(FileHandle folder, const std::string& name, FileFacts* facts) override {
      if (!SystemFileOps().FactsIn(folder, name, facts)) return false;
      facts->created = FileTime{m_created, 0};
      return true;
    }

   private:
    std::int64_t m_created;
  };
  struct Case {
    bool modifiedLongAgo, madeLongAgo, removed;
  };
  for (const Case c : {Case{true, false, false}, Case{false, true, true}}) {
    ScratchFolder dir;
    const std::string path = dir.Write("image.rom", "old");
    const std::string temporary = dir.Write(".image.rom.Ab12Cd.krv-tmp", "a save's");
    if (c.modifiedLongAgo) MakeOld(temporary);
    WithCreationTime ops(std::time(nullptr) - (c.madeLongAgo ? 3600 : 0));
    {
      UsingOps using_(ops);
      files::WriteAtomically(path, BytesOf("new"));
    }
    const std::vector<std::string> left =
        c.removed ? std::vector<std::string>{"image.rom"} : std::vector<std::string>{".image.rom.Ab12Cd.krv-tmp", "image.rom"};
    EXPECT_EQ(dir.Names(), left) << "modified long ago: " << c.modifiedLongAgo;
  }
}

TEST(Files, SameFileFollowsLinksAndComparesTheFileItself) {
  ScratchFolder dir;
  const std::string a = dir.Write("a.rom", "x");
  // Same contents as a.rom, so a comparison by bytes would wrongly call them the same file.
  const std::string b = dir.Write("b.rom", "x");
  ::symlink(a.c_str(), dir.File("link").c_str());
  ::link(a.c_str(), dir.File("hard").c_str());
  EXPECT_TRUE(files::SameFile(a, dir.File("link")));
  EXPECT_TRUE(files::SameFile(dir.File("hard"), dir.File("./link")));
  EXPECT_FALSE(files::SameFile(a, b));
  EXPECT_FALSE(files::SameFile(a, dir.File("missing")));
}

namespace {
// Records what a write does that makes it durable: the syncs (of a file or of a folder) and the
// rename, in their order.
class RecordingOps : public FaultInjector {
 public:
  RecordingOps() : FaultInjector(SystemFileOps(), 0, InjectedFault::InputOutput) {}
  bool Sync(FileHandle file) override {
    steps.push_back("sync file");
    return SystemFileOps().Sync(file);
  }
  bool SyncFolder(FileHandle folder) override {
    steps.push_back("sync folder");
    return SystemFileOps().SyncFolder(folder);
  }
  bool Replace(FileHandle folder, const std::string& from, const std::string& to) override {
    steps.push_back("rename");
    return SystemFileOps().Replace(folder, from, to);
  }
  std::vector<std::string> steps;
};

// Runs `meddle` once, as another program would between the write's checks and its rename: when
// the temporary file is synced.
class MeddlingOps : public FaultInjector {
 public:
  explicit MeddlingOps(std::function<void()> meddle)
      : FaultInjector(SystemFileOps(), 0, InjectedFault::InputOutput), m_meddle(std::move(meddle)) {}
  bool Sync(FileHandle file) override {
    if (m_meddle) std::exchange(m_meddle, nullptr)();
    return SystemFileOps().Sync(file);
  }

 private:
  std::function<void()> m_meddle;
};

Bytes ReadBytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string LinkTarget(const std::string& path) {
  std::error_code error;
  return std::filesystem::read_symlink(path, error).string();
}
}  // namespace

TEST(AtomicWrite, TheNewFileIsSyncedBeforeItsRenameAndTheFolderAfter) {
  ScratchFolder dir;
  const std::string path = dir.Write("image.rom", "old");
  RecordingOps ops;
  {
    UsingOps using_(ops);
    files::WriteAtomically(path, BytesOf("new"));
  }
  EXPECT_EQ(ops.steps, (std::vector<std::string>{"sync file", "rename", "sync folder"}));
}

// What another program does to the target's name between the checks and the rename never leads
// the write to another file: a link put at the name is replaced as a name, the file it leads to
// untouched; a save that locked a file refuses once the name holds anything else.
TEST(AtomicWrite, ANameChangedDuringTheWriteNeverLeadsItToAnotherFile) {
  ScratchFolder dir, outside;
  const std::string victim = outside.Write("victim", "keep me");

  // In an open folder: a name that was free becomes a link to the victim.
  {
    const files::Folder folder(dir.Path());
    MeddlingOps ops([&] { ::symlink(victim.c_str(), dir.File("README.TXT").c_str()); });
    UsingOps using_(ops);
    files::WriteAtomically(folder, "README.TXT", BytesOf("extracted"));
  }
  EXPECT_FALSE(std::filesystem::is_symlink(dir.File("README.TXT")));
  EXPECT_EQ(dir.Read("README.TXT"), BytesOf("extracted"));
  EXPECT_EQ(outside.Read("victim"), BytesOf("keep me"));

  // A path whose link was followed once: the file it led to becomes a link to the victim.
  const std::string real = dir.Write("real.rom", "old");
  ::symlink(real.c_str(), dir.File("link.rom").c_str());
  {
    MeddlingOps ops([&] {
      std::filesystem::remove(real);
      ::symlink(victim.c_str(), real.c_str());
    });
    UsingOps using_(ops);
    files::WriteAtomically(dir.File("link.rom"), BytesOf("new"));
  }
  EXPECT_EQ(dir.Read("real.rom"), BytesOf("new"));
  EXPECT_FALSE(std::filesystem::is_symlink(real));
  EXPECT_EQ(outside.Read("victim"), BytesOf("keep me"));

  // A save of a locked file: a link or another file renamed over the name is not replaced.
  for (const bool link : {true, false}) {
    const std::string image = dir.Write("image.rom", "locked");
    struct stat info {};
    ASSERT_EQ(::stat(image.c_str(), &info), 0);
    WriteOptions options;
    options.followLink = false;
    options.replaces = FileIdentity{info.st_dev, info.st_ino};
    MeddlingOps ops([&] {
      const std::string planted = dir.File("planted");
      if (link) {
        ::symlink(victim.c_str(), planted.c_str());
      } else {
        dir.Write("planted", "another program's");
      }
      ::rename(planted.c_str(), image.c_str());
    });
    {
      UsingOps using_(ops);
      try {
        files::WriteAtomically(image, BytesOf("new"), options);
        ADD_FAILURE() << "the save replaced what was put in place of the file it locked";
      } catch (const ReplacedError& error) {
        EXPECT_EQ(std::string(error.what()), image + " was replaced by another program while it was being saved");
      }
    }
    EXPECT_EQ(link ? LinkTarget(image) : std::string(), link ? victim : std::string());
    EXPECT_EQ(dir.Read("image.rom"), link ? BytesOf("keep me") : BytesOf("another program's"));
    EXPECT_EQ(outside.Read("victim"), BytesOf("keep me"));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"README.TXT", "image.rom", "link.rom", "real.rom"}))
        << "the temporary is removed";
    std::filesystem::remove(image);
  }
}

TEST(AtomicWrite, AFolderOpenedWithoutFollowingALinkRefusesOne) {
  ScratchFolder dir, outside;
  ::symlink(outside.Path().c_str(), dir.File("out").c_str());
  for (const std::string& given : {dir.File("out"), dir.File("out/")}) {
    try {
      const files::Folder folder(given, false);
      ADD_FAILURE() << given << " was opened";
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), given + " is a symbolic link");
    }
  }
  EXPECT_NO_THROW(files::Folder(dir.File("out"), true));

  // A folder swapped for a link once it is open stays the folder that was opened.
  std::filesystem::create_directory(dir.File("sub"));
  const files::Folder folder(dir.File("sub"), false);
  std::filesystem::rename(dir.File("sub"), dir.File("sub.moved"));
  ::symlink(outside.Path().c_str(), dir.File("sub").c_str());
  files::WriteAtomically(folder, "MENU.COM", BytesOf("menu"));
  EXPECT_EQ(outside.Names(), std::vector<std::string>{});
  EXPECT_EQ(ReadBytesOf(dir.File("sub.moved/MENU.COM")), BytesOf("menu"));

  // A link already at the name is refused, not followed.
  ::symlink(outside.File("victim").c_str(), dir.File("sub.moved/LINK.COM").c_str());
  EXPECT_THROW(files::WriteAtomically(folder, "LINK.COM", BytesOf("x")), FileError);
  EXPECT_EQ(outside.Names(), std::vector<std::string>{});
}
