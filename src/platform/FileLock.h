#pragma once
// One writer at a time: an advisory lock (FileOps::TryLock) on the file a path names, exclusive
// while a program changes the file, shared while it only reads it. The lock lives on the file itself,
// so nothing is left behind; a program that saves by renaming a new file over the old one
// leaves waiters holding the old file, so a lock counts only once the path still names the
// file that was locked. Within one process, a lock on a file the process already holds
// exclusively is granted at once, so that a caller may lock around code that locks again.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/FileOps.h"
#include "platform/Files.h"

class FileLock {
 public:
  enum class Mode { Shared, Exclusive };
  enum class Result {
    Locked,      // held until the object goes
    NoFile,      // the path names no file: nothing to lock, and nothing to protect yet
    NotRegular,  // a pipe or a device: no other writer can replace it, so nothing is locked
    Busy,        // another program held the file, or kept replacing it, for the whole wait
    CannotOpen,  // the file could not be opened to be locked: reading it will fail and say why
    Failed,      // the file system refused the lock (ErrorText says why)
  };

  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Tries to lock the file `path` names for up to `wait` (zero: one try).
  Result Acquire(const std::string& path, Mode mode, std::chrono::milliseconds wait);
  // A lock granted because this process already held the file must not outlive that lock.
  // Gives the lock up at once (the destructor does so too).
  void Release();

  bool Holds() const { return m_fd.IsOpen() || m_nested; }
  // The locked file's open descriptor, for reading it without opening it again; -1 when this
  // lock holds none (not locked, or granted on a file this process already held).
  FileHandle Handle() const { return m_fd; }
  // The device and inode of the locked file (also for a lock granted on a file this process
  // held); none when nothing is locked.
  std::optional<FileIdentity> Locked() const {
    if (!Holds()) return std::nullopt;
    return FileIdentity{m_device, m_inode};
  }
  const std::string& ErrorText() const { return m_error; }
  // What kind of failure ErrorText tells (None when none).
  FileFault Fault() const { return m_fault; }

 private:
  // Shared by both systems' Acquire and Release.
  void TakeOver(FileLock& other) noexcept;   // the members of `other`, which is left holding nothing
  // No longer counted among the holders of its file, nor the exclusive ones (the caller holds
  // the lock mutex).
  void Forget();
  void Fail(std::string text, FileFault fault);
  // Granted at once when this process holds `file` exclusively already.
  bool JoinHeld(const FileIdentity& file);
  // Holds `fd`, locked on `file` (the caller holds the lock mutex).
  void Hold(FileHandle fd, const FileIdentity& file, Mode mode);

  FileHandle m_fd;
  bool m_nested = false;      // granted by an exclusive lock this process already holds
  bool m_registered = false;  // counted among the files this process holds exclusively
  std::uint64_t m_device = 0, m_inode = 0;
  std::string m_error;
  FileFault m_fault = FileFault::None;
};

// The wait the editor and krvtool allow another program before they give up.
inline constexpr std::chrono::seconds kDefaultLockWait{30};
