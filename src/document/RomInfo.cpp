// The ROM information dialog's texts and values, read from the image once.
#include "document/RomInfo.h"
#include "image/Format.h"

#include <cstdio>

namespace {
constexpr int kLayoutType0 = 0, kLayoutType1 = 1, kLayoutType2 = 2;
constexpr int kHoursPerDay = 24;
constexpr int kYearsPerCentury = 100;
constexpr std::size_t kBytesPerKilobyte = 1024;

}  // namespace

// Types 3 and 4, which CopyToNewImage accepts, have no text of their own, so a 512 KB image of
// type 3 reads "3 512kB" in ImageTypeText.
std::string ImageTypeName(int type) {
  switch (type) {
    case kLayoutType0: return "KorvanDOS X 4.2x";
    case kLayoutType1: return "Maxflash/Turbo Freezer/SicCart/Ultimate/SIDE";
    case kLayoutType2: return "KorvanDOS X / intKRV";
    default: return std::to_string(type);
  }
}

std::string ImageTypeText(const CCAR& car) {
  return ImageTypeName(TypeNumber(car.GetType())) + Format(" %dkB", static_cast<int>(car.GetImageSize() / kBytesPerKilobyte));
}

// Date bytes 5, 3, 24 and time bytes 9, 7, 2 give " 5-03-24 09:07:02"; only the day is padded with
// a blank. The remainders keep odd bytes from an image within two digits: a year byte of 124
// prints as 24, an hour byte of 25 as 01.
std::string CreatedText(const CCARFile& header) {
  return Format("%2d-%02d-%02d %02d:%02d:%02d", header.date[0], header.date[1], header.date[2] % kYearsPerCentury,
                header.time[0] % kHoursPerDay, header.time[1], header.time[2]);
}

// A rest too small for a whole entry does not count: 50 free bytes give 2 entries and leave 4
// over. Without the test for a negative count, -30 would come out as -1 entry.
int FreeDirectoryEntries(const CCAR& car) {
  const int free = car.BankFree(kDirectoryBank);
  return free < 0 ? 0 : free / kEntrySize;
}

std::string BankUsageText(const BankUsage& usage) {
  return Format("Bank %X: %d of %d\n", usage.bank, usage.free, usage.capacity);
}

std::string BankFreeText(const BankUsage& usage) {
  if (usage.free < 0) return Format("Bank %X: over-full by %d of %d bytes", usage.bank, -usage.free, usage.capacity);
  return Format("Bank %X: %d of %d bytes free", usage.bank, usage.free, usage.capacity);
}

RomInfo CollectRomInfo(const CCAR& car, const std::string& pathName) {
  RomInfo info;
  info.summary.romFile = pathName;
  info.summary.imageType = ImageTypeText(car);
  info.summary.created = CreatedText(car.Header());
  info.summary.freeDirectoryEntries = FreeDirectoryEntries(car);
  info.summary.freeUserBytes = car.UserAreaFree();

  info.statistics.fileCount = car.GetFileCount();
  info.statistics.totalCapacity = car.TotalCapacity();
  info.statistics.totalFree = car.TotalFree();
  info.statistics.unallocatedBytes = car.UnallocatedBytes();

  info.banks = CollectBankUsage(car);
  return info;
}

std::vector<LabelledText> SummaryFields(const RomSummary& summary) {
  return {{"ROM file:", summary.romFile},
          {"Image type:", summary.imageType},
          {"Created:", summary.created},
          {"Free directory entries:", std::to_string(summary.freeDirectoryEntries)},
          {"Free bytes in user area (max):", std::to_string(summary.freeUserBytes)}};
}

std::vector<LabelledText> StatisticsFields(const RomStatistics& statistics) {
  return {{"Number of files:", std::to_string(statistics.fileCount)},
          {"Total capacity (bytes):", std::to_string(statistics.totalCapacity)},
          {"Total bytes free:", std::to_string(statistics.totalFree)},
          {"Unallocated bytes:", std::to_string(statistics.unallocatedBytes)}};
}
