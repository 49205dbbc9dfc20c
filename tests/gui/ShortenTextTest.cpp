#include "view/ShortenText.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Every character is 5 pixels wide, so widths are easy to count.
constexpr int kCharWidth = 5;

// The text a cell of `width` pixels shows.
std::string Shown(const std::string& text, int width, int margin) {
  const auto keep = ShortenedLength(
      static_cast<int>(text.size()), width, margin, [](int k) { return k * kCharWidth; },
      static_cast<int>(std::char_traits<char>::length(kEllipsis)) * kCharWidth);
  return keep ? text.substr(0, static_cast<std::size_t>(*keep)) + kEllipsis : text;
}

struct Case {
  const char* text;
  int width;
  int margin;
  const char* shown;
};

class ShortenTextTable : public testing::TestWithParam<Case> {};

TEST_P(ShortenTextTable, KeepsWhatFitsAndEndsWithDots) {
  const Case& c = GetParam();
  EXPECT_EQ(Shown(c.text, c.width, c.margin), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ShortenTextTable,
    testing::Values(
        Case{"", 0, kOtherColumnMargin, ""},                              // empty stays empty
        Case{"MENU", 24, kFirstColumnMargin, "MENU"},                     // 20 + 4 fits exactly
        Case{"MENU", 23, kFirstColumnMargin, "M..."},                     // one pixel short: 15 + 4 + 15 > 23
        Case{"ABCDEFGHIJ", 50 + 12, kOtherColumnMargin, "ABCDEFGHIJ"},    // fits with the margin
        Case{"ABCDEFGHIJ", 61, kOtherColumnMargin, "ABCDEF..."},          // 35 + 12 + 15 = 62 > 61: six
        Case{"ABCDEFGHIJ", 49, kFirstColumnMargin, "ABCDEF..."},          // 30 + 4 + 15 = 49 fits exactly
        Case{"ABCDEFGHIJ", 48, kFirstColumnMargin, "ABCDE..."},           // one pixel less: one character less
        Case{"ABCDEFGHIJ", 10, kOtherColumnMargin, "A..."},               // nothing fits: first character
        Case{"AB", 8, kFirstColumnMargin, "A..."},                        // the result may be longer
        Case{"A&B", 15 + 4, kFirstColumnMargin, "A&B"}));                 // "&" is an ordinary character

}  // namespace
