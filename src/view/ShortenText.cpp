#include "view/ShortenText.h"

std::optional<int> ShortenedLength(int length, int width, int margin, const std::function<int(int)>& prefixWidth,
                                   int ellipsisWidth) {
  if (length == 0 || prefixWidth(length) + margin <= width) return std::nullopt;
  for (int k = length - 1; k >= 1; --k) {
    if (prefixWidth(k) + margin + ellipsisWidth <= width) return k;
  }
  // Nothing fits: the first character and the dots still tell what the cell holds.
  return 1;
}
