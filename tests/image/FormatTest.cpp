// The hand-made number formats give what printf gives for the same format.
#include <gtest/gtest.h>

#include <climits>

#include "image/Format.h"

namespace {
// The text starts with "<" so that a helper which replaced the string instead of appending to it
// would fail.
std::string Decimal(long long value, std::size_t width = 0, char pad = ' ') {
  std::string text = "<";   // appended to what is there
  AppendDecimal(text, value, width, pad);
  return text;
}
}  // namespace

TEST(Format, AppendDecimalIsPrintfsDecimal) {
  // LLONG_MIN has no positive counterpart in long long, so negating it to get at the digits would
  // overflow.
  for (const long long value : {0LL, 5LL, -5LL, 42LL, -42LL, 255LL, 8176LL, -70LL, 4294967295LL, LLONG_MIN, LLONG_MAX}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(Decimal(value), "<" + Format("%lld", value));
    EXPECT_EQ(Decimal(value, 2), "<" + Format("%2lld", value));
    EXPECT_EQ(Decimal(value, 2, '0'), "<" + Format("%02lld", value));
    // Zeros go between the sign and the digits: -5 becomes -005, while 8176 already fills the
    // width.
    EXPECT_EQ(Decimal(value, 4, '0'), "<" + Format("%04lld", value));
  }
}

TEST(Format, AppendHexIsPrintfsUpperCaseHex) {
  for (const unsigned value : {0U, 9U, 10U, 15U, 26U, 171U, 255U, 4294967295U}) {
    std::string text = "<";
    AppendHex(text, value);
    EXPECT_EQ(text, "<" + Format("%X", value)) << value;
  }
}
