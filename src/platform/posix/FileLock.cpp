// flock(2) locks with a bounded wait, checked against the path after they are taken.
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/FileOps.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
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

// Whether the path still names the file behind `fd`, whose facts are left in `locked`; none,
// with errno set, when either could not be looked at for another reason than that the path
// names nothing now.
std::optional<bool> PathNamesFile(const std::string& path, int fd, struct stat& locked) {
  if (Ops().DescriptorStatus(fd, &locked) != 0) return std::nullopt;
  struct stat now {};
  if (Ops().Status(path.c_str(), &now) != 0) {
    if (errno == ENOENT) return false;
    return std::nullopt;
  }
  return KeyOf(now) == KeyOf(locked);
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
    m_errorNumber = other.m_errorNumber;
  }
  return *this;
}

void FileLock::Release() {
  if (m_fd < 0 && !m_nested) return;
  if (m_fd >= 0) {
    // Closing the descriptor ends the lock.
    Ops().Close(m_fd);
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
  m_errorNumber = 0;
  const auto failed = [this](int error, Result result) {
    m_errorNumber = error;
    m_error = std::strerror(error);
    return result;
  };
  const Clock::time_point deadline = Clock::now() + wait;
  std::chrono::milliseconds pause = kFirstPause;
  // Waits before the next try; false when the wait is over. A file that is replaced as soon as
  // it is locked is being changed by another program as much as one that stays locked.
  const auto pauseOrGiveUp = [&deadline, &pause] {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, kLongestPause);
    return true;
  };
  // The first replacement is looked at again at once: a save that just ended is the usual cause.
  bool replacedBefore = false;
  const auto tryAgainAfterReplacement = [&] { return !std::exchange(replacedBefore, true) || pauseOrGiveUp(); };
  for (;;) {
    struct stat info {};
    if (Ops().Status(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return Result::NoFile;
      return failed(errno, Result::CannotOpen);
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

    const int fd = Ops().Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0) {
      if (errno != ENOENT) return failed(errno, Result::CannotOpen);
      // Replaced between the two looks: look again.
      if (!tryAgainAfterReplacement()) return Result::Busy;
      continue;
    }
    int status;
    do {
      status = Ops().Lock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    if (status == 0) {
      struct stat locked {};
      const std::optional<bool> same = PathNamesFile(path, fd, locked);
      if (!same) {
        const int error = errno;
        Ops().Close(fd);
        return failed(error, Result::Failed);
      }
      if (*same) {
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
      Ops().Close(fd);
      if (!tryAgainAfterReplacement()) return Result::Busy;
      continue;
    }
    const int error = errno;
    Ops().Close(fd);
    if (error != EWOULDBLOCK) return failed(error, Result::Failed);
    if (!pauseOrGiveUp()) return Result::Busy;
  }
}
