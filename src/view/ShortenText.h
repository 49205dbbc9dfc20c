#pragma once
// Cutting a cell text that does not fit its column: as many leading characters as fit, then
// "...". Free of any window system, so that the rule is tested with a plain measuring function.
#include <functional>
#include <optional>

inline constexpr const char* kEllipsis = "...";
inline constexpr int kFirstColumnMargin = 4;    // margin of the first column's label
inline constexpr int kOtherColumnMargin = 12;   // margin of every other cell

// The number of leading characters to keep before "...", or none when the whole text fits
// (text width + margin <= width, or an empty text). At least one character is always kept.
// `prefixWidth(k)` measures the first k characters, `ellipsisWidth` the three dots.
std::optional<int> ShortenedLength(int length, int width, int margin, const std::function<int(int)>& prefixWidth,
                                   int ellipsisWidth);
