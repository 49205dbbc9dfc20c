// Space per bank, the totals built from it, the directory sorts and best-fit placement.
#include <algorithm>
#include <climits>

#include "image/Ascii.h"
#include "image/BestFit.h"
#include "image/Car.h"

namespace {

std::int64_t DirectoryLength(int fileCount) { return static_cast<std::int64_t>(kEntrySize) * (fileCount + 1); }

int ClampToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

// Key 0: ASCII letters compared without regard to case, then byte by byte, a prefix first.
bool NameBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return AsciiLower(static_cast<std::uint8_t>(x)) < AsciiLower(static_cast<std::uint8_t>(y));
  });
}

}  // namespace

int CCAR::BankCapacity(std::uint8_t bank) const {
  switch (bank) {
    case 0: return kernelFree0;
    case 1: return 0;   // bank 1 is all kernel, trailer included
    case kDirectoryBank: return ClampToInt(kBankBody - DirectoryLength(GetFileCount()));
    case 3: return kernelFree3;
    default: return kBankBody;
  }
}

int CCAR::BankReserved(std::uint8_t bank) const {
  switch (bank) {
    case 0: return kBankBody - kernelFree0;
    case 1: return static_cast<int>(kBankSize);
    case kDirectoryBank: return ClampToInt(DirectoryLength(GetFileCount()));
    case 3: return kBankBody - kernelFree3;
    default: return 0;
  }
}

int CCAR::BankFree(std::uint8_t bank) const {
  std::int64_t used = 0;
  for (const auto& file : files) {
    if (file->bank == bank) used += file->size;
  }
  return ClampToInt(BankCapacity(bank) - used);
}

bool CCAR::IsUserBank(std::uint8_t bank) const { return m_type != 0 && bank >= kFirstUserBank; }

std::int64_t CCAR::TotalCapacity() const {
  std::int64_t total = 0;
  for (int b = 0; b <= GetLastBank(); ++b) total += BankCapacity(static_cast<std::uint8_t>(b));
  return total;
}

std::int64_t CCAR::TotalFileBytes() const {
  std::int64_t total = 0;
  for (const auto& file : files) total += file->size;
  return total;
}

std::int64_t CCAR::TotalFree() const { return TotalCapacity() - TotalFileBytes(); }

std::int64_t CCAR::UnallocatedBytes() const {
  std::int64_t total = 0;
  for (const auto& file : files) {
    if (file->bank == kNoBank) total += file->size;
  }
  return total;
}

std::int64_t CCAR::UserAreaFree() const {
  // One pass over the files instead of one per bank: the list may be long.
  std::vector<std::int64_t> used(static_cast<std::size_t>(GetLastBank()) + 1, 0);
  for (const auto& file : files) {
    if (file->bank < used.size()) used[file->bank] += file->size;
  }
  std::int64_t total = 0;
  for (std::size_t b = 0; b < used.size(); ++b) {
    if (!IsUserBank(static_cast<std::uint8_t>(b))) continue;
    total += std::max<std::int64_t>(0, BankCapacity(static_cast<std::uint8_t>(b)) - used[b]);
  }
  return total;
}

void CCAR::Sort(int key) {
  using Ptr = std::unique_ptr<CCARFile>;
  switch (key) {
    case kSortByName: {
      std::stable_sort(files.begin(), files.end(), [](const Ptr& a, const Ptr& b) { return NameBefore(a->name, b->name); });
      auto menu = std::find_if(files.begin(), files.end(), [](const Ptr& f) { return f->name == kMenuComName; });
      if (menu != files.end()) std::rotate(files.begin(), menu, menu + 1);
      break;
    }
    case kSortByBank:
      std::stable_sort(files.begin(), files.end(), [](const Ptr& a, const Ptr& b) { return a->bank < b->bank; });
      break;
    case kSortBySize:
      std::stable_sort(files.begin(), files.end(), [](const Ptr& a, const Ptr& b) { return a->size > b->size; });
      break;
    default:
      break;
  }
}

void CCAR::AllocateBanks(std::uint8_t bank) {
  Sort(kSortBySize);
  if (bank == kNoBank) {
    for (auto& file : files) file->bank = kNoBank;
    return;
  }
  // A bank the image does not have could hold nothing that Save would keep.
  if (!HasBank(bank)) return;
  const int budget = BankFree(bank);
  if (budget <= 0) return;

  std::vector<CCARFile*> candidates;
  std::vector<std::uint32_t> sizes;
  for (auto& file : files) {
    if (file->bank != kNoBank) continue;
    candidates.push_back(file.get());
    sizes.push_back(file->size);
  }
  for (std::size_t position : ChooseBestFit(sizes, budget)) candidates[position]->bank = bank;
}

std::string CCAR::BankKind(std::uint8_t bank) const {
  if (bank == kNoBank) return "None";
  return IsUserBank(bank) ? "User" : "Sys";
}
