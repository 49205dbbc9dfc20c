#pragma once
// printf-style formatting into a std::string as long as the text needs: the program's fixed
// texts ("%2d-%02d-%02d", "File %s is too large !") are printf formats.
#include <cstddef>
#include <cstdio>
#include <string>

template <typename... Args>
std::string Format(const char* format, Args... args) {
  // Formatted once into a buffer that holds almost every text (a listing formats several per
  // file); only a longer one is formatted a second time, at its full length.
  char buffer[256];
  const int length = std::snprintf(buffer, sizeof buffer, format, args...);
  if (length <= 0) return {};
  if (static_cast<std::size_t>(length) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(length));
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, args...);
  text.resize(static_cast<std::size_t>(length));
  return text;
}
