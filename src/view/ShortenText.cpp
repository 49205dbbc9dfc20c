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

std::string ShortenText(const std::string& text, int width, int margin,
                        const std::function<int(std::string_view)>& measure) {
  const std::string_view view(text);
  const auto keep = ShortenedLength(
      static_cast<int>(text.size()), width, margin,
      [&](int k) { return measure(view.substr(0, static_cast<std::size_t>(k))); }, measure(kEllipsis));
  if (!keep) return text;
  return text.substr(0, static_cast<std::size_t>(*keep)) + kEllipsis;
}
