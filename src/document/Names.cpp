// Names and keys derived from PC paths and directory dates, and the image magic test.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "document/KRVImageDoc.h"
#include "image/Ascii.h"
#include "image/DirectoryName.h"
#include "platform/Files.h"

namespace {
constexpr std::size_t kStatusPathLength = 35;
constexpr const char* kRootDoubleSeparator = ":\\\\";   // colon and two backslashes
constexpr std::size_t kRootDoubleSeparatorIndex = 1;
constexpr std::size_t kMinRepairLength = 5;
constexpr std::size_t kSecondBackslashIndex = 3;
constexpr int kCenturyPivot = 70;     // two-digit years below it are 20xx
constexpr int kCenturyRaise = 8192;   // lifts a 20xx date key by 0x20000000
constexpr int kYearsPerCentury = 100;

// The keys of the newer-file rule, which knows the century: 2000-2069 come after 1970-1999.
// The file list sorts its date column by other keys on purpose (ColumnDateKey, without the
// century); the two must not be merged.
int NewerRuleDateKey(const std::array<std::uint8_t, 3>& date) {
  const int year = date[2] < kCenturyPivot ? date[2] + kCenturyRaise : date[2];
  return year * 65536 + date[1] * 256 + date[0];
}

int NewerRuleTimeKey(const std::array<std::uint8_t, 3>& time) { return time[0] * 65536 + time[1] * 256 + time[2]; }
}  // namespace

int ImageDateKey(const CCARFile& header) {
  const int day = header.date[0], month = header.date[1], year = header.date[2];
  return year * 65536 + month * 256 + day;
}

bool IsNewerEntry(const CCARFile& candidate, const CCARFile& existing) {
  const int newDate = NewerRuleDateKey(candidate.date), oldDate = NewerRuleDateKey(existing.date);
  return newDate > oldDate ||
         (newDate == oldDate && NewerRuleTimeKey(candidate.time) > NewerRuleTimeKey(existing.time));
}

void StampEntry(CCARFile& file, const LocalTime& written) {
  file.date = {static_cast<std::uint8_t>(written.day), static_cast<std::uint8_t>(written.month),
               static_cast<std::uint8_t>(written.year % kYearsPerCentury)};
  file.time = {static_cast<std::uint8_t>(written.hour), static_cast<std::uint8_t>(written.minute),
               static_cast<std::uint8_t>(written.second)};
}

std::string MakeRomName(std::string_view text) {
  // A drive ("c:") counts only at the very start, as the path splitter of the PC sees it.
  if (text.size() >= 2 && text[1] == ':') text.remove_prefix(2);
  const std::size_t separator = text.find_last_of("\\/");
  if (separator != std::string_view::npos) text.remove_prefix(separator + 1);

  const std::size_t dot = text.rfind('.');
  const std::string_view namePart = dot == std::string_view::npos ? text : text.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);

  // Padded but never shortened: a long PC name stays long here and is cut to 11 characters
  // only when the directory entry is written.
  std::string name = DirectoryName::FromParts(namePart, extension).Text();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(AsciiUpper(c)); });
  return name;
}

std::string RepairRootPath(std::string path) {
  // The multiple-selection dialog names a file in a drive's root "C:\\FILE.COM".
  if (path.find(kRootDoubleSeparator) == kRootDoubleSeparatorIndex && path.size() >= kMinRepairLength) {
    path.erase(kSecondBackslashIndex, 1);
  }
  return path;
}

bool HasImageMagicAt(const ByteSource& file, std::uint64_t offset) {
  if (file.Length() < kImageMagicSize || offset > file.Length() - kImageMagicSize) return false;
  std::uint8_t bytes[kImageMagicSize] = {};
  file.ReadAt(offset, bytes, kImageMagicSize);
  return std::memcmp(bytes, kImageMagic, kImageMagicSize) == 0;
}

std::string ShortenPath(std::string_view path) {
  if (path.size() <= kStatusPathLength) return std::string(path);
  return std::string(path.substr(0, kStatusPathLength)) + "...";
}
