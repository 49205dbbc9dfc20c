// Windows has no SIGTERM or SIGHUP for a console program: Ctrl+C, Ctrl+Break and the closing of
// its console window (or the end of the user's session) arrive at a handler on a thread of their
// own. The handler removes what a save under way and the front ends registered, then lets the
// process end as it would have.
#include "platform/Signals.h"

#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <filesystem>

#include "platform/Paths.h"
#include "platform/win32/Win32.h"

namespace {
std::mutex& RegisteredMutex() {
  static std::mutex mutex;
  return mutex;
}
std::set<std::string>& Folders() {
  static std::set<std::string> folders;
  return folders;
}
std::set<std::string>& Temporaries() {
  static std::set<std::string> temporaries;
  return temporaries;
}

BOOL WINAPI OnControl(DWORD) {
  const std::lock_guard guard(RegisteredMutex());
  for (const std::string& path : Temporaries()) ::DeleteFileW(win32::Wide(path).c_str());
  for (const std::string& path : Folders()) {
    std::error_code ignored;
    std::filesystem::remove_all(files::PathOf(path), ignored);
  }
  return FALSE;   // the next handler, the system's, ends the process
}
}  // namespace

namespace files {

void RemoveTemporariesOnSignals() { ::SetConsoleCtrlHandler(OnControl, TRUE); }

void RemoveOnSignal(const std::string& path) {
  const std::lock_guard guard(RegisteredMutex());
  Folders().insert(path);
}

// The atomic write of Windows registers its temporaries by path (RemoveTemporaryOnSignal);
// folder descriptors are POSIX's.
int RemoveOnSignal(int, const char*) { return -1; }
void Forget(int) {}

SignalsHeld::SignalsHeld() = default;
SignalsHeld::~SignalsHeld() = default;

}  // namespace files

namespace win32 {
void RemoveTemporaryOnSignal(const std::string& path, bool remove) {
  const std::lock_guard guard(RegisteredMutex());
  if (remove) {
    Temporaries().insert(path);
  } else {
    Temporaries().erase(path);
  }
}
}  // namespace win32
