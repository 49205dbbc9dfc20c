// krvtool's locks on images: the wait option and the turns commands take.
#include "cli/ImageLocks.h"

#include <cmath>
#include <cstdlib>

#include "cli/Session.h"
#include "cli/Streams.h"
#include "platform/Files.h"

namespace {
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kLongestWaitSeconds = 7 * 24 * 3600.0;   // a week: longer is surely a typing error
}  // namespace

OptionDef WaitOption() {
  return {"wait", 0, true, "SECONDS",
          "wait up to SECONDS (default 30) for another program that is changing the image; 0: do not wait"};
}

// Fractions are accepted: 1.5 gives 1500 milliseconds.
std::chrono::milliseconds WaitFrom(const ParsedArgs& args) {
  const std::optional<std::string> text = args.Value("wait");
  if (!text) return std::chrono::duration_cast<std::chrono::milliseconds>(kDefaultLockWait);
  char* end = nullptr;
  // Empty text needs its own test: strtod would return 0 and stop at the end of the text, which
  // would pass as --wait 0.
  const double seconds = text->empty() ? -1 : std::strtod(text->c_str(), &end);
  // strtod also reads "inf" and "nan", which isfinite refuses before the conversion to whole
  // milliseconds.
  if (text->empty() || end != text->c_str() + text->size() || !std::isfinite(seconds) || seconds < 0 ||
      seconds > kLongestWaitSeconds) {
    throw UsageError("--wait takes a number of seconds, 0 or more");
  }
  return std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * kMillisecondsPerSecond)));
}

std::string BeingChangedText(const std::string& path) { return path + " is being changed by another program"; }

bool ImageLocks::Lock(const std::string& path, FileLock::Mode mode) {
  // "-" is standard input, whatever a file of that name in the folder holds; a pipe needs no lock.
  if (path == kStandardInputPath) return true;
  FileLock lock;
  switch (lock.Acquire(path, mode, m_wait)) {
    case FileLock::Result::Locked:
      m_locks.push_back({path, std::move(lock)});
      return true;
    case FileLock::Result::NoFile:
    case FileLock::Result::NotRegular:
      return true;
    case FileLock::Result::CannotOpen:
      // A file this user may not read is said so by the read that follows (an output may be
      // written all the same); any other failure is the disk's, and the command ends on it.
      if (lock.Fault() == FileFault::AccessDenied) return true;
      m_host.Fail(CannotReadText(path, FileError(path, lock.ErrorText())));
      return false;
    case FileLock::Result::Busy:
      m_host.Fail(BeingChangedText(path));
      return false;
    case FileLock::Result::Failed:
      m_host.Fail(path + ": cannot lock: " + lock.ErrorText());
      return false;
  }
  return false;
}

FileHandle ImageLocks::HandleOf(const std::string& path) const {
  for (const HeldLock& held : m_locks) {
    if (held.path == path && held.lock.Handle().IsOpen()) return held.lock.Handle();
  }
  return {};
}

std::optional<FileIdentity> ImageLocks::LockedFile(const std::string& path) const {
  for (const HeldLock& held : m_locks) {
    if (held.path == path) return held.lock.Locked();
  }
  return std::nullopt;
}

bool ImageLocks::ForChange(const std::string& image, const std::optional<std::string>& output, bool dryRun) {
  // A stream is read once and cannot be written back.
  // OUT as it was resolved when the command began: the file the write goes to.
  const auto sameFile = [](const std::string& a, const std::string& out) {
    return a != kStandardInputPath && files::SameFile(a, ResolvedOutput(out));
  };
  if (IsStream(image) && !dryRun && (!output || (!IsStandardOutput(*output) && sameFile(image, *output)))) {
    throw UsageError("an image read from " + std::string(IsStandardInput(image) ? "standard input" : "a pipe") +
                     " needs -o OUT");
  }
  // Whatever the command prints (a dry run's changes, the image with -o -) must not land in it.
  if (StandardOutputIs(image)) {
    m_host.Fail("standard output is also an input of this command");
    return false;
  }
  if (dryRun) return Share(image);
  if (output && IsStandardOutput(*output)) return Share(image);
  if (!output || sameFile(image, *output)) return Lock(image, FileLock::Mode::Exclusive);
  return Share(image) && Lock(*output, FileLock::Mode::Exclusive);
}
