// The POSIX side of local times: localtime_r and mktime.
#include "platform/Files.h"

#include <ctime>

#include "platform/System.h"

namespace {
LocalTime ToLocalTime(std::time_t moment) {
  std::tm parts{};
  localtime_r(&moment, &parts);
  return sys::LocalTimeOf(parts);
}
}  // namespace

LocalTime LocalTimeAt(std::int64_t secondsSinceEpoch) { return ToLocalTime(static_cast<std::time_t>(secondsSinceEpoch)); }

LocalTime CurrentLocalTime() { return ToLocalTime(std::time(nullptr)); }

namespace sys {

std::optional<FileTime> MomentOf(const LocalTime& time) {
  std::tm parts{};
  parts.tm_year = time.year - kYearBase;
  parts.tm_mon = time.month - 1;
  parts.tm_mday = time.day;
  parts.tm_hour = time.hour;
  parts.tm_min = time.minute;
  parts.tm_sec = time.second;
  parts.tm_isdst = -1;   // whether summer time applies is the zone's to say
  const std::time_t moment = std::mktime(&parts);
  // A day past the month's end (31 April) comes back as another day: not the time asked for.
  if (moment == static_cast<std::time_t>(-1) || parts.tm_mday != time.day) return std::nullopt;
  return FileTime{static_cast<std::int64_t>(moment), 0};
}

}  // namespace sys
