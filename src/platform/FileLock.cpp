// What FileLock is on every system: the wait between tries and its deadline, and the files this
// process holds exclusively.
#include "platform/FileLock.h"

#include <algorithm>
#include <map>
#include <thread>
#include <vector>

#include "platform/System.h"

namespace {
// Short pauses between tries: a change of an image takes milliseconds, and many waiters must
// not keep the machine busy.
constexpr std::chrono::milliseconds kFirstPause{2}, kLongestPause{50};

using FileKey = std::pair<std::uint64_t, std::uint64_t>;   // device, inode

// Counts, per file, the exclusive locks of this process: the one taken with a handle and those
// joined to it. An entry stays only while its count is above zero, because JoinExclusive looks at
// presence alone.
std::map<FileKey, int>& HeldExclusively() {
  static std::map<FileKey, int> held;
  return held;
}

FileKey KeyOf(const FileIdentity& file) { return {file.device, file.inode}; }

// The locks that hold a handle of their own, by the file they hold, for ReleaseLocksOn.
std::multimap<FileKey, FileLock*>& Holders() {
  static std::multimap<FileKey, FileLock*> holders;
  return holders;
}

// Searches by address, since the map's key says nothing about which lock is meant. A lock that
// joined one already held has no entry here, and then nothing changes.
void DropHolder(const FileLock* lock) {
  auto& holders = Holders();
  for (auto it = holders.begin(); it != holders.end(); ++it) {
    if (it->second == lock) {
      holders.erase(it);
      return;
    }
  }
}
}  // namespace

namespace sys {

LockWait::LockWait(std::chrono::milliseconds wait) : m_deadline(Clock::now() + wait), m_pause(kFirstPause) {}

// Pauses run 2, 4, 8, 16, 32, then 50 ms, cut to the time left: with 5 ms left, a pause of 8
// becomes 5. A wait of zero gives up on the first call.
bool LockWait::PauseOrGiveUp() {
  const Clock::time_point now = Clock::now();
  if (now >= m_deadline) return false;
  std::this_thread::sleep_for(std::min<Clock::duration>(m_pause, m_deadline - now));
  m_pause = std::min(m_pause * 2, kLongestPause);
  return true;
}

// The first replacement is tried again with neither a pause nor a look at the deadline, so even a
// wait of zero gets that second try.
bool LockWait::TryAgainAfterReplacement() { return !std::exchange(m_replacedBefore, true) || PauseOrGiveUp(); }

std::mutex& LockMutex() {
  static std::mutex mutex;
  return mutex;
}

bool JoinExclusive(const FileIdentity& file) {
  const auto it = HeldExclusively().find(KeyOf(file));
  if (it == HeldExclusively().end()) return false;
  ++it->second;
  return true;
}

void AddExclusive(const FileIdentity& file) { ++HeldExclusively()[KeyOf(file)]; }

void ReleaseLocksOn(const FileIdentity& file) {
  std::vector<FileLock*> locks;
  {
    const std::lock_guard guard(LockMutex());
    const auto [first, last] = Holders().equal_range(KeyOf(file));
    for (auto it = first; it != last; ++it) locks.push_back(it->second);
  }
  // Works on a copy, outside the guard: Forget erases from Holders, which would invalidate the
  // iterators, and needs the mutex held by its caller, which cannot lock it twice.
  for (FileLock* lock : locks) lock->Release();
}

void DropExclusive(const FileIdentity& file) {
  auto& held = HeldExclusively();
  const auto it = held.find(KeyOf(file));
  // With an outer lock and one joined to it the count goes 2, 1, 0, and only the last step ends
  // the joining.
  if (it != held.end() && --it->second <= 0) held.erase(it);
}

}  // namespace sys

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept { *this = std::move(other); }

void FileLock::TakeOver(FileLock& other) noexcept {
  m_fd = std::exchange(other.m_fd, FileHandle());
  m_nested = std::exchange(other.m_nested, false);
  m_registered = std::exchange(other.m_registered, false);
  m_device = other.m_device;
  m_inode = other.m_inode;
  m_error = std::move(other.m_error);
  m_fault = other.m_fault;
  if (m_fd.IsOpen()) {
    const std::lock_guard guard(sys::LockMutex());
    // Holders keeps addresses, so the entry must move to this object, or ReleaseLocksOn would
    // reach the emptied one. The exclusive count stays as it is.
    DropHolder(&other);
    Holders().emplace(FileKey{m_device, m_inode}, this);
  }
}

void FileLock::Forget() {
  DropHolder(this);
  if (m_registered) sys::DropExclusive({m_device, m_inode});
  m_nested = m_registered = false;
}

void FileLock::Fail(std::string text, FileFault fault) {
  m_error = std::move(text);
  m_fault = fault;
}

bool FileLock::JoinHeld(const FileIdentity& file) {
  const std::lock_guard guard(sys::LockMutex());
  if (!sys::JoinExclusive(file)) return false;
  m_nested = m_registered = true;
  m_device = file.device;
  m_inode = file.inode;
  return true;
}

void FileLock::Hold(FileHandle fd, const FileIdentity& file, Mode mode) {
  Holders().emplace(KeyOf(file), this);
  m_fd = fd;
  m_device = file.device;
  m_inode = file.inode;
  // A shared lock is not counted, so Forget must not lower a count for it; m_registered remembers
  // which case it was.
  if (mode == Mode::Exclusive) {
    sys::AddExclusive(file);
    m_registered = true;
  }
}
