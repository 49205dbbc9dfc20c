#pragma once
// What the ROM information dialog shows, without a window: the summary page (file, image type
// and size, image date, free directory entries, free bytes of the user area), the statistics
// page and the per-bank usage. The editor's dialog binds its fields to these texts; krvtool's
// `info` prints them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "document/BankUsage.h"
#include "image/CAR.h"

struct RomSummary {
  std::string romFile;              // "ROM file:" — the document's full path name
  std::string imageType;            // "Image type:" — type text and " %dkB"
  std::string created;              // "Created:" — the directory header's date and time
  int freeDirectoryEntries = 0;     // "Free directory entries:"
  std::int64_t freeUserBytes = 0;   // "Free bytes in user area (max):"
};

struct RomStatistics {
  int fileCount = 0;                // "Number of files:"
  std::int64_t totalCapacity = 0;   // "Total capacity (bytes):"
  std::int64_t totalFree = 0;       // "Total bytes free:"
  std::int64_t unallocatedBytes = 0;   // "Unallocated bytes:"
};

struct RomInfo {
  RomSummary summary;
  RomStatistics statistics;
  std::vector<BankUsage> banks;     // bank 0 to the last bank, in bank order
};

// A (label, value text) pair as a page shows it.
using LabelledText = std::pair<std::string, std::string>;

// Reads everything once; the image is not changed.
RomInfo CollectRomInfo(const CCAR& car, const std::string& pathName);

// "KorvanDOS X 4.2x" (0), "Maxflash/Turbo Freezer/SicCart/Ultimate/SIDE" (1),
// "KorvanDOS X / intKRV" (2), the number for any other type.
std::string ImageTypeName(int type);
// The type text followed by " %dkB" of the image size.
std::string ImageTypeText(const CCAR& car);
// "%2d-%02d-%02d %02d:%02d:%02d" of the header's date and time, the hour taken modulo 24.
std::string CreatedText(const CCARFile& header);
// How many more 23-byte entries the directory bank can take; 0 when it is over-full.
int FreeDirectoryEntries(const CCAR& car);
// "Bank %X: %d of %d\n", the line feed kept.
std::string BankUsageText(const BankUsage& usage);
// The line the editor's bank list shows, which says what the first number counts:
// "Bank %X: %d of %d bytes free", or "Bank %X: over-full by %d of %d bytes".
std::string BankFreeText(const BankUsage& usage);

// The pages' labels with their value texts, in the order the pages show them.
std::vector<LabelledText> SummaryFields(const RomSummary& summary);
std::vector<LabelledText> StatisticsFields(const RomStatistics& statistics);
