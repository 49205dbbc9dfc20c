// The texts of a directory entry: status letters, the CSV line and the file list's columns.
#include "image/Listing.h"

#include <algorithm>
#include <string_view>

#include "image/CAR.h"
#include "image/DirectoryName.h"
#include "image/Format.h"

namespace {

constexpr std::string_view kStatusLetters = "pha dsxo";   // bit n is the letter at n; bit 3 a blank

// printf's "%Ns": right-aligned in a field of `width`, never cut. Built by hand because names
// are bytes and may hold anything.
std::string RightAligned(std::string_view text, std::size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out.append(text);
  return out;
}

// "%2d-%02d-%02d" of day, month and year, whatever values the bytes hold. Put together by
// hand, as a listing of a full image formats a thousand dates and times.
void AppendDate(std::string& out, const std::array<std::uint8_t, 3>& date) {
  AppendDecimal(out, date[0], 2);
  out += '-';
  AppendDecimal(out, date[1], 2, '0');
  out += '-';
  AppendDecimal(out, date[2], 2, '0');
}

// "%02d:%02d:%02d" of hour, minute and second.
void AppendTime(std::string& out, const std::array<std::uint8_t, 3>& time) {
  AppendDecimal(out, time[0], 2, '0');
  out += ':';
  AppendDecimal(out, time[1], 2, '0');
  out += ':';
  AppendDecimal(out, time[2], 2, '0');
}

int Sign(long long value) { return (value > 0) - (value < 0); }

// The date column's key: the stored two-digit year as it stands, so 99 sorts as newer than 00.
// The newer-file rule of insertion knows the century (NewerRuleDateKey); the two differ on
// purpose and must not be merged.
int ColumnDateKey(const CCARFile& file) { return file.date[2] * 10000 + file.date[1] * 100 + file.date[0]; }
// Hour, minute, second compared in that order, whatever values the bytes hold.
int ColumnTimeKey(const CCARFile& file) { return (file.time[0] << 16) | (file.time[1] << 8) | file.time[2]; }

}  // namespace

std::string StatusLetters(std::uint8_t status) {
  std::string letters;
  for (std::size_t bit = 0; bit < kStatusLetters.size(); ++bit) {
    if (status & (1U << bit)) letters += kStatusLetters[bit];
  }
  return letters;
}

std::string CsvLine(const CCARFile& file) {
  std::string line = RightAligned(file.name, kDirectoryNameWidth);
  line += ',';
  AppendDecimal(line, file.size);
  line += ',';
  AppendDecimal(line, file.bank);
  line += ',';
  AppendDate(line, file.date);
  line += ',';
  AppendTime(line, file.time);
  line += '\n';
  return line;
}

std::array<std::string, 6> ListColumns(const CCAR& car, const CCARFile& file) {
  const DirectoryName name(file.name);
  std::array<std::string, 6> columns{
      RightAligned(name.Base(), kNameBaseWidth) + " " + RightAligned(name.Extension(), kNameExtensionWidth),
      {}, {}, {},
      car.BankKind(file.bank),
      StatusLetters(file.status),
  };
  AppendDecimal(columns[1], file.size);
  AppendDate(columns[2], file.date);
  AppendTime(columns[3], file.time);
  return columns;
}

int CompareRows(const CCARFile& a, const CCARFile& b, int column) {
  switch (column) {
    case 1: return Sign(static_cast<long long>(b.size) - a.size);       // largest first
    case 2: return Sign(ColumnDateKey(b) - ColumnDateKey(a));                        // newest first
    case 3: return Sign(ColumnTimeKey(a) - ColumnTimeKey(b));                        // earliest first
    case 4: return Sign(a.bank - b.bank);
    case 5: return Sign(a.status - b.status);
    default: {
      // Byte by byte, case and blanks counting.
      const auto& x = a.name;
      const auto& y = b.name;
      const bool less = std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                                     [](char p, char q) { return static_cast<unsigned char>(p) < static_cast<unsigned char>(q); });
      if (less) return -1;
      return x == y ? 0 : 1;
    }
  }
}
