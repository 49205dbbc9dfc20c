// UTC dates by the proleptic Gregorian calendar, and the local time conversion in use.
#include "image/Clock.h"

#include <atomic>
#include <limits>
#include <mutex>

namespace {
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kDaysPerEra = 146097;   // 400 years
constexpr std::int64_t kYearsPerEra = 400;
constexpr int kTmYearBase = 1900;
// 1970-01-01 counted in days from 0000-03-01, the start of a year that puts February last.
constexpr std::int64_t kEpochFromMarch = 719468;

std::atomic<LocalTimeConversion> g_conversion{nullptr};

std::tm StandardLocalTime(std::int64_t secondsSinceEpoch) {
  // std::localtime shares one result between threads: one conversion at a time.
  static std::mutex mutex;
  const std::lock_guard guard(mutex);
  const auto moment = static_cast<std::time_t>(secondsSinceEpoch);
  const std::tm* local = std::localtime(&moment);
  return local != nullptr ? *local : std::tm{};
}

std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
  return value / divisor - (value % divisor < 0 ? 1 : 0);
}
}  // namespace

std::optional<std::tm> UtcTimeOf(std::int64_t secondsSinceEpoch) {
  const std::int64_t days = FloorDivide(secondsSinceEpoch, kSecondsPerDay);
  const std::int64_t second = secondsSinceEpoch - days * kSecondsPerDay;
  // Days to a civil date, counting years from March so that the leap day ends a year.
  const std::int64_t z = days + kEpochFromMarch;
  const std::int64_t era = FloorDivide(z, kDaysPerEra);
  const std::int64_t dayOfEra = z - era * kDaysPerEra;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const std::int64_t year = yearOfEra + era * kYearsPerEra + (month <= 2 ? 1 : 0);
  if (year - kTmYearBase > std::numeric_limits<int>::max() || year - kTmYearBase < std::numeric_limits<int>::min()) {
    return std::nullopt;
  }
  std::tm utc{};
  utc.tm_year = static_cast<int>(year - kTmYearBase);
  utc.tm_mon = static_cast<int>(month - 1);
  utc.tm_mday = static_cast<int>(day);
  utc.tm_hour = static_cast<int>(second / 3600);
  utc.tm_min = static_cast<int>(second / 60 % 60);
  utc.tm_sec = static_cast<int>(second % 60);
  return utc;
}

std::tm LocalTimeOf(std::int64_t secondsSinceEpoch) {
  const LocalTimeConversion conversion = g_conversion.load();
  return conversion != nullptr ? conversion(secondsSinceEpoch) : StandardLocalTime(secondsSinceEpoch);
}

void SetLocalTimeConversion(LocalTimeConversion conversion) { g_conversion.store(conversion); }
