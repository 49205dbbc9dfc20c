// LockFileEx locks with a bounded wait, checked against the path after they are taken.
//
// The lock is taken on one byte far past the end of any image rather than on the file's bytes:
// a lock on Windows forbids other handles to read or write the bytes it covers, so a lock on
// the contents would stop every other program from even reading the image (and our own reads
// through another handle). A byte nobody reads makes the lock advisory, as flock(2) is on
// Linux: only programs that take the same lock wait for each other.
#include "platform/FileLock.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/System.h"
#include "platform/win32/Win32.h"
#include "platform/win32/WinLocks.h"

namespace {
using FileKey = std::pair<std::uint64_t, std::uint64_t>;   // volume, file index

// The locks that hold a handle, by the file they hold: a replace of that file must close them.
// Guarded by the lock mutex.
std::multimap<FileKey, FileLock*>& Holders() {
  static std::multimap<FileKey, FileLock*> holders;
  return holders;
}

void ForgetHolder(FileLock* lock) {
  auto& holders = Holders();
  for (auto it = holders.begin(); it != holders.end(); ++it) {
    if (it->second == lock) {
      holders.erase(it);
      return;
    }
  }
}

OVERLAPPED LockPlace() {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(win32::kLockOffset & 0xFFFFFFFFu);
  place.OffsetHigh = static_cast<DWORD>(win32::kLockOffset >> 32);
  return place;
}

// Whether the path still names the file behind `handle`, whose facts are left in `locked`.
bool PathNamesFile(const std::string& path, HANDLE handle, win32::Facts& locked) {
  win32::Facts facts;
  return win32::FactsOf(path, facts) && win32::FactsOf(handle, locked) && facts.volume == locked.volume &&
         facts.index == locked.index;
}
}  // namespace

namespace win32 {
void ReleaseLocksOn(std::uint64_t volume, std::uint64_t index) {
  std::vector<FileLock*> locks;
  {
    const std::lock_guard guard(sys::LockMutex());
    const auto [first, last] = Holders().equal_range({volume, index});
    for (auto it = first; it != last; ++it) locks.push_back(it->second);
  }
  for (FileLock* lock : locks) lock->Release();
}
}  // namespace win32

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    const std::lock_guard guard(sys::LockMutex());
    if (other.m_fd.IsOpen()) {
      ForgetHolder(&other);
      Holders().emplace(FileKey{other.m_device, other.m_inode}, this);
    }
    TakeOver(other);
  }
  return *this;
}

void FileLock::Release() {
  if (!m_fd.IsOpen() && !m_nested) return;
  const std::lock_guard guard(sys::LockMutex());
  if (m_fd.IsOpen()) {
    // Closing the handle ends the lock.
    ForgetHolder(this);
    ::CloseHandle(win32::ToHandle(m_fd));
    m_fd = {};
  }
  Forget();
}

FileLock::Result FileLock::Acquire(const std::string& path, Mode mode, std::chrono::milliseconds wait) {
  Release();
  Fail({}, 0);
  sys::LockWait waiting(wait);
  const std::wstring wide = win32::Wide(path);
  for (;;) {
    // Opened for reading, sharing everything: the lock's handle is also what the file is read by.
    const HANDLE handle =
        ::CreateFileW(wide.c_str(), GENERIC_READ, win32::kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (win32::IsNotFound(error)) return Result::NoFile;
      Fail(win32::ErrorText(error), 0);
      return Result::CannotOpen;
    }
    win32::Facts facts;
    if (!win32::FactsOf(handle, facts)) {
      Fail(win32::LastErrorText(), 0);
      ::CloseHandle(handle);
      return Result::CannotOpen;
    }
    if (facts.kind != win32::Facts::Kind::Regular) {
      ::CloseHandle(handle);
      return Result::NotRegular;
    }
    if (JoinHeld({facts.volume, facts.index})) {
      ::CloseHandle(handle);
      return Result::Locked;
    }
    OVERLAPPED place = LockPlace();
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (mode == Mode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (::LockFileEx(handle, flags, 0, 1, 0, &place)) {
      if (win32::Facts locked; PathNamesFile(path, handle, locked)) {
        const std::lock_guard guard(sys::LockMutex());
        Hold(win32::ToFileHandle(handle), {locked.volume, locked.index}, mode);
        Holders().emplace(FileKey{m_device, m_inode}, this);
        return Result::Locked;
      }
      // The file was replaced while we waited: the lock guards an old file. Try the new one,
      // within the same wait.
      ::CloseHandle(handle);
      if (!waiting.TryAgainAfterReplacement()) return Result::Busy;
      continue;
    }
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
      Fail(win32::ErrorText(error), 0);
      return Result::Failed;
    }
    if (!waiting.PauseOrGiveUp()) return Result::Busy;
  }
}
