// flock(2) locks with a bounded wait, checked against the path after they are taken.
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace {
using Clock = std::chrono::steady_clock;
// Short pauses between tries: a change of an image takes milliseconds, and many waiters must
// not keep the machine busy.
constexpr std::chrono::milliseconds kFirstPause{2}, kLongestPause{50};

using FileKey = std::pair<std::uint64_t, std::uint64_t>;   // device, inode

// The files this process holds exclusively, with how many FileLocks rely on each.
std::mutex& HeldMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<FileKey, int>& HeldExclusively() {
  static std::map<FileKey, int> held;
  return held;
}

FileKey KeyOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Whether the path still names the file behind `fd`, whose facts are left in `locked`.
bool PathNamesFile(const std::string& path, int fd, struct stat& locked) {
  struct stat now {};
  return ::stat(path.c_str(), &now) == 0 && ::fstat(fd, &locked) == 0 && KeyOf(now) == KeyOf(locked);
}
}  // namespace

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept { *this = std::move(other); }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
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
  if (m_fd < 0 && !m_nested) return;
  if (m_fd >= 0) {
    // Closing the descriptor ends the lock.
    ::close(m_fd);
    m_fd = -1;
  }
  if (m_registered) {
    const std::lock_guard guard(HeldMutex());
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
  for (;;) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return Result::NoFile;
      m_error = std::strerror(errno);
      return Result::CannotOpen;
    }
    // Opening a device may already do something, and a pipe cannot be replaced behind a reader.
    if (!S_ISREG(info.st_mode)) return Result::NotRegular;
    {
      const std::lock_guard guard(HeldMutex());
      auto& held = HeldExclusively();
      const auto it = held.find(KeyOf(info));
      if (it != held.end()) {
        ++it->second;
        m_nested = m_registered = true;
        m_device = it->first.first;
        m_inode = it->first.second;
        return Result::Locked;
      }
    }

    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) continue;   // replaced between the two looks: look again
      m_error = std::strerror(errno);
      return Result::CannotOpen;
    }
    int status;
    do {
      status = ::flock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    if (status == 0) {
      if (struct stat locked {}; PathNamesFile(path, fd, locked)) {
        m_fd = fd;
        std::tie(m_device, m_inode) = KeyOf(locked);
        if (mode == Mode::Exclusive) {
          const std::lock_guard guard(HeldMutex());
          ++HeldExclusively()[KeyOf(locked)];
          m_registered = true;
        }
        return Result::Locked;
      }
      // The file was replaced while we waited: the lock guards an old file. Try the new one.
      ::close(fd);
      continue;
    }
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK) {
      m_error = std::strerror(error);
      return Result::Failed;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return Result::Busy;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, kLongestPause);
  }
}
