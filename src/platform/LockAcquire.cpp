// Taking and giving up a FileLock over the file operations of any system: a lock without a wait,
// tried again until the wait is over, and checked against the path once it is taken.
#include <optional>
#include <utility>

#include "platform/FileLock.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/System.h"

namespace {
// Whether the path still names the file behind `fd`, whose facts are left in `locked`; none,
// with the system's error set, when either could not be looked at for another reason than that
// the path names nothing now.
std::optional<bool> PathNamesFile(const std::string& path, FileHandle fd, FileFacts& locked) {
  const std::optional<FileFacts> facts = sys::FactsOf(fd);
  if (!facts) return std::nullopt;
  locked = *facts;
  const std::optional<FileFacts> now = sys::FactsOf(path);
  if (!now) {
    if (sys::LastFault() == FileFault::NotFound) return false;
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
    // Closing the handle ends the lock.
    Ops().Close(std::exchange(m_fd, FileHandle()));
  }
  const std::lock_guard guard(sys::LockMutex());
  Forget();
}

FileLock::Result FileLock::Acquire(const std::string& path, Mode mode, std::chrono::milliseconds wait) {
  Release();
  Fail({}, FileFault::None);
  // The system's error of the step that just failed, kept before anything else can change it.
  const auto failed = [this](Result result) {
    Fail(sys::LastErrorText(), sys::LastFault());
    return result;
  };
  sys::LockWait waiting(wait);
  for (;;) {
    const std::optional<FileFacts> facts = sys::FactsOf(path);
    if (!facts) {
      if (sys::LastFault() == FileFault::NotFound) return Result::NoFile;
      return failed(Result::CannotOpen);
    }
    // Opening a device may already do something, and a pipe cannot be replaced behind a reader.
    if (facts->kind != FileFacts::Kind::Regular) return Result::NotRegular;
    if (JoinHeld(facts->identity)) return Result::Locked;

    const FileHandle fd = Ops().OpenForReading(files::PathOf(path));
    if (!fd.IsOpen()) {
      if (sys::LastFault() != FileFault::NotFound) return failed(Result::CannotOpen);
      // Replaced between the two looks: look again.
      if (!waiting.TryAgainAfterReplacement()) return Result::Busy;
      continue;
    }
    if (Ops().TryLock(fd, mode == Mode::Exclusive ? LockMode::Exclusive : LockMode::Shared)) {
      FileFacts locked;
      const std::optional<bool> same = PathNamesFile(path, fd, locked);
      if (!same) {
        failed(Result::Failed);
        Ops().Close(fd);
        return Result::Failed;
      }
      if (*same) {
        const std::lock_guard guard(sys::LockMutex());
        Hold(fd, locked.identity, mode);
        return Result::Locked;
      }
      // The file was replaced while we waited: the lock guards an old file. Try the new one.
      Ops().Close(fd);
      if (!waiting.TryAgainAfterReplacement()) return Result::Busy;
      continue;
    }
    const FileFault fault = sys::LastFault();
    if (fault != FileFault::Busy) failed(Result::Failed);
    Ops().Close(fd);
    if (fault != FileFault::Busy) return Result::Failed;
    if (!waiting.PauseOrGiveUp()) return Result::Busy;
  }
}
