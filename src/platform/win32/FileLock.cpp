// LockFileEx locks with a bounded wait, checked against the path after they are taken.
//
// The lock is taken on one byte far past the end of any image rather than on the file's bytes:
// a lock on Windows forbids other handles to read or write the bytes it covers, so a lock on
// the contents would stop every other program from even reading the image (and our own reads
// through another handle). A byte nobody reads makes the lock advisory, as flock(2) is on
// Linux: only programs that take the same lock wait for each other.
#include "platform/FileLock.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "platform/win32/Win32.h"
#include "platform/win32/WinLocks.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kFirstPause{2}, kLongestPause{50};

using FileKey = std::pair<std::uint64_t, std::uint64_t>;   // volume, file index

std::mutex& HeldMutex() {
  static std::mutex mutex;
  return mutex;
}
// The files this process holds exclusively, with how many FileLocks rely on each.
std::map<FileKey, int>& HeldExclusively() {
  static std::map<FileKey, int> held;
  return held;
}
// The locks that hold a handle, by the file they hold: a replace of that file must close them.
std::multimap<FileKey, FileLock*>& Holders() {
  static std::multimap<FileKey, FileLock*> holders;
  return holders;
}

void Forget(FileLock* lock) {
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
  const HANDLE now = win32::OpenForFacts(path);
  if (now == INVALID_HANDLE_VALUE) return false;
  win32::Facts facts;
  const bool known = win32::FactsOf(now, facts);
  ::CloseHandle(now);
  return known && win32::FactsOf(handle, locked) && facts.volume == locked.volume && facts.index == locked.index;
}
}  // namespace

namespace win32 {
void ReleaseLocksOn(std::uint64_t volume, std::uint64_t index) {
  std::vector<FileLock*> locks;
  {
    const std::lock_guard guard(HeldMutex());
    const auto [first, last] = Holders().equal_range({volume, index});
    for (auto it = first; it != last; ++it) locks.push_back(it->second);
  }
  for (FileLock* lock : locks) lock->Release();
}
}  // namespace win32

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept { *this = std::move(other); }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    const std::lock_guard guard(HeldMutex());
    if (other.m_fd != -1) {
      Forget(&other);
      Holders().emplace(FileKey{other.m_device, other.m_inode}, this);
    }
    m_fd = std::exchange(other.m_fd, -1);
    m_nested = std::exchange(other.m_nested, false);
    m_registered = std::exchange(other.m_registered, false);
    m_device = other.m_device;
    m_inode = other.m_inode;
    m_error = std::move(other.m_error);
  }
  return *this;
}

void FileLock::Release() {
  if (m_fd == -1 && !m_nested) return;
  const std::lock_guard guard(HeldMutex());
  if (m_fd != -1) {
    // Closing the handle ends the lock.
    Forget(this);
    ::CloseHandle(win32::ToHandle(m_fd));
    m_fd = -1;
  }
  if (m_registered) {
    auto& held = HeldExclusively();
    const auto it = held.find({m_device, m_inode});
    if (it != held.end() && --it->second <= 0) held.erase(it);
  }
  m_nested = m_registered = false;
}

FileLock::Result FileLock::Acquire(const std::string& path, Mode mode, std::chrono::milliseconds wait) {
  Release();
  m_error.clear();
  const Clock::time_point deadline = Clock::now() + wait;
  std::chrono::milliseconds pause = kFirstPause;
  const std::wstring wide = win32::Wide(path);
  for (;;) {
    // Opened for reading, sharing everything: the lock's handle is also what the file is read by.
    const HANDLE handle =
        ::CreateFileW(wide.c_str(), GENERIC_READ, win32::kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (win32::IsNotFound(error)) return Result::NoFile;
      m_error = win32::ErrorText(error);
      return Result::CannotOpen;
    }
    win32::Facts facts;
    if (!win32::FactsOf(handle, facts)) {
      m_error = win32::LastErrorText();
      ::CloseHandle(handle);
      return Result::CannotOpen;
    }
    if (facts.kind != win32::Facts::Kind::Regular) {
      ::CloseHandle(handle);
      return Result::NotRegular;
    }
    {
      const std::lock_guard guard(HeldMutex());
      auto& held = HeldExclusively();
      const auto it = held.find({facts.volume, facts.index});
      if (it != held.end()) {
        ::CloseHandle(handle);
        ++it->second;
        m_nested = m_registered = true;
        m_device = it->first.first;
        m_inode = it->first.second;
        return Result::Locked;
      }
    }
    OVERLAPPED place = LockPlace();
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (mode == Mode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (::LockFileEx(handle, flags, 0, 1, 0, &place)) {
      if (win32::Facts locked; PathNamesFile(path, handle, locked)) {
        const std::lock_guard guard(HeldMutex());
        m_fd = win32::ToInt(handle);
        m_device = locked.volume;
        m_inode = locked.index;
        Holders().emplace(FileKey{m_device, m_inode}, this);
        if (mode == Mode::Exclusive) {
          ++HeldExclusively()[{m_device, m_inode}];
          m_registered = true;
        }
        return Result::Locked;
      }
      // The file was replaced while we waited: the lock guards an old file. Try the new one,
      // within the same wait.
      ::CloseHandle(handle);
      if (Clock::now() >= deadline) return Result::Busy;
      continue;
    }
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
      m_error = win32::ErrorText(error);
      return Result::Failed;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return Result::Busy;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, kLongestPause);
  }
}
