// SOURCE_DATE_EPOCH: parsed, checked against the dates an image may carry, and kept for the run.
#include "cli/Reproducible.h"

#include <charconv>
#include <cstdlib>
#include <ctime>

#include "image/Clock.h"

namespace {
constexpr int kFirstYear = 2010, kFirstMonth = 9, kFirstDay = 5;   // the oldest image date that opens
constexpr int kLastYear = 2099;                                     // the two-digit year ends here
constexpr int kTmYearBase = 1900;

// A function-local static, built on the first call; ReadReproducibleTime writes it and
// CurrentReproducibleTime hands out a reference to the same object.
std::optional<ReproducibleTime>& Stored() {
  static std::optional<ReproducibleTime> time;
  return time;
}

// Month and day stay below 100, so comparing keys compares dates: 5 September 2010 gives 20100905.
int DateKey(int year, int month, int day) { return (year * 100 + month) * 100 + day; }
}  // namespace

ReproducibleTime ParseSourceDateEpoch(const std::string& value) {
  const std::string what = "SOURCE_DATE_EPOCH=" + value;
  std::int64_t seconds = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, seconds);
  // from_chars accepts a minus sign, hence the separate test; overflow shows in `error`, and
  // trailing text leaves `stop` short of `end`, as in "12x".
  if (value.empty() || value[0] == '-' || error != std::errc() || stop != end) {
    throw SettingError(what + " is not a number of seconds since 1970");
  }
  const std::optional<std::tm> moment = UtcTimeOf(seconds);
  if (!moment) throw SettingError(what + " gives no date");
  const std::tm& utc = *moment;
  // std::tm counts years from 1900 and months from 0.
  ReproducibleTime time{seconds,
                        {utc.tm_year + kTmYearBase, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec}};
  const LocalTime& t = time.utc;
  const std::string date = std::to_string(t.year) + "-" + (t.month < 10 ? "0" : "") + std::to_string(t.month) + "-" +
                           (t.day < 10 ? "0" : "") + std::to_string(t.day);
  // Judged by the UTC day: 1283644800 is its first second and passes, one less gives key 20100904
  // and is refused.
  if (DateKey(t.year, t.month, t.day) < DateKey(kFirstYear, kFirstMonth, kFirstDay)) {
    throw SettingError(what + " gives " + date + ", before 5 September 2010: no image may carry that date");
  }
  if (t.year > kLastYear) throw SettingError(what + " gives " + date + ", past 2099: an image date ends there");
  return time;
}

void ReadReproducibleTime() {
  // Cleared first, so an unset variable or a throwing parse leaves no earlier time behind. A
  // variable set but empty is still parsed, and refused.
  Stored().reset();
  if (const char* value = std::getenv("SOURCE_DATE_EPOCH")) Stored() = ParseSourceDateEpoch(value);
}

const std::optional<ReproducibleTime>& CurrentReproducibleTime() { return Stored(); }
