// Directory entries as their 23 bytes code them, and the date stamps an entry takes.
#include <algorithm>
#include <ctime>

#include "image/CAR.h"
#include "image/Clock.h"
#include "image/DirectoryFormat.h"

namespace {
constexpr std::uint16_t kOffsetMask = 0x1FFF;
constexpr int kBankBitsShift = 13;
constexpr std::uint8_t kHighestLowBank = 7;   // banks above this are stored in entry byte 5

// Stamps a directory entry with the date and time of `local` (year modulo 100).
void Stamp(CCARFile& entry, const std::tm& local) {
  entry.date = {static_cast<std::uint8_t>(local.tm_mday), static_cast<std::uint8_t>(local.tm_mon + 1),
                static_cast<std::uint8_t>(local.tm_year % 100)};
  entry.time = {static_cast<std::uint8_t>(local.tm_hour), static_cast<std::uint8_t>(local.tm_min),
                static_cast<std::uint8_t>(local.tm_sec)};
}

}  // namespace

void StampNow(CCARFile& entry) {
  Stamp(entry, LocalTimeOf(static_cast<std::int64_t>(std::time(nullptr))));
}

void StampUtc(CCARFile& entry, std::int64_t secondsSinceEpoch) {
  Stamp(entry, UtcTimeOf(secondsSinceEpoch).value_or(std::tm{}));
}


void CCAR::ParseEntry(const std::uint8_t* entry, CCARFile& file) {
  using namespace entry_field;
  file.status = entry[kStatus];
  const std::uint16_t position = Word(entry + kPosition);
  file.offset = position & kOffsetMask;
  file.size = Word(entry + kSize);
  file.bank = entry[kHighBank] != 0 ? entry[kHighBank] : static_cast<std::uint8_t>(position >> kBankBitsShift);
  file.name.assign(reinterpret_cast<const char*>(entry + kName), kDirectoryNameWidth);
  std::copy_n(entry + kDate, file.date.size(), file.date.begin());
  std::copy_n(entry + kTime, file.time.size(), file.time.begin());
}

void CCAR::EncodeEntry(const CCARFile& file, std::uint8_t* entry) {
  using namespace entry_field;
  entry[kStatus] = file.status;
  PutWord(entry + kPosition, (file.offset | (static_cast<std::uint32_t>(file.bank) << kBankBitsShift)) & 0xFFFF);
  PutWord(entry + kSize, file.size & 0xFFFF);
  entry[kHighBank] = file.bank > kHighestLowBank ? file.bank : 0;
  // A longer name is cut; a shorter one is padded with blanks like every directory name.
  for (std::size_t i = 0; i < kDirectoryNameWidth; ++i) {
    entry[kName + i] = i < file.name.size() ? static_cast<std::uint8_t>(file.name[i]) : ' ';
  }
  std::copy(file.date.begin(), file.date.end(), entry + kDate);
  std::copy(file.time.begin(), file.time.end(), entry + kTime);
}
