// Saving replaces a file only once every byte of the new one is written, and keeps its
// permissions and any link that leads to it.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>

#include "PlatformFixture.h"
#include "platform/Files.h"

namespace {
// Saves over real files in a scratch folder with files::WriteAtomically, then reads back contents,
// mode, owner, time and the folder's names. The usual case puts an old file in place, saves, and
// checks both the target and that no second name is left beside it. Failures come from the system
// itself: a lowered file size limit stops a write part way, and missing permission bits refuse it.
// The limit and the umask belong to the whole process, so they are put back, and the user is
// changed only in a forked child. The last test meets the same size limit one layer up, through a
// document.
mode_t PermissionsOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Lowers the largest file this process may write, so that a write fails part way through as it
// does on a full disk; the signal that would end the process is ignored for that time.
class FileSizeLimit {
 public:
  // Only the soft limit drops. An ordinary process cannot raise a lowered hard limit again, and
  // the destructor has to undo this.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_previous);
    // With the signal ignored, a write past the limit returns EFBIG, which the code under test can
    // report. This has to come before the limit drops.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = m_previous;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  // The limit goes back first, so the signal's old action never returns while the low limit still
  // holds.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_previous{};
  void (*m_previousHandler)(int) = nullptr;
};
}  // namespace

TEST(AtomicWrite, ReplacesTheContentsAndKeepsThePermissions) {
  ScratchFolder dir;
  // The old file is longer than the new one, 100 bytes against 5, so old bytes left behind "short"
  // would show.
  const std::string path = dir.Write("image.rom", std::string(100, 'x'));
  ::chmod(path.c_str(), 0640);

  files::WriteAtomically(path, BytesOf("short"));

  EXPECT_EQ(dir.Read("image.rom"), BytesOf("short"));
  EXPECT_EQ(PermissionsOf(path), 0640u);
  // A temporary file left behind would appear here as a second name.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"image.rom"});
}

// A superuser who saves someone else's image must not take it over: its owner could no longer
// write it.
TEST(AtomicWrite, ReplacingKeepsTheOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to someone else";
  ScratchFolder dir;
  const std::string path = dir.Write("theirs.rom", "old");
  // chown takes bare numbers, so neither id needs an account. Both differ from the superuser's 0,
  // which a newly created file would otherwise carry.
  constexpr uid_t kOwner = 4321;
  constexpr gid_t kGroup = 8765;
  ASSERT_EQ(::chown(path.c_str(), kOwner, kGroup), 0);
  ::chmod(path.c_str(), 0640);

  files::WriteAtomically(path, BytesOf("new"));

  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kOwner);
  EXPECT_EQ(info.st_gid, kGroup);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.Read("theirs.rom"), BytesOf("new"));
}

TEST(AtomicWrite, ANewFileGetsTheUsualPermissions) {
  ScratchFolder dir;
  // The result must not depend on the caller's umask: 0666 without the bits of 022 is 0644.
  const mode_t previousMask = ::umask(022);

  files::WriteAtomically(dir.File("new.rom"), BytesOf("data"));

  ::umask(previousMask);
  EXPECT_EQ(PermissionsOf(dir.File("new.rom")), 0644u);
}

TEST(AtomicWrite, AWriteThatFailsPartWayLeavesTheOldFileByteForByte) {
  ScratchFolder dir;
  const Bytes old(64 * 1024, 0x5A);
  const std::string path = dir.Write("image.rom", old);
  // The new image is 2 * 4096 = 8192 bytes, so the limit is reached with half of it written.
  constexpr rlim_t kLimit = 4096;

  {
    FileSizeLimit limit(kLimit);
    EXPECT_THROW(files::WriteAtomically(path, Bytes(2 * kLimit, 0xA5)), FileError);
  }

  EXPECT_EQ(dir.Read("image.rom"), old);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"image.rom"});
}

TEST(AtomicWrite, SavingThroughALinkReplacesTheFileItLeadsTo) {
  ScratchFolder dir;
  const std::string real = dir.Write("real.rom", "old");
  ::symlink(real.c_str(), dir.File("link.rom").c_str());

  files::WriteAtomically(dir.File("link.rom"), BytesOf("new"));

  // A rename over the link itself would leave a plain file here and the old bytes in real.rom.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.rom")));
  EXPECT_EQ(dir.Read("real.rom"), BytesOf("new"));
}

// An extracted file carries its entry's date: the time given is the file's, to the nanosecond,
// whatever the old file's was; without one the file is stamped when it is written.
TEST(AtomicWrite, TheNewFileCarriesTheModificationTimeGiven) {
  ScratchFolder dir;
  const std::string path = dir.Write("entry.com", "old");
  const timespec longAgo[2] = {{1000, 0}, {1000, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), longAgo, 0);
  // The odd nanoseconds show a time that was cut to seconds or microseconds on its way to the
  // file.
  const FileTime given{946'684'800 + 12345, 123'456'789};

  files::WriteAtomically(path, BytesOf("new"), given);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ((FileTime{info.st_mtim.tv_sec, info.st_mtim.tv_nsec}), given);
  EXPECT_EQ(dir.Read("entry.com"), BytesOf("new"));

  const std::time_t before = std::time(nullptr);
  files::WriteAtomically(dir.File("fresh.com"), BytesOf("x"));
  ASSERT_EQ(::stat(dir.File("fresh.com").c_str(), &info), 0);
  // The write may fall in the same second as the reading before it, so equal is allowed.
  EXPECT_GE(info.st_mtim.tv_sec, before);

  // Nanoseconds end at 999'999'999. One more is refused, and the checks below want the old
  // contents and no extra file.
  EXPECT_THROW(files::WriteAtomically(path, BytesOf("bad"), FileTime{0, 1'000'000'000}), FileError);
  EXPECT_EQ(dir.Read("entry.com"), BytesOf("new"));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"entry.com", "fresh.com"}));
}

TEST(Files, ALocalTimeNamesTheMomentItWasTakenFromAndAnImpossibleOneNone) {
  // The last moment is above 2'147'483'647, so it would not survive a signed 32-bit count of
  // seconds.
  for (const std::int64_t moment : {0LL, 946'684'800LL, 1'700'000'000LL, 4'102'444'799LL}) {
    const std::optional<FileTime> back = FileTimeOf(LocalTimeAt(moment));
    ASSERT_TRUE(back) << moment;
    EXPECT_EQ(back->seconds, moment);
    EXPECT_EQ(back->nanoseconds, 0);
  }
  // The last second of April is accepted, so in the cases below it is the one field out of range
  // that is refused.
  const LocalTime good{2026, 4, 30, 23, 59, 59};
  ASSERT_TRUE(FileTimeOf(good));
  struct Case {
    int month, day, hour, minute, second;
  };
  // mktime would quietly carry such values over, turning 31 April into 1 May; here they must give
  // no time at all.
  for (const Case c : {Case{0, 1, 0, 0, 0}, Case{13, 1, 0, 0, 0}, Case{4, 0, 0, 0, 0}, Case{4, 31, 0, 0, 0},
                       Case{2, 30, 0, 0, 0}, Case{4, 1, 24, 0, 0}, Case{4, 1, 0, 60, 0}, Case{4, 1, 0, 0, 60},
                       Case{4, 1, -1, 0, 0}}) {
    EXPECT_FALSE(FileTimeOf(LocalTime{2026, c.month, c.day, c.hour, c.minute, c.second}))
        << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
  }
}

TEST(AtomicWrite, ATargetWithTheLongestPossibleNameCanBeReplaced) {
  ScratchFolder dir;
  // 255 bytes is the usual limit for one name, so a temporary name made by lengthening the
  // target's would be too long.
  const std::string name(255, 'n');
  dir.Write(name, "old");

  files::WriteAtomically(dir.File(name), BytesOf("new"));

  EXPECT_EQ(dir.Read(name), BytesOf("new"));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{name});
}

TEST(AtomicWrite, AFolderAtTheTargetIsRefused) {
  ScratchFolder dir;
  std::filesystem::create_directory(dir.File("folder.rom"));

  EXPECT_THROW(files::WriteAtomically(dir.File("folder.rom"), BytesOf("x")), FileError);
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.rom")));
}

// Permission bits do not stop the superuser, so these cases need an ordinary account: run as
// root (as CI runs), the test drops to nobody's account in a child of its own.
TEST(AtomicWrite, AnUnwritableFolderOrFileIsReportedAndLeftAlone) {
  ScratchFolder dir;
  const auto body = [&dir] {
    const std::string readOnlyFile = dir.Write("locked.rom", "old");
    ::chmod(readOnlyFile.c_str(), 0444);
    // The folder is still writable, and a rename needs only that. The refusal therefore has to
    // come from a look at the old file's own permissions.
    EXPECT_THROW(files::WriteAtomically(readOnlyFile, BytesOf("new")), FileError);
    EXPECT_EQ(dir.Read("locked.rom"), BytesOf("old"));

    const std::string inLockedFolder = dir.Write("in.rom", "old");
    ::chmod(dir.Path().c_str(), 0555);
    // Now the file is writable but nothing can be created beside it.
    EXPECT_THROW(files::WriteAtomically(inLockedFolder, BytesOf("new")), FileError);
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(dir.Read("in.rom"), BytesOf("old"));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.rom", "locked.rom"}));
  };
  if (::geteuid() != 0) {
    body();
    return;
  }
  const passwd* nobody = ::getpwnam("nobody");
  const uid_t user = nobody ? nobody->pw_uid : 65534;
  const gid_t group = nobody ? nobody->pw_gid : 65534;
  // The child must own the folder to create files in it and to change its mode.
  ASSERT_EQ(::chown(dir.Path().c_str(), user, group), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The groups go first, because after setuid the process may no longer change them. Status 3
    // keeps this failure apart from 1, a failed check.
    if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0) ::_exit(3);
    // The child ends with _exit afterwards, so it neither removes the folder the parent still uses
    // nor runs the remaining tests.
    body();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_NE(WEXITSTATUS(status), 3) << "could not become nobody";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failures are shown above";
}

TEST_F(DocumentTest, ASaveThatFailsOnTheDiskKeepsTheOldImageAndTheModifiedFlag) {
  OpenAndChange("image.rom");
  // Stored with its three magic bytes this makes 16387 bytes, well over the limit of 1024.
  doc.contents = Bytes(16 * 1024, 0x11);

  {
    FileSizeLimit limit(1024);
    EXPECT_FALSE(doc.DoFileSave());
  }

  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].id, MsgId::FileError);
  EXPECT_NE(host.messages[0].text.find(dir.File("image.rom")), std::string::npos) << host.messages[0].text;
  EXPECT_EQ(dir.Read("image.rom"), BytesOf("DOCold"));
  EXPECT_TRUE(doc.IsModified());
}
