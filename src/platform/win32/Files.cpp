// The Windows side of file access: local times by the system's time zone, file facts by volume
// and file index.
#include "platform/Files.h"

#include <ctime>

#include "platform/System.h"
#include "platform/win32/Win32.h"

LocalTime LocalTimeAt(std::int64_t secondsSinceEpoch) { return win32::LocalTimeOfMoment(secondsSinceEpoch); }

LocalTime CurrentLocalTime() { return win32::LocalTimeOfMoment(static_cast<std::int64_t>(std::time(nullptr))); }

namespace sys {

std::string LastErrorText() { return win32::LastErrorText(); }

bool LastErrorIsNotFound() { return win32::IsNotFound(::GetLastError()); }

std::optional<FileFacts> FactsOf(FileHandle fd) {
  win32::Facts facts;
  if (!win32::FactsOf(win32::ToHandle(fd), facts)) return std::nullopt;
  return win32::Neutral(facts);
}

std::optional<FileFacts> FactsOf(const std::string& path) {
  win32::Facts facts;
  if (!win32::FactsOf(path, facts)) return std::nullopt;
  return win32::Neutral(facts);
}

std::optional<FileTime> MomentOf(const LocalTime& time) {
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
