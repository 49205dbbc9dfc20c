// Windows has no SIGTERM or SIGHUP for a console program: Ctrl+C, Ctrl+Break and the closing of
// its console window (or the end of the user's session) arrive at a handler on a thread of their
// own. The handler removes what a save under way and the front ends registered, then lets the
// process end as it would have. Running on a thread of its own, it may take a lock and use the
// heap, unlike a POSIX signal handler.
#include "platform/Signals.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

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
// The temporaries under way, by their full names, with the ticket each was given.
std::map<int, std::wstring>& Temporaries() {
  static std::map<int, std::wstring> temporaries;
  return temporaries;
}
int g_nextTicket = 0;

BOOL WINAPI OnControl(DWORD) {
  const std::lock_guard guard(RegisteredMutex());
  // The save's own handle shares deletion: the file goes when the process ends.
  for (const auto& [ticket, path] : Temporaries()) ::DeleteFileW(path.c_str());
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

int RemoveOnSignal(FileHandle folder, const char* name) {
  // The full name is made now, not in the handler: the folder's handle keeps it valid.
  std::optional<std::wstring> path = win32::PathIn(win32::ToHandle(folder), name);
  if (!path) return -1;
  const std::lock_guard guard(RegisteredMutex());
  const int ticket = g_nextTicket++;
  Temporaries().emplace(ticket, std::move(*path));
  return ticket;
}

void Forget(int ticket) {
  if (ticket < 0) return;
  const std::lock_guard guard(RegisteredMutex());
  Temporaries().erase(ticket);
}

SignalsHeld::SignalsHeld() = default;
SignalsHeld::~SignalsHeld() = default;

}  // namespace files
