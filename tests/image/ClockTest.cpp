// The UTC calendar of the directory stamps, against dates worked out by hand.
#include <gtest/gtest.h>

#include <limits>

#include "image/Clock.h"

namespace {
TEST(Clock, UtcDatesFollowTheGregorianCalendar) {
  struct Case {
    std::int64_t seconds;
    int year, month, day, hour, minute, second;
  };
  const Case cases[] = {
      {0, 1970, 1, 1, 0, 0, 0},
      {-1, 1969, 12, 31, 23, 59, 59},
      {951782400, 2000, 2, 29, 0, 0, 0},       // a leap day of a century divisible by 400
      {951868800, 2000, 3, 1, 0, 0, 0},
      {1700000000, 2023, 11, 14, 22, 13, 20},
      {4102444799, 2099, 12, 31, 23, 59, 59},  // the last second an image date can name
      {4107542400, 2100, 3, 1, 0, 0, 0},       // 2100 has no 29 February
      {-62135596800, 1, 1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<std::tm> utc = UtcTimeOf(c.seconds);
    ASSERT_TRUE(utc.has_value()) << c.seconds;
    EXPECT_EQ(utc->tm_year + 1900, c.year) << c.seconds;
    EXPECT_EQ(utc->tm_mon + 1, c.month) << c.seconds;
    EXPECT_EQ(utc->tm_mday, c.day) << c.seconds;
    EXPECT_EQ(utc->tm_hour, c.hour) << c.seconds;
    EXPECT_EQ(utc->tm_min, c.minute) << c.seconds;
    EXPECT_EQ(utc->tm_sec, c.second) << c.seconds;
  }
  // A year past what a broken-down time holds is no date.
  EXPECT_FALSE(UtcTimeOf(std::numeric_limits<std::int64_t>::max() / 2).has_value());
}
}  // namespace
