// Space per bank, the totals built from it, the directory sorts and best-fit placement.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <numeric>
#include <string_view>

#include "image/Ascii.h"
#include "image/BestFit.h"
#include "image/Car.h"

namespace {

std::int64_t DirectoryLength(int fileCount) { return static_cast<std::int64_t>(kEntrySize) * (fileCount + 1); }

int ClampToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

// Key 0: ASCII letters compared without regard to case, then byte by byte, a prefix first.
// The order is checked at every insertion and names of one list share long prefixes, so the
// first differing byte is found a word at a time before any case is looked at.
bool NameBefore(const std::string& a, const std::string& b) {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i + sizeof(std::uint64_t) <= common) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, a.data() + i, sizeof x);
    std::memcpy(&y, b.data() + i, sizeof y);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little) i += std::countr_zero(x ^ y) / 8;
      break;
    }
    i += sizeof x;
  }
  for (; i < common; ++i) {
    const auto x = static_cast<std::uint8_t>(a[i]);
    const auto y = static_cast<std::uint8_t>(b[i]);
    if (x == y) continue;
    const std::uint8_t lowerX = AsciiLower(x);
    const std::uint8_t lowerY = AsciiLower(y);
    if (lowerX != lowerY) return lowerX < lowerY;
  }
  return a.size() < b.size();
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

bool CCAR::IsUserBank(std::uint8_t bank) const { return m_type != 0 && bank >= kFirstUserBank; }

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

namespace {
using FilePtr = std::unique_ptr<CCARFile>;

bool EntryNameBefore(const FilePtr& a, const FilePtr& b) { return NameBefore(a->name, b->name); }
bool EntryBankBefore(const FilePtr& a, const FilePtr& b) { return a->bank < b->bank; }
bool EntrySizeBefore(const FilePtr& a, const FilePtr& b) { return a->size > b->size; }

bool IsMenuCom(const FilePtr& file) {
  constexpr std::string_view kMenuCom = kMenuComName;
  const std::string& name = file->name;
  return name.size() == kMenuCom.size() && name[0] == kMenuCom[0] &&
         std::memcmp(name.data(), kMenuCom.data(), kMenuCom.size()) == 0;
}

using EntryOrder = bool (*)(const FilePtr&, const FilePtr&);
EntryOrder OrderOf(int key) {
  switch (key) {
    case CCAR::kSortByName: return EntryNameBefore;
    case CCAR::kSortByBank: return EntryBankBefore;
    case CCAR::kSortBySize: return EntrySizeBefore;
    default: return nullptr;
  }
}
}  // namespace

// The name order puts the first "MENU    COM" in front and sorts the others; a list already in
// that order is exactly what Sort would make of it, so it is left as it is.
bool CCAR::IsSorted(int key) const {
  const EntryOrder before = OrderOf(key);
  if (before == nullptr) return true;
  if (key != kSortByName) return std::is_sorted(m_files.begin(), m_files.end(), before);
  for (std::size_t i = 0; i < m_files.size(); ++i) {
    if (!KeepsNameOrderAt(i)) return false;
  }
  return true;
}

// With the first "MENU    COM" in front the rest must be in order; without it in front, no
// entry may be that file.
bool CCAR::KeepsNameOrderAt(std::size_t index) const {
  const bool menuInFront = IsMenuCom(m_files.front());
  if (!menuInFront && IsMenuCom(m_files[index])) return false;
  const std::size_t first = menuInFront ? 1 : 0;
  return index <= first || !NameBefore(m_files[index]->name, m_files[index - 1]->name);
}

void CCAR::Sort(int key) {
  // A list in order needs no sort: a stable sort would leave it unchanged anyway.
  if (IsSorted(key)) return;
  std::stable_sort(m_files.begin(), m_files.end(), OrderOf(key));
  if (key == kSortByName) {
    const auto menu = std::find_if(m_files.begin(), m_files.end(), IsMenuCom);
    if (menu != m_files.end()) std::rotate(m_files.begin(), menu, menu + 1);
  }
}

const CCARFile& CCAR::AppendFileSorted(std::unique_ptr<CCARFile> file, int key) {
  const CCARFile* added = file.get();
  const EntryOrder before = OrderOf(key);
  if (before == nullptr || !IsSorted(key)) {
    AppendFile(std::move(file));
    Sort(key);
    return *added;
  }
  // In a sorted list the stable sort puts a file added last behind every file it does not sort
  // before; the name order then brings the first "MENU    COM" to the front.
  const bool menuInFront = key == kSortByName && !m_files.empty() && IsMenuCom(m_files.front());
  int index = 0;
  if (menuInFront || key != kSortByName || !IsMenuCom(file)) {
    const auto from = m_files.begin() + (menuInFront ? 1 : 0);
    index = static_cast<int>(std::upper_bound(from, m_files.end(), file, before) - m_files.begin());
  }
  return InsertFileAt(index, std::move(file));
}

void CCAR::AllocateBanks(std::uint8_t bank) {
  Sort(kSortBySize);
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
