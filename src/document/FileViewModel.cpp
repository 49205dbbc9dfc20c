/*
 * Decides whether a file opens as text or as hex and builds the content of either view. The bytes
 * are first limited to what the file really holds; the same span then serves the text test, the
 * text conversion and the hex dump. Nothing here changes the file.
 */
#include "document/FileViewModel.h"

#include <algorithm>

#include "document/TextConversion.h"
#include "image/Format.h"
#include "image/Layout.h"

namespace {
constexpr std::size_t kBytesPerLine = 16;
constexpr std::size_t kBytesPerGroup = 8;
constexpr std::uint8_t kFirstPrintable = 0x20, kLastPrintable = 0x7E;
constexpr std::uint8_t kTab = 0x09, kLineFeed = 0x0A, kCarriageReturn = 0x0D;
constexpr std::size_t kTextPercent = 90;
constexpr std::size_t kPercent = 100;

bool Printable(std::uint8_t byte) { return byte >= kFirstPrintable && byte <= kLastPrintable; }

bool TextByte(std::uint8_t byte) {
  return Printable(byte) || byte == kEndOfLine || byte == kCarriageReturn || byte == kLineFeed || byte == kTab;
}
}  // namespace

std::string ViewFileTitle(const CCARFile& file) { return "View file - " + file.name; }

std::span<const std::uint8_t> ShownBytes(const CCARFile& file) {
  return {file.data.data(), std::min<std::size_t>(file.size, file.data.size())};
}

// Compares in whole numbers, without division: 9 text bytes of 10 give 900 >= 900 and pass, 8 of 9
// give 800 >= 810 and fail. No bytes give 0 >= 0, which passes.
bool LooksLikeText(std::span<const std::uint8_t> bytes) {
  std::size_t text = 0;
  for (const std::uint8_t byte : bytes) text += TextByte(byte) ? 1 : 0;
  return text * kPercent >= bytes.size() * kTextPercent;
}

FileView InitialView(const CCARFile& file) {
  // Tested before the content, so this file opens as text whatever bytes it holds.
  if (file.name == kConfigSysName) return FileView::Text;
  return LooksLikeText(ShownBytes(file)) ? FileView::Text : FileView::Hex;
}

std::string ViewerText(std::span<const std::uint8_t> bytes) {
  return EolToCrLf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::string> HexLines(std::span<const std::uint8_t> bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size(); start += kBytesPerLine) {
    // Four digits are a minimum: from offset 0x10000 on, the line grows by one character.
    std::string line = Format("%04X ", static_cast<unsigned>(start));
    std::string characters;
    for (std::size_t i = 0; i < kBytesPerLine; ++i) {
      if (i % kBytesPerGroup == 0) line += ' ';
      if (start + i < bytes.size()) {
        const std::uint8_t byte = bytes[start + i];
        line += Format("%02X ", byte);
        characters += Printable(byte) ? static_cast<char>(byte) : '.';
      } else {
        // As wide as one "%02X " field; with the group blanks added above, the characters start at
        // column 56, counted from 0, on short lines too.
        line += "   ";
      }
    }
    lines.push_back(line + ' ' + characters);
  }
  return lines;
}
