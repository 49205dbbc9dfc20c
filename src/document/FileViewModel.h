#pragma once
// What the file viewer shows of a file of the image, without a window: which view opens first,
// the text with the machine's line ends, and the hex lines.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/CARFile.h"

enum class FileView { Text, Hex };

// "View file - " and the stored 11-character name.
std::string ViewFileTitle(const CCARFile& file);

// The file's `size` bytes, never more than its data holds.
std::span<const std::uint8_t> ShownBytes(const CCARFile& file);

// At least 90 % of the bytes are printable ASCII, 0x9B, CR, LF or tab (an empty file counts as
// text).
bool LooksLikeText(std::span<const std::uint8_t> bytes);
// Text for "CONFIG  SYS" and for files that look like text; hex otherwise.
FileView InitialView(const CCARFile& file);

// Every byte as it is, 0x9B turned into CR LF, as the text editor shows a file.
std::string ViewerText(std::span<const std::uint8_t> bytes);

// One line per 16 bytes: the offset in hex, the bytes in two groups of eight, then the bytes
// as characters with "." for anything but printable ASCII. The last line is padded so that its
// characters stand under the others.
std::vector<std::string> HexLines(std::span<const std::uint8_t> bytes);
