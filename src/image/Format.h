#pragma once
// printf-style formatting into a std::string as long as the text needs: the program's fixed
// texts ("%2d-%02d-%02d", "File %s is too large !") are printf formats.
#include <charconv>
#include <cstddef>
#include <cstdint>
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

// printf's "%d", "%Nd" (pad ' ') or "%0Nd" (pad '0') of `value` appended to `out`, without a
// format to parse: for the texts that a listing of a full image repeats hundreds of times.
inline void AppendDecimal(std::string& out, long long value, std::size_t width = 0, char pad = ' ') {
  const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
  char digits[24];
  // The numbers of a listing are small: their digits come from 32-bit arithmetic.
  const char* end = magnitude <= 0xFFFFFFFFULL
                        ? std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(magnitude)).ptr
                        : std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  const std::size_t length = static_cast<std::size_t>(end - digits) + (value < 0 ? 1 : 0);
  if (value < 0 && pad == '0') out += '-';   // the zeros go between the sign and the digits
  if (length < width) out.append(width - length, pad);
  if (value < 0 && pad != '0') out += '-';
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// printf's "%X" of `value`: upper-case hexadecimal digits.
inline void AppendHex(std::string& out, unsigned value) {
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
  const std::size_t at = out.size();
  out.append(digits, static_cast<std::size_t>(end - digits));
  for (std::size_t i = at; i < out.size(); ++i) {
    if (out[i] >= 'a') out[i] = static_cast<char>(out[i] - 'a' + 'A');
  }
}
