#pragma once
// Letter case of the 8-bit machine's texts: only ASCII letters have a case, whatever the
// locale of the process.
#include <cstdint>

inline std::uint8_t AsciiLower(std::uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c + ('a' - 'A')) : c; }
inline std::uint8_t AsciiUpper(std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - ('a' - 'A')) : c; }
