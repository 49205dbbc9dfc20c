// Space per bank, the totals built from it, and best-fit placement.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <numeric>
#include <string_view>

#include "image/Ascii.h"
#include "image/BestFit.h"
#include "image/CAR.h"

namespace {

std::int64_t DirectoryLength(int fileCount) { return static_cast<std::int64_t>(kEntrySize) * (fileCount + 1); }

int ClampToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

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
  for (const auto& file : m_files) {
    if (file->bank == bank) used += file->size;
  }
  return ClampToInt(BankCapacity(bank) - used);
}

int CCAR::BankFree(std::uint8_t bank, const BankBytes& used) const { return ClampToInt(BankCapacity(bank) - used[bank]); }

CCAR::BankBytes CCAR::BankUsage() const {
  BankBytes used{};
  for (const auto& file : m_files) used[file->bank] += file->size;
  return used;
}

std::uint8_t CCAR::FirstUserBankWithRoom(std::uint32_t size) const { return FirstUserBankWithRoom(size, BankUsage()); }

std::uint8_t CCAR::FirstUserBankWithRoom(std::uint32_t size, const BankBytes& used) const {
  if (!IsUserBank(kFirstUserBank)) return kNoBank;   // a layout without user banks
  const int last = GetLastBank();
  // User banks hold a whole body each (BankCapacity), so the room is the body less what is used.
  const std::int64_t mostUsed = static_cast<std::int64_t>(kBankBody) - size;
  for (int bank = kFirstUserBank; bank <= last; ++bank) {
    if (used[static_cast<std::size_t>(bank)] <= mostUsed) return static_cast<std::uint8_t>(bank);
  }
  return kNoBank;
}

bool CCAR::IsUserBank(std::uint8_t bank) const { return m_type != LayoutType::Type0 && bank >= kFirstUserBank; }

std::int64_t CCAR::TotalCapacity() const {
  // Banks past the kernel and directory banks all hold a whole body; the total is asked at
  // every insertion, so they are counted at once instead of bank by bank.
  constexpr int kLastSpecialBank = 3;
  const int last = GetLastBank();
  std::int64_t total = 0;
  for (int b = 0; b <= std::min(last, kLastSpecialBank); ++b) total += BankCapacity(static_cast<std::uint8_t>(b));
  if (last > kLastSpecialBank) total += static_cast<std::int64_t>(last - kLastSpecialBank) * kBankBody;
  return total;
}

std::int64_t CCAR::TotalFileBytes() const {
  std::int64_t total = 0;
  for (const auto& file : m_files) total += file->size;
  return total;
}

std::int64_t CCAR::TotalFree() const { return TotalCapacity() - TotalFileBytes(); }

std::int64_t CCAR::TotalFree(const BankBytes& used) const {
  // Every file counts in its bank's entry, a file without a bank in kNoBank's.
  return TotalCapacity() - std::accumulate(used.begin(), used.end(), std::int64_t{0});
}

std::int64_t CCAR::UnallocatedBytes() const {
  std::int64_t total = 0;
  for (const auto& file : m_files) {
    if (file->bank == kNoBank) total += file->size;
  }
  return total;
}

std::int64_t CCAR::UserAreaFree() const {
  const BankBytes used = BankUsage();
  const int last = GetLastBank();
  std::int64_t total = 0;
  for (int bank = 0; bank <= last; ++bank) {
    const auto b = static_cast<std::uint8_t>(bank);
    if (!IsUserBank(b)) continue;
    total += std::max<std::int64_t>(0, BankCapacity(b) - used[b]);
  }
  return total;
}

void CCAR::AllocateBanks(std::uint8_t bank) {
  Sort(SortKey::Size);
  if (bank == kNoBank) {
    for (auto& file : m_files) file->bank = kNoBank;
    return;
  }
  // A bank the image does not have could hold nothing that Save would keep.
  if (!HasBank(bank)) return;
  const int budget = BankFree(bank);
  if (budget <= 0) return;

  std::vector<CCARFile*> candidates;
  std::vector<std::uint32_t> sizes;
  for (auto& file : m_files) {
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
