#pragma once
// The file operations of the core behind one small interface. Every open, read, write, sync,
// close, rename, unlink and status query of src/platform goes through it, so that a test can
// count them and make any one of them fail as a failing disk would.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

class FileOps {
 public:
  virtual ~FileOps() = default;
  // Each returns what its POSIX namesake returns and sets errno the same way.
  virtual int Open(const char* path, int flags, mode_t mode) = 0;
  virtual int MakeTemporary(char* pattern, int suffixLength) = 0;   // mkstemps
  virtual ssize_t Read(int fd, void* buffer, std::size_t count) = 0;
  virtual ssize_t ReadAt(int fd, void* buffer, std::size_t count, off_t offset) = 0;
  virtual ssize_t Write(int fd, const void* buffer, std::size_t count) = 0;
  virtual int Sync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int Rename(const char* from, const char* to) = 0;
  virtual int Unlink(const char* path) = 0;
  virtual int Status(const char* path, struct stat* info) = 0;       // stat: follows links
  virtual int LinkStatus(const char* path, struct stat* info) = 0;   // lstat
  virtual int DescriptorStatus(int fd, struct stat* info) = 0;       // fstat
  virtual int ChangeMode(int fd, mode_t mode) = 0;
  virtual int ChangeOwner(int fd, uid_t owner, gid_t group) = 0;
  virtual int Lock(int fd, int operation) = 0;                       // flock
  virtual int SetTimes(int fd, const struct timespec times[2]) = 0;  // futimens
};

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

  int Open(const char* path, int flags, mode_t mode) override;
  int MakeTemporary(char* pattern, int suffixLength) override;
  ssize_t Read(int fd, void* buffer, std::size_t count) override;
  ssize_t ReadAt(int fd, void* buffer, std::size_t count, off_t offset) override;
  ssize_t Write(int fd, const void* buffer, std::size_t count) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int Rename(const char* from, const char* to) override;
  int Unlink(const char* path) override;
  int Status(const char* path, struct stat* info) override;
  int LinkStatus(const char* path, struct stat* info) override;
  int DescriptorStatus(int fd, struct stat* info) override;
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
