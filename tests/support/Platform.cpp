// What the tests ask of the system they run on.
#include "support/Platform.h"

#include <ctime>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "support/WideText.h"

// Wine's ntdll exports a function of its own that Windows' has not.
bool RunningOnWine() {
  // Every Windows process has ntdll loaded already, so a lookup is enough and there is no
  // reference to free.
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool AgeFile(const std::string& path, int minutes) {
  // Attribute access is all SetFileTime needs, and backup semantics let the call open a directory
  // too.
  const HANDLE file = ::CreateFileW(WideText(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  // The two 32-bit halves are joined so that the subtraction can borrow from the high one.
  ULARGE_INTEGER then{};
  then.LowPart = now.dwLowDateTime;
  then.HighPart = now.dwHighDateTime;
  // The cast comes first to keep the product in 64 bits: 5 minutes are 3,000,000,000 steps, too
  // many for a 32-bit int.
  then.QuadPart -= static_cast<ULONGLONG>(minutes) * 60 * 10'000'000;   // 100 ns steps
  const FILETIME when{then.LowPart, then.HighPart};
  const bool set = ::SetFileTime(file, &when, &when, &when) != 0;
  ::CloseHandle(file);
  return set;
}
#else
#include <utime.h>

bool RunningOnWine() { return false; }

bool AgeFile(const std::string& path, int minutes) {
  const std::time_t then = std::time(nullptr) - static_cast<std::time_t>(minutes) * 60;
  // Access and modification time both get the same value, in whole seconds: 10 minutes put them
  // 600 back.
  const utimbuf times{then, then};
  return ::utime(path.c_str(), &times) == 0;
}
#endif
