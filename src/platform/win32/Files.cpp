// The Windows side of file access: local times by the system's time zone, and the texts of
// its errors.
#include "platform/Files.h"

#include <ctime>

#include "platform/System.h"
#include "platform/win32/Win32.h"

// Converts between moments and local times, and turns the calling thread's last Win32 error into a
// text or a portable kind of fault. The error functions take no argument, so they must run
// straight after the failed call, before another API call replaces that value. SetInjectedFault
// writes the same value for them to read.
LocalTime LocalTimeAt(std::int64_t secondsSinceEpoch) { return win32::LocalTimeOfMoment(secondsSinceEpoch); }

LocalTime CurrentLocalTime() { return win32::LocalTimeOfMoment(static_cast<std::int64_t>(std::time(nullptr))); }

namespace sys {

std::string LastErrorText() { return win32::LastErrorText(); }

bool LastErrorIsNotFound() { return win32::IsNotFound(::GetLastError()); }

FileFault LastFault() {
  // Read once, up front, so that the check below cannot change what the switch sees.
  const DWORD error = ::GetLastError();
  if (win32::IsNotFound(error)) return FileFault::NotFound;
  switch (error) {
    case NO_ERROR:
      return FileFault::None;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return FileFault::Exists;
    case ERROR_LOCK_VIOLATION:
    case ERROR_SHARING_VIOLATION:
    case ERROR_IO_PENDING:
      return FileFault::Busy;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
      return FileFault::AccessDenied;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
    case ERROR_CALL_NOT_IMPLEMENTED:
      return FileFault::NotSupported;
    default:
      return FileFault::Other;
  }
}

// Whatever is not DiskFull becomes a device error; neither code has a case of its own in
// LastFault's switch.
void SetInjectedFault(InjectedFault fault) {
  ::SetLastError(fault == InjectedFault::DiskFull ? ERROR_DISK_FULL : ERROR_IO_DEVICE);
}

std::optional<FileTime> MomentOf(const LocalTime& time) {
  // Checked before the cast to 16 bits, where year 67562 would wrap to 2026; 1601 is also where
  // FILETIME starts counting.
  if (time.year < 1601 || time.year > 30827) return std::nullopt;
  SYSTEMTIME local{};
  local.wYear = static_cast<WORD>(time.year);
  local.wMonth = static_cast<WORD>(time.month);
  local.wDay = static_cast<WORD>(time.day);
  local.wHour = static_cast<WORD>(time.hour);
  local.wMinute = static_cast<WORD>(time.minute);
  local.wSecond = static_cast<WORD>(time.second);
  SYSTEMTIME utc{};
  FILETIME moment{};
  // A day past the month's end (31 April) is no time: the conversion refuses it.
  if (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !::SystemTimeToFileTime(&utc, &moment)) {
    return std::nullopt;
  }
  FileTime result;
  win32::FromFileTime(moment, result.seconds, result.nanoseconds);
  return result;
}

}  // namespace sys
