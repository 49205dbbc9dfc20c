// flock(2) locks with a bounded wait, checked against the path after they are taken.
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/System.h"

namespace {
// Whether the path still names the file behind `fd`, whose facts are left in `locked`; none,
// with errno set, when either could not be looked at for another reason than that the path
// names nothing now.
std::optional<bool> PathNamesFile(const std::string& path, int fd, FileFacts& locked) {
  const std::optional<FileFacts> facts = sys::FactsOf(FileHandle(fd));
  if (!facts) return std::nullopt;
  locked = *facts;
  const std::optional<FileFacts> now = sys::FactsOf(path);
  if (!now) {
    if (errno == ENOENT) return false;
    return std::nullopt;
  }
  return now->identity == locked.identity;
}
}  // namespace

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    TakeOver(other);
  }
  return *this;
}

void FileLock::Release() {
  if (!m_fd.IsOpen() && !m_nested) return;
  if (m_fd.IsOpen()) {
    // Closing the descriptor ends the lock.
    Ops().Close(Descriptor(m_fd));
    m_fd = {};
  }
  const std::lock_guard guard(sys::LockMutex());
  Forget();
}

FileLock::Result FileLock::Acquire(const std::string& path, Mode mode, std::chrono::milliseconds wait) {
  Release();
  Fail({}, 0);
  const auto failed = [this](int error, Result result) {
    Fail(std::strerror(error), error);
    return result;
  };
  sys::LockWait waiting(wait);
  for (;;) {
    const std::optional<FileFacts> facts = sys::FactsOf(path);
    if (!facts) {
      if (errno == ENOENT) return Result::NoFile;
      return failed(errno, Result::CannotOpen);
    }
    // Opening a device may already do something, and a pipe cannot be replaced behind a reader.
    if (facts->kind != FileFacts::Kind::Regular) return Result::NotRegular;
    if (JoinHeld(facts->identity)) return Result::Locked;

    const int fd = Ops().Open(files::PathOf(path), O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0) {
      if (errno != ENOENT) return failed(errno, Result::CannotOpen);
      // Replaced between the two looks: look again.
      if (!waiting.TryAgainAfterReplacement()) return Result::Busy;
      continue;
    }
    int status;
    do {
      status = Ops().Lock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    if (status == 0) {
      FileFacts locked;
      const std::optional<bool> same = PathNamesFile(path, fd, locked);
      if (!same) {
        const int error = errno;
        Ops().Close(fd);
        return failed(error, Result::Failed);
      }
      if (*same) {
        const std::lock_guard guard(sys::LockMutex());
        Hold(FileHandle(fd), locked.identity, mode);
        return Result::Locked;
      }
      // The file was replaced while we waited: the lock guards an old file. Try the new one.
      Ops().Close(fd);
      if (!waiting.TryAgainAfterReplacement()) return Result::Busy;
      continue;
    }
    const int error = errno;
    Ops().Close(fd);
    if (error != EWOULDBLOCK) return failed(error, Result::Failed);
    if (!waiting.PauseOrGiveUp()) return Result::Busy;
  }
}
