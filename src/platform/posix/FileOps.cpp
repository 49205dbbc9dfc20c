// The file operations of Linux: each one the system call of its name, links never followed where
// a name in a folder is meant, interrupted calls tried again.
#include "platform/FileOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/Posix.h"

namespace {
using posix::Descriptor;
using posix::HandleOf;

constexpr mode_t kNewFileMode = 0666;     // before the umask, as any newly created file
constexpr mode_t kTemporaryMode = 0600;   // until CopyAccess or SetNewFileAccess
constexpr mode_t kPermissionBits = 07777;

FileFacts::Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileFacts::Kind::Regular;
  if (S_ISDIR(mode)) return FileFacts::Kind::Folder;
  if (S_ISLNK(mode)) return FileFacts::Kind::Link;
  if (S_ISFIFO(mode)) return FileFacts::Kind::Pipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileFacts::Kind::Device;
  return FileFacts::Kind::Other;
}

// The facts of a stat call that succeeded (`result` 0).
bool Facts(int result, const struct stat& info, FileFacts* facts) {
  if (result != 0) return false;
  *facts = {};
  facts->kind = KindOf(info.st_mode);
  facts->size = static_cast<std::uint64_t>(info.st_size);
  facts->modified = {static_cast<std::int64_t>(info.st_mtim.tv_sec), static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
  facts->identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  facts->permissions = static_cast<std::uint32_t>(info.st_mode & kPermissionBits);
  facts->owner = static_cast<std::uint32_t>(info.st_uid);
  facts->group = static_cast<std::uint32_t>(info.st_gid);
  return true;
}

// Waits until a non-blocking descriptor has something to read or its writer has gone.
void WaitReadable(int fd) {
  pollfd wanted{fd, POLLIN, 0};
  while (::poll(&wanted, 1, -1) < 0 && errno == EINTR) {
  }
}

class PosixFileOps : public FileOps {
 public:
  FileHandle OpenFolder(const std::filesystem::path& path, bool followLink) override {
    return HandleOf(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)));
  }
  FileHandle OpenForReading(const std::filesystem::path& path) override {
    return HandleOf(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  }
  FileHandle OpenInForReading(FileHandle folder, const std::string& name) override {
    return HandleOf(::openat(Descriptor(folder), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  }
  FileHandle OpenStandardInput() override {
    // Shared with whoever started us: a descriptor of our own, its flags untouched.
    return HandleOf(::dup(STDIN_FILENO));
  }
  FileHandle CreateIn(FileHandle folder, const std::string& name) override {
    return HandleOf(::openat(Descriptor(folder), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             kTemporaryMode));
  }
  bool Close(FileHandle file) override { return ::close(Descriptor(file)) == 0; }

  bool Read(FileHandle file, void* buffer, std::size_t count, std::size_t* got) override {
    for (;;) {
      const ssize_t result = ::read(Descriptor(file), buffer, count);
      if (result >= 0) {
        *got = static_cast<std::size_t>(result);
        return true;
      }
      if (errno == EINTR) continue;
      // A stream opened without blocking: wait for its writer.
      if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
      WaitReadable(Descriptor(file));
    }
  }
  bool ReadAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset, std::size_t* got) override {
    for (;;) {
      const ssize_t result = ::pread(Descriptor(file), buffer, count, static_cast<off_t>(offset));
      if (result >= 0) {
        *got = static_cast<std::size_t>(result);
        return true;
      }
      if (errno != EINTR) return false;
    }
  }
  bool Write(FileHandle file, const void* buffer, std::size_t count, std::size_t* written) override {
    for (;;) {
      const ssize_t result = ::write(Descriptor(file), buffer, count);
      if (result >= 0) {
        *written = static_cast<std::size_t>(result);
        return true;
      }
      if (errno != EINTR) return false;
    }
  }
  bool Sync(FileHandle file) override { return ::fsync(Descriptor(file)) == 0; }

  bool FactsIn(FileHandle folder, const std::string& name, FileFacts* facts) override {
    struct stat info {};
    return Facts(::fstatat(Descriptor(folder), name.c_str(), &info, AT_SYMLINK_NOFOLLOW), info, facts);
  }
  bool MayWrite(FileHandle folder, const std::string& name) override {
    return ::faccessat(Descriptor(folder), name.c_str(), W_OK, 0) == 0;
  }
  bool FolderNames(FileHandle folder, std::vector<std::string>* names) override {
    // A listing of its own: the descriptor's read position is shared with every copy.
    const int copy = ::openat(Descriptor(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) return false;
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
      ::close(copy);
      return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
        names->emplace_back(entry->d_name);
      }
    }
    ::closedir(dir);
    return true;
  }
  bool Replace(FileHandle folder, const std::string& from, const std::string& to) override {
    return ::renameat(Descriptor(folder), from.c_str(), Descriptor(folder), to.c_str()) == 0;
  }
  bool Remove(FileHandle folder, const std::string& name) override {
    return ::unlinkat(Descriptor(folder), name.c_str(), 0) == 0;
  }
  bool SyncFolder(FileHandle folder) override { return ::fsync(Descriptor(folder)) == 0; }

  bool FactsOf(FileHandle file, FileFacts* facts) override {
    struct stat info {};
    return Facts(::fstat(Descriptor(file), &info), info, facts);
  }
  bool FactsOf(const std::filesystem::path& path, bool followLinks, FileFacts* facts) override {
    struct stat info {};
    return Facts(followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info), info, facts);
  }
  bool CopyAccess(FileHandle file, FileHandle, const std::string&, const FileFacts& old) override {
    // The owner first: changing it may clear set-id bits that the permissions then restore. An
    // ordinary user replacing a file of their own needs no change of owner, so a refusal is not
    // an error.
    (void)::fchown(Descriptor(file), static_cast<uid_t>(old.owner), static_cast<gid_t>(old.group));
    return ::fchmod(Descriptor(file), static_cast<mode_t>(old.permissions & kPermissionBits)) == 0;
  }
  bool SetNewFileAccess(FileHandle file) override {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(Descriptor(file), kNewFileMode & ~mask) == 0;
  }
  bool SetModified(FileHandle file, const FileTime& modified) override {
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(modified.seconds), static_cast<long>(modified.nanoseconds)}};
    return ::futimens(Descriptor(file), times) == 0;
  }

  bool TryLock(FileHandle file, LockMode mode) override {
    const int operation = (mode == LockMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    for (;;) {
      if (::flock(Descriptor(file), operation) == 0) return true;
      if (errno != EINTR) return false;
    }
  }
};
}  // namespace

FileOps& SystemFileOps() {
  static PosixFileOps ops;
  return ops;
}
