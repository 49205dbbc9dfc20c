#pragma once
// Geometry of a cartridge image: banks, trailers, directory entries.
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kBankSize = 8192;
inline constexpr int kBankBody = 8176;          // bytes of a bank that take data; the rest is the trailer
inline constexpr int kTrailerSize = 16;
inline constexpr int kTrailerBankByte = 9;      // trailer byte that holds the bank's own number
inline constexpr int kEntrySize = 23;           // one directory entry, the header included
// Where each field of a directory entry starts (little-endian words).
namespace entry_field {
inline constexpr std::size_t kStatus = 0;
inline constexpr std::size_t kPosition = 1;     // word: offset in bits 0-12, low three bank bits in 13-15
inline constexpr std::size_t kSize = 3;         // word: the low 16 bits of the size
inline constexpr std::size_t kHighBank = 5;     // the bank when above 7, else 0
inline constexpr std::size_t kName = 6;         // the 8 + 3 name, no dot
inline constexpr std::size_t kDate = 17;        // day, month, year modulo 100
inline constexpr std::size_t kTime = 20;        // hour, minute, second
}  // namespace entry_field
// The directory name: a base and an extension, each padded with blanks.
inline constexpr std::size_t kNameBaseWidth = 8;
inline constexpr std::size_t kNameExtensionWidth = 3;
inline constexpr std::size_t kDirectoryNameWidth = kNameBaseWidth + kNameExtensionWidth;
// The entries besides the header that bank 2's body holds: 355 entries of 23 bytes fit in 8176.
inline constexpr std::size_t kMaxDirectoryEntries = kBankBody / kEntrySize - 1;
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
