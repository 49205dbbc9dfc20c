// The system's file operations, the fault injector, and the switch between them.
#include "platform/FileOps.h"

#include <dirent.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
FileFacts::Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileFacts::Kind::Regular;
  if (S_ISDIR(mode)) return FileFacts::Kind::Folder;
  if (S_ISLNK(mode)) return FileFacts::Kind::Link;
  if (S_ISFIFO(mode)) return FileFacts::Kind::Pipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileFacts::Kind::Device;
  return FileFacts::Kind::Other;
}

// The facts of a stat call that succeeded (`result` 0); the result passed on.
int Facts(int result, const struct stat& info, FileFacts* facts) {
  if (result != 0) return result;
  facts->kind = KindOf(info.st_mode);
  facts->size = static_cast<std::uint64_t>(info.st_size);
  facts->modified = {static_cast<std::int64_t>(info.st_mtim.tv_sec), static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
  facts->identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  facts->permissions = static_cast<std::uint32_t>(info.st_mode & 07777);
  facts->owner = static_cast<std::uint32_t>(info.st_uid);
  facts->group = static_cast<std::uint32_t>(info.st_gid);
  return 0;
}

class PosixFileOps : public FileOps {
 public:
  int Open(const std::filesystem::path& path, int flags, mode_t mode) override { return ::open(path.c_str(), flags | O_CLOEXEC, mode); }
  int OpenAt(int folder, const char* name, int flags, mode_t mode) override {
    return ::openat(folder, name, flags | O_CLOEXEC, mode);
  }
  ssize_t Read(int fd, void* buffer, std::size_t count) override { return ::read(fd, buffer, count); }
  ssize_t ReadAt(int fd, void* buffer, std::size_t count, off_t offset) override {
    return ::pread(fd, buffer, count, offset);
  }
  ssize_t Write(int fd, const void* buffer, std::size_t count) override { return ::write(fd, buffer, count); }
  int Sync(int fd) override { return ::fsync(fd); }
  int Close(int fd) override { return ::close(fd); }
  int RenameAt(int fromFolder, const char* from, int toFolder, const char* to) override {
    return ::renameat(fromFolder, from, toFolder, to);
  }
  int UnlinkAt(int folder, const char* name, int flags) override { return ::unlinkat(folder, name, flags); }
  int Status(const std::filesystem::path& path, FileFacts* facts) override {
    struct stat info {};
    return Facts(::stat(path.c_str(), &info), info, facts);
  }
  int LinkStatus(const std::filesystem::path& path, FileFacts* facts) override {
    struct stat info {};
    return Facts(::lstat(path.c_str(), &info), info, facts);
  }
  int StatusAt(int folder, const char* name, FileFacts* facts) override {
    struct stat info {};
    return Facts(::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW), info, facts);
  }
  int AccessAt(int folder, const char* name, int mode, int flags) override {
    return ::faccessat(folder, name, mode, flags);
  }
  int FolderNames(int folder, std::vector<std::string>* names) override {
    // A listing of its own: the descriptor's read position is shared with every copy.
    const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) return -1;
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
      ::close(copy);
      return -1;
    }
    while (const dirent* entry = ::readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
        names->emplace_back(entry->d_name);
      }
    }
    ::closedir(dir);
    return 0;
  }
  int DescriptorStatus(int fd, FileFacts* facts) override {
    struct stat info {};
    return Facts(::fstat(fd, &info), info, facts);
  }
  int ChangeMode(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  int ChangeOwner(int fd, uid_t owner, gid_t group) override { return ::fchown(fd, owner, group); }
  int Lock(int fd, int operation) override { return ::flock(fd, operation); }
  int SetTimes(int fd, const struct timespec times[2]) override { return ::futimens(fd, times); }
};

FileOps* g_ops = nullptr;
FaultInjector* g_injector = nullptr;

void ReportInjection() {
  if (g_injector->Injected()) {
    std::fprintf(stderr, "fault injection: %ld file operations, one failed: %s\n", g_injector->Count(),
                 g_injector->FailedOperation());
  } else {
    std::fprintf(stderr, "fault injection: %ld file operations\n", g_injector->Count());
  }
}

// The injector asked for by the environment, or none.
FileOps* FromEnvironment() {
  const char* at = std::getenv("KRV_FAULT_AT");
  if (at == nullptr || *at == '\0') return nullptr;
  const char* name = std::getenv("KRV_FAULT_ERRNO");
  const int error = name != nullptr && std::strcmp(name, "ENOSPC") == 0 ? ENOSPC : EIO;
  static FaultInjector injector(SystemFileOps(), std::strtol(at, nullptr, 10), error);
  g_injector = &injector;
  std::atexit(ReportInjection);
  return &injector;
}
}  // namespace

FileOps& SystemFileOps() {
  static PosixFileOps ops;
  return ops;
}

FileOps& Ops() {
  static FileOps* const fromEnvironment = FromEnvironment();
  if (g_ops != nullptr) return *g_ops;
  return fromEnvironment != nullptr ? *fromEnvironment : SystemFileOps();
}

void SetFileOps(FileOps* ops) { g_ops = ops; }

bool FaultInjector::Fails(const char* operation) {
  if (++m_count != m_failAt) return false;
  m_injected = operation;
  errno = m_error;
  return true;
}

int FaultInjector::Open(const std::filesystem::path& path, int flags, mode_t mode) {
  return Fails("Open") ? -1 : m_inner.Open(path, flags, mode);
}
int FaultInjector::OpenAt(int folder, const char* name, int flags, mode_t mode) {
  return Fails("OpenAt") ? -1 : m_inner.OpenAt(folder, name, flags, mode);
}
ssize_t FaultInjector::Read(int fd, void* buffer, std::size_t count) {
  return Fails("Read") ? -1 : m_inner.Read(fd, buffer, count);
}
ssize_t FaultInjector::ReadAt(int fd, void* buffer, std::size_t count, off_t offset) {
  return Fails("ReadAt") ? -1 : m_inner.ReadAt(fd, buffer, count, offset);
}
ssize_t FaultInjector::Write(int fd, const void* buffer, std::size_t count) {
  return Fails("Write") ? -1 : m_inner.Write(fd, buffer, count);
}
int FaultInjector::Sync(int fd) { return Fails("Sync") ? -1 : m_inner.Sync(fd); }
int FaultInjector::Close(int fd) {
  if (!Fails("Close")) return m_inner.Close(fd);
  // A failing close still releases the descriptor, as the system's does.
  const int error = errno;
  m_inner.Close(fd);
  errno = error;
  return -1;
}
int FaultInjector::RenameAt(int fromFolder, const char* from, int toFolder, const char* to) {
  return Fails("RenameAt") ? -1 : m_inner.RenameAt(fromFolder, from, toFolder, to);
}
int FaultInjector::UnlinkAt(int folder, const char* name, int flags) {
  return Fails("UnlinkAt") ? -1 : m_inner.UnlinkAt(folder, name, flags);
}
int FaultInjector::StatusAt(int folder, const char* name, FileFacts* facts) {
  return Fails("StatusAt") ? -1 : m_inner.StatusAt(folder, name, facts);
}
int FaultInjector::AccessAt(int folder, const char* name, int mode, int flags) {
  return Fails("AccessAt") ? -1 : m_inner.AccessAt(folder, name, mode, flags);
}
int FaultInjector::FolderNames(int folder, std::vector<std::string>* names) {
  return Fails("FolderNames") ? -1 : m_inner.FolderNames(folder, names);
}
int FaultInjector::Status(const std::filesystem::path& path, FileFacts* facts) { return Fails("Status") ? -1 : m_inner.Status(path, facts); }
int FaultInjector::LinkStatus(const std::filesystem::path& path, FileFacts* facts) {
  return Fails("LinkStatus") ? -1 : m_inner.LinkStatus(path, facts);
}
int FaultInjector::DescriptorStatus(int fd, FileFacts* facts) {
  return Fails("DescriptorStatus") ? -1 : m_inner.DescriptorStatus(fd, facts);
}
int FaultInjector::ChangeMode(int fd, mode_t mode) { return Fails("ChangeMode") ? -1 : m_inner.ChangeMode(fd, mode); }
int FaultInjector::ChangeOwner(int fd, uid_t owner, gid_t group) {
  return Fails("ChangeOwner") ? -1 : m_inner.ChangeOwner(fd, owner, group);
}
int FaultInjector::Lock(int fd, int operation) { return Fails("Lock") ? -1 : m_inner.Lock(fd, operation); }
int FaultInjector::SetTimes(int fd, const struct timespec times[2]) {
  return Fails("SetTimes") ? -1 : m_inner.SetTimes(fd, times);
}
