// Per-bank numbers, counted once for all banks instead of one scan of the files per bank.
#include "document/BankUsage.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "image/Format.h"

namespace {
constexpr std::uint8_t kKernelBanks[] = {0, 1, 3};
// A bank of many small files would give a tooltip taller than the screen.
constexpr std::size_t kNamesInDescription = 16;

// The sum of 32-bit file sizes can leave the int range. Clamping keeps the sign where a plain cast
// could wrap, so a hugely over-full bank still has a negative free count and Overfull() stays
// true.
int ClampToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }
}  // namespace

BankRole RoleOfBank(const CCAR& car, std::uint8_t bank) {
  // The kernel and directory banks are recognised by number first, so IsUserBank decides only
  // between user and system for the remaining banks.
  if (std::find(std::begin(kKernelBanks), std::end(kKernelBanks), bank) != std::end(kKernelBanks)) return BankRole::Kernel;
  if (bank == kDirectoryBank) return BankRole::Directory;
  return car.IsUserBank(bank) ? BankRole::User : BankRole::System;
}

const char* BankRoleKey(BankRole role) {
  switch (role) {
    case BankRole::Kernel: return "kernel";
    case BankRole::Directory: return "directory";
    case BankRole::User: return "user";
    case BankRole::System: break;
  }
  return "system";
}

const char* BankRoleName(BankRole role) {
  switch (role) {
    case BankRole::Kernel: return "Kernel";
    case BankRole::Directory: return "Directory";
    case BankRole::User: return "User";
    case BankRole::System: break;
  }
  return "System";
}

std::vector<BankUsage> CollectBankUsage(const CCAR& car) {
  const int bankCount = car.GetLastBank() + 1;
  std::vector<BankUsage> banks(static_cast<std::size_t>(bankCount));
  for (int b = 0; b < bankCount; ++b) {
    const auto number = static_cast<std::uint8_t>(b);
    BankUsage& usage = banks[static_cast<std::size_t>(b)];
    usage.bank = number;
    usage.kind = RoleOfBank(car, number);
    usage.capacity = car.BankCapacity(number);
    usage.reserved = car.BankReserved(number);
  }
  // Names and indexes are appended together, so files[i] and fileIndexes[i] describe the same
  // file.
  for (int index = 0; index < car.GetFileCount(); ++index) {
    const CCARFile& file = car.Files()[static_cast<std::size_t>(index)];
    if (file.bank >= banks.size()) continue;   // no bank (255) or beyond the last bank
    BankUsage& usage = banks[file.bank];
    usage.used += file.size;
    usage.files.push_back(file.name);
    usage.fileIndexes.push_back(index);
  }
  // Free as BankFree counts it: capacity less the files, kept to the int range.
  for (BankUsage& usage : banks) usage.free = ClampToInt(usage.capacity - usage.used);
  return banks;
}

double FillFraction(const BankUsage& usage) {
  if (usage.Overfull()) return 1.0;
  // With 1000 bytes reserved, a capacity of 7000 and 3000 used, the result is 4000 / 8000 = 0.5. A
  // whole of zero would divide by zero, so it counts as full.
  const std::int64_t whole = static_cast<std::int64_t>(usage.reserved) + usage.capacity;
  if (whole <= 0) return 1.0;
  const double taken = static_cast<double>(usage.reserved + usage.used) / static_cast<double>(whole);
  return std::clamp(taken, 0.0, 1.0);
}

int FilledWidth(const BankUsage& usage, int width) {
  if (width <= 0) return 0;
  // Exactly zero free bytes also fills the cell, although Overfull() is true only below zero.
  if (usage.free <= 0) return width;
  const double fraction = FillFraction(usage);
  if (fraction <= 0.0) return 0;
  const int filled = static_cast<int>(std::lround(fraction * width));
  // At width 20 a fraction of 0.01 rounds to 0 and is raised to 1, while 0.99 rounds to 20 and is
  // cut to 19. The inner max keeps the upper bound from dropping below 1 at width 1, since
  // std::clamp needs ordered bounds.
  return std::clamp(filled, 1, std::max(1, width - 1));
}

std::string BankDescription(const BankUsage& usage) {
  std::string text = Format("Bank %X: %s", usage.bank, BankRoleName(usage.kind));
  if (usage.Overfull()) text += ", over-full";
  // The cast matches %lld on platforms where std::int64_t is a long.
  text += Format("\nUsed: %lld bytes\nFree: %d bytes\nCapacity: %d bytes", static_cast<long long>(usage.used),
                 usage.free, usage.capacity);
  if (usage.files.empty()) return text + "\nNo files";
  text += "\nFiles:";
  const std::size_t shown = std::min(usage.files.size(), kNamesInDescription);
  for (std::size_t i = 0; i < shown; ++i) text += "\n  " + usage.files[i];
  // A bank of 20 files lists 16 names and then "and 4 more".
  if (shown < usage.files.size()) text += Format("\n  and %d more", static_cast<int>(usage.files.size() - shown));
  return text;
}
