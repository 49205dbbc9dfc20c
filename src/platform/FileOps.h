#pragma once
// The file operations of the core behind one small interface, so that a test can count them and
// make any one of them fail as a failing disk would. Through it go the opens, reads, writes,
// syncs, closes, renames, unlinks, locks and status queries with which src/platform reads,
// writes and locks a file (the atomic write, InputFile, FileLock). Not through it: the folder
// listings of files::ListFolder, the current directory, the resolution of a link (realpath),
// the dup of standard input, the signal handlers' removal of temporaries (which must not depend
// on what a test put in place), and the front ends' own looks at paths outside src/platform
// (krvtool's test for a pipe, extract making its folder, paths made absolute).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileFacts.h"

class FileOps {
 public:
  virtual ~FileOps() = default;
  // Each returns what its POSIX namesake returns and sets errno the same way. The status
  // queries fill in the neutral record of file facts instead of a struct stat.
  virtual int Open(const std::filesystem::path& path, int flags, mode_t mode) = 0;
  virtual int OpenAt(int folder, const char* name, int flags, mode_t mode) = 0;   // openat
  virtual ssize_t Read(int fd, void* buffer, std::size_t count) = 0;
  virtual ssize_t ReadAt(int fd, void* buffer, std::size_t count, off_t offset) = 0;
  virtual ssize_t Write(int fd, const void* buffer, std::size_t count) = 0;
  virtual int Sync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int RenameAt(int fromFolder, const char* from, int toFolder, const char* to) = 0;   // renameat
  virtual int UnlinkAt(int folder, const char* name, int flags) = 0;                        // unlinkat
  virtual int Status(const std::filesystem::path& path, FileFacts* facts) = 0;       // stat: follows links
  virtual int LinkStatus(const std::filesystem::path& path, FileFacts* facts) = 0;   // lstat
  virtual int StatusAt(int folder, const char* name, FileFacts* facts) = 0;   // fstatat, links not followed
  virtual int AccessAt(int folder, const char* name, int mode, int flags) = 0;           // faccessat
  // The names in an open folder, "." and ".." left out (the descriptor stays open and usable).
  virtual int FolderNames(int folder, std::vector<std::string>* names) = 0;
  virtual int DescriptorStatus(int fd, FileFacts* facts) = 0;       // fstat
  virtual int ChangeMode(int fd, mode_t mode) = 0;
  virtual int ChangeOwner(int fd, uid_t owner, gid_t group) = 0;
  virtual int Lock(int fd, int operation) = 0;                       // flock
  virtual int SetTimes(int fd, const struct timespec times[2]) = 0;  // futimens
};

// The descriptor a handle holds on Linux.
inline int Descriptor(FileHandle handle) { return static_cast<int>(handle.Value()); }

// The operations in use: the system's, unless a test put others in place. With the
// environment variable KRV_FAULT_AT=N set, the process uses the fault injector below from its
// first file operation on (KRV_FAULT_ERRNO names the error: EIO, the default, or ENOSPC), and
// reports on standard error at its end how many operations it made and which one failed.
FileOps& Ops();
// Puts `ops` in place (nullptr: the system's again). For tests; not thread-safe.
void SetFileOps(FileOps* ops);
FileOps& SystemFileOps();

// Counts the operations it passes on to `inner`, and fails the `failAt`-th (counted from 1;
// 0 fails none) with `error`, leaving the file system untouched by that call.
class FaultInjector : public FileOps {
 public:
  FaultInjector(FileOps& inner, long failAt, int error) : m_inner(inner), m_failAt(failAt), m_error(error) {}
  long Count() const { return m_count; }
  bool Injected() const { return m_injected != nullptr; }
  // The name of the operation that failed ("Write", "Sync", ...), or nullptr.
  const char* FailedOperation() const { return m_injected; }

  int Open(const std::filesystem::path& path, int flags, mode_t mode) override;
  int OpenAt(int folder, const char* name, int flags, mode_t mode) override;
  ssize_t Read(int fd, void* buffer, std::size_t count) override;
  ssize_t ReadAt(int fd, void* buffer, std::size_t count, off_t offset) override;
  ssize_t Write(int fd, const void* buffer, std::size_t count) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int RenameAt(int fromFolder, const char* from, int toFolder, const char* to) override;
  int UnlinkAt(int folder, const char* name, int flags) override;
  int Status(const std::filesystem::path& path, FileFacts* facts) override;
  int LinkStatus(const std::filesystem::path& path, FileFacts* facts) override;
  int StatusAt(int folder, const char* name, FileFacts* facts) override;
  int AccessAt(int folder, const char* name, int mode, int flags) override;
  int FolderNames(int folder, std::vector<std::string>* names) override;
  int DescriptorStatus(int fd, FileFacts* facts) override;
  int ChangeMode(int fd, mode_t mode) override;
  int ChangeOwner(int fd, uid_t owner, gid_t group) override;
  int Lock(int fd, int operation) override;
  int SetTimes(int fd, const struct timespec times[2]) override;

 private:
  // True when this operation, named `operation`, is the one to fail; errno is then set.
  bool Fails(const char* operation);

  FileOps& m_inner;
  long m_failAt;
  int m_error;
  long m_count = 0;
  const char* m_injected = nullptr;
};
