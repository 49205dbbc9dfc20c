#pragma once
// What loading, assembly and entry coding share of the directory's bytes: the header that marks
// a directory, the fill of empty bytes, little-endian words, and the date stamps of entries.
#include <cstddef>
#include <cstdint>

#include "image/CARFile.h"

inline constexpr std::uint8_t kFill = 0xFF;   // every byte no kernel, file or directory holds
inline constexpr std::uint8_t kHeaderStatus = 8;
inline constexpr char kHeaderName[] = "MAIN       ";
inline constexpr std::size_t kHeaderTagSize = 4;   // "MAIN" is what marks a directory

inline std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline void PutWord(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value & 0xFF);
  p[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Stamps a directory entry with the current local date and time.
void StampNow(CCARFile& entry);
// Stamps a directory entry with the UTC date and time of a moment.
void StampUtc(CCARFile& entry, std::int64_t secondsSinceEpoch);
