#pragma once
// The file operations of the programs behind one small interface, the same on every system, so
// that the atomic write, the locks and the input files are written once over it, and so that a
// test can count the operations and make any one of them fail as a failing disk would. Linux
// implements it in src/platform/posix, Windows in src/platform/win32.
//
// Not through it: the folder listings of files::ListFolder, the current directory, the
// resolution of a link to a full path, the signal handlers' removal of temporaries (which must
// not depend on what a test put in place), and the front ends' own looks at paths.
//
// Each operation returns false, or a handle that is not open, when it fails, and leaves the
// system's error set (errno, GetLastError): sys::LastFault() tells what kind of failure it was
// and sys::LastErrorText() says it in the system's words. A read or write that the system
// interrupted (EINTR) is tried again inside the operation, never reported.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileFacts.h"

// What kind of failure the system's last error is, as far as the shared code acts on it.
enum class FileFault {
  None,
  // The path or name names nothing (ENOENT; ERROR_FILE_NOT_FOUND...). A path through something
  // that is not a folder (ENOTDIR) is Other: the programs refuse it as an error of its own.
  NotFound,
  Exists,         // a new file's name is taken (EEXIST; ERROR_FILE_EXISTS)
  Busy,           // a lock that another handle holds (EWOULDBLOCK; ERROR_LOCK_VIOLATION)
  AccessDenied,   // not allowed (EACCES, EPERM; ERROR_ACCESS_DENIED)
  NotSupported,   // the file system cannot do it (a folder sync on EINVAL, ENOTSUP, EROFS)
  Other,
};

enum class LockMode { Shared, Exclusive };

class FileOps {
 public:
  virtual ~FileOps() = default;

  // --- Opening and closing ---
  // A folder, for the operations below that work inside it. With `followLink` false, a folder
  // that is a link is not opened. On Linux an O_DIRECTORY descriptor; on Windows a handle that
  // does not share deletion, so that the folder cannot be renamed or removed while it is open.
  virtual FileHandle OpenFolder(const std::filesystem::path& path, bool followLink) = 0;
  // A file to read, links followed. Never blocks on a FIFO without a writer, never becomes the
  // controlling terminal; on Windows it shares reading, writing and deletion with everyone.
  virtual FileHandle OpenForReading(const std::filesystem::path& path) = 0;
  // `name` in the open `folder`, to read, the name not followed (a link there is not opened).
  virtual FileHandle OpenInForReading(FileHandle folder, const std::string& name) = 0;
  // Standard input as a handle of its own, to be closed like any other.
  virtual FileHandle OpenStandardInput() = 0;
  // A new file `name` in `folder`, to write: fails with Exists when the name is taken (also by a
  // link, which is never followed). Only this process's user may read it until CopyAccess or
  // SetNewFileAccess gives it its final access (on Windows no other open may read it while this
  // handle is open, though one may delete it).
  virtual FileHandle CreateIn(FileHandle folder, const std::string& name) = 0;
  // Closes the handle: the handle is gone even when it fails, and a lock held by it ends.
  virtual bool Close(FileHandle file) = 0;

  // --- Reading and writing ---
  // Up to `count` bytes at the file's position; 0 at its end. On a pipe or a terminal it waits
  // until there are some.
  virtual bool Read(FileHandle file, void* buffer, std::size_t count, std::size_t* got) = 0;
  // Up to `count` bytes at `offset`, the position untouched; 0 at the end.
  virtual bool ReadAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset, std::size_t* got) = 0;
  // Some of the bytes, at least one unless `count` is 0.
  virtual bool Write(FileHandle file, const void* buffer, std::size_t count, std::size_t* written) = 0;
  // Every byte written so far, and the file's times, on the disk.
  virtual bool Sync(FileHandle file) = 0;

  // --- Names in a folder ---
  // The facts of `name` in `folder`, a link there not followed.
  virtual bool FactsIn(FileHandle folder, const std::string& name, FileFacts* facts) = 0;
  // Whether this user may write the file `name` in `folder` (AccessDenied when not).
  virtual bool MayWrite(FileHandle folder, const std::string& name) = 0;
  // The names in the folder, "." and ".." left out.
  virtual bool FolderNames(FileHandle folder, std::vector<std::string>* names) = 0;
  // Gives the closed file `from` the name `to` in the same folder in one step, replacing the
  // regular file that `to` names, if any: a reader never sees `to` missing or half written. On
  // Windows, where an open file may refuse to be replaced, this process's own locks on the
  // target are given up first, and a target that another program holds open is waited for a
  // moment.
  virtual bool Replace(FileHandle folder, const std::string& from, const std::string& to) = 0;
  virtual bool Remove(FileHandle folder, const std::string& name) = 0;
  // Makes the names of the folder durable (fsync of the folder on Linux). NotSupported where the
  // file system cannot; Windows has nothing to do here, the replace being written through.
  virtual bool SyncFolder(FileHandle folder) = 0;

  // --- Facts, access and times ---
  virtual bool FactsOf(FileHandle file, FileFacts* facts) = 0;
  // The facts of the file at `path`: with `followLinks`, of the file a link there leads to.
  virtual bool FactsOf(const std::filesystem::path& path, bool followLinks, FileFacts* facts) = 0;
  // Gives the new file `file` the access of the file `oldName` in `folder`, whose facts are `old`:
  // owner, group and permission bits on Linux (an owner this user may not give is left as it
  // is), the attributes (read-only aside) and the access list on Windows.
  virtual bool CopyAccess(FileHandle file, FileHandle folder, const std::string& oldName, const FileFacts& old) = 0;
  // Gives a new file that replaces nothing the access any file made now gets (the permissions
  // less the umask on Linux; what the folder passes on, on Windows).
  virtual bool SetNewFileAccess(FileHandle file) = 0;
  virtual bool SetModified(FileHandle file, const FileTime& modified) = 0;

  // --- Locks ---
  // Takes the lock without waiting: Busy when another handle holds a lock that excludes it.
  // The lock is advisory, as flock(2) is: only those who take it wait for each other, and
  // everyone may still read the file. It ends when the handle is closed.
  virtual bool TryLock(FileHandle file, LockMode mode) = 0;
};

// The operations in use: the system's, unless a test put others in place. With the
// environment variable KRV_FAULT_AT=N set, the process uses the fault injector below from its
// first file operation on (KRV_FAULT_ERRNO names the error: EIO, the default, or ENOSPC), and
// reports on standard error at its end how many operations it made and which one failed.
FileOps& Ops();
// Puts `ops` in place (nullptr: the system's again). For tests; not thread-safe.
void SetFileOps(FileOps* ops);
// The system's own operations (each system defines it beside its implementation).
FileOps& SystemFileOps();

// The failures the injector can give, each as the system reports it (EIO or ENOSPC on Linux,
// ERROR_IO_DEVICE or ERROR_DISK_FULL on Windows, whose texts read the same).
enum class InjectedFault { InputOutput, DiskFull };

// Counts the operations it passes on to `inner`, and fails the `failAt`-th (counted from 1;
// 0 fails none) with `fault`, leaving the file system untouched by that call.
class FaultInjector : public FileOps {
 public:
  FaultInjector(FileOps& inner, long failAt, InjectedFault fault) : m_inner(inner), m_failAt(failAt), m_fault(fault) {}
  long Count() const { return m_count; }
  bool Injected() const { return m_injected != nullptr; }
  // The name of the operation that failed, or nullptr: the name of its method ("Write",
  // "Sync", "FactsIn", ...), the path forms of FactsOf told apart as "FactsOfPath" (links
  // followed) and "FactsOfLink" (not followed).
  const char* FailedOperation() const { return m_injected; }

  FileHandle OpenFolder(const std::filesystem::path& path, bool followLink) override;
  FileHandle OpenForReading(const std::filesystem::path& path) override;
  FileHandle OpenInForReading(FileHandle folder, const std::string& name) override;
  FileHandle OpenStandardInput() override;
  FileHandle CreateIn(FileHandle folder, const std::string& name) override;
  bool Close(FileHandle file) override;
  bool Read(FileHandle file, void* buffer, std::size_t count, std::size_t* got) override;
  bool ReadAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset, std::size_t* got) override;
  bool Write(FileHandle file, const void* buffer, std::size_t count, std::size_t* written) override;
  bool Sync(FileHandle file) override;
  bool FactsIn(FileHandle folder, const std::string& name, FileFacts* facts) override;
  bool MayWrite(FileHandle folder, const std::string& name) override;
  bool FolderNames(FileHandle folder, std::vector<std::string>* names) override;
  bool Replace(FileHandle folder, const std::string& from, const std::string& to) override;
  bool Remove(FileHandle folder, const std::string& name) override;
  bool SyncFolder(FileHandle folder) override;
  bool FactsOf(FileHandle file, FileFacts* facts) override;
  bool FactsOf(const std::filesystem::path& path, bool followLinks, FileFacts* facts) override;
  bool CopyAccess(FileHandle file, FileHandle folder, const std::string& oldName, const FileFacts& old) override;
  bool SetNewFileAccess(FileHandle file) override;
  bool SetModified(FileHandle file, const FileTime& modified) override;
  bool TryLock(FileHandle file, LockMode mode) override;

 private:
  // True when this operation, named `operation`, is the one to fail; the system's error is then
  // set to the injected fault.
  bool Fails(const char* operation);

  FileOps& m_inner;
  long m_failAt;
  InjectedFault m_fault;
  long m_count = 0;
  const char* m_injected = nullptr;
};
