#pragma once
// Geometry of a cartridge image: banks, trailers, directory entries.
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kBankSize = 8192;
inline constexpr int kBankBody = 8176;          // bytes of a bank that take data; the rest is the trailer
inline constexpr int kTrailerSize = 16;
inline constexpr int kTrailerBankByte = 9;      // trailer byte that holds the bank's own number
inline constexpr int kEntrySize = 23;           // one directory entry, the header included
inline constexpr std::uint8_t kNoBank = 255;    // a file without a bank ("None")
inline constexpr std::uint8_t kFirstUserBank = 15;
inline constexpr std::uint8_t kDirectoryBank = 2;
inline constexpr std::size_t kType0ImageSize = 65536;
inline constexpr std::size_t kDefaultImageSize = 131072;
// The last bank is an 8-bit number and 255 marks "no bank", so 255 banks is the most an image holds.
inline constexpr std::size_t kMaxImageSize = 255 * kBankSize;
inline constexpr std::uint16_t kDefaultKernelFree0 = 3312;
inline constexpr const char* kImageMagic = "KRV";   // the first bytes of bank 0
inline constexpr std::size_t kImageMagicSize = 3;
inline constexpr std::uint8_t kEndOfLine = 0x9B;  // line terminator of the 8-bit machine's text files
inline constexpr const char* kConfigSysName = "CONFIG  SYS";
inline constexpr const char* kMenuComName = "MENU    COM";
