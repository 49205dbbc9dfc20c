// The directory as a list: looking files up, the named changes, and the orders of Sort.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <string_view>
#include <utility>

#include "image/Ascii.h"
#include "image/CAR.h"

const CCARFile* CCAR::GetFile(int index) const {
  if (index < 0 || index >= GetFileCount()) return nullptr;
  return m_files[static_cast<std::size_t>(index)].get();
}

CCARFile& CCAR::Listed(const CCARFile& file) {
  // Every file this list hands out it owns, as a mutable object: changing it through the list
  // is changing the list's own file.
  assert(IndexOf(&file) >= 0);
  return const_cast<CCARFile&>(file);
}

namespace {
// Whether two names are saved as the same directory name: an entry keeps the first 11
// characters, blank padded. A name made longer by insertion ("ABCDEFGHIJ.COM") is thus the
// name of every other that agrees in those 11, and is found, replaced and refused as such.
bool SameStoredName(std::string_view a, std::string_view b) {
  // Every name of a loaded or inserted entry has at least the stored width, and every
  // insertion looks its name up in the whole list: the 11 characters are compared as two
  // overlapping words, the first 8 and the last 4.
  static_assert(kDirectoryNameWidth == 11);
  if (a.size() >= kDirectoryNameWidth && b.size() >= kDirectoryNameWidth) {
    std::uint64_t headA = 0, headB = 0;
    std::uint32_t tailA = 0, tailB = 0;
    std::memcpy(&headA, a.data(), sizeof headA);
    std::memcpy(&headB, b.data(), sizeof headB);
    std::memcpy(&tailA, a.data() + kDirectoryNameWidth - sizeof tailA, sizeof tailA);
    std::memcpy(&tailB, b.data() + kDirectoryNameWidth - sizeof tailB, sizeof tailB);
    return headA == headB && tailA == tailB;
  }
  for (std::size_t i = 0; i < kDirectoryNameWidth; ++i) {
    const char x = i < a.size() ? a[i] : ' ';
    const char y = i < b.size() ? b[i] : ' ';
    if (x != y) return false;
  }
  return true;
}
}  // namespace

const CCARFile* CCAR::FindFile(std::string_view name) const {
  for (const auto& file : m_files) {
    if (SameStoredName(file->name, name)) return file.get();
  }
  return nullptr;
}

int CCAR::IndexOf(const CCARFile* file) const {
  for (std::size_t i = 0; i < m_files.size(); ++i) {
    if (m_files[i].get() == file) return static_cast<int>(i);
  }
  return -1;
}

void CCAR::MoveToTop(int index) {
  if (index <= 0 || index >= GetFileCount()) return;
  auto at = m_files.begin() + index;
  std::rotate(m_files.begin(), at, at + 1);
  m_inNameOrder.reset();
}

int CCAR::RemoveFile(const CCARFile* file) {
  const std::unique_ptr<CCARFile> removed = TakeFile(IndexOf(file));
  return removed ? 0 : 1;
}

int CCAR::RemoveFilesIf(const std::function<bool(const CCARFile&)>& remove) {
  const auto removed =
      std::erase_if(m_files, [&remove](const std::unique_ptr<CCARFile>& file) { return remove(*file); });
  if (removed != 0) m_inNameOrder.reset();
  return static_cast<int>(removed);
}

std::unique_ptr<CCARFile> CCAR::TakeFile(int index) {
  if (index < 0 || index >= GetFileCount()) return nullptr;
  const auto at = m_files.begin() + index;
  std::unique_ptr<CCARFile> taken = std::move(*at);
  m_files.erase(at);
  // The rest of a list in order is in order, unless its first entry went: a second
  // "MENU    COM" may then stand behind the new first. A list out of order may now be in it.
  if (m_inNameOrder != true || index == 0) m_inNameOrder.reset();
  return taken;
}

const CCARFile& CCAR::InsertFileAt(int index, std::unique_ptr<CCARFile> file) {
  const auto at = m_files.begin() + std::clamp(index, 0, GetFileCount());
  ++m_nameGeneration;
  m_inNameOrder.reset();
  return **m_files.insert(at, std::move(file));
}

void CCAR::RemoveAllFiles() {
  // Destroyed in directory order, then the list is emptied.
  for (auto& file : m_files) file.reset();
  m_files.clear();
  m_inNameOrder = true;
}

const CCARFile& CCAR::AppendFile(std::unique_ptr<CCARFile> file) {
  m_files.push_back(std::move(file));
  ++m_nameGeneration;
  // Behind a list in order only the new last entry can break the order; a list out of order
  // stays out of it.
  if (m_inNameOrder == true) m_inNameOrder = KeepsNameOrderAt(m_files.size() - 1);
  return *m_files.back();
}

void CCAR::ReplaceFile(const CCARFile& file, CCARFile contents) {
  Listed(file) = std::move(contents);
  ++m_nameGeneration;
  m_inNameOrder.reset();
}

void CCAR::Rename(const CCARFile& file, std::string name) {
  Listed(file).name = std::move(name);
  ++m_nameGeneration;
  m_inNameOrder.reset();
}

void CCAR::SetBank(const CCARFile& file, std::uint8_t bank) { Listed(file).bank = bank; }

void CCAR::SetStatus(const CCARFile& file, std::uint8_t status) { Listed(file).status = status; }

void CCAR::SetData(const CCARFile& file, std::vector<std::uint8_t> data) {
  CCARFile& listed = Listed(file);
  listed.size = static_cast<std::uint32_t>(data.size());
  listed.data = std::move(data);
}

void CCAR::SetSize(const CCARFile& file, std::uint32_t size) { Listed(file).size = size; }

namespace {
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
EntryOrder OrderOf(SortKey key) {
  switch (key) {
    case SortKey::Name: return EntryNameBefore;
    case SortKey::Bank: return EntryBankBefore;
    case SortKey::Size: return EntrySizeBefore;
  }
  return EntrySizeBefore;   // no other key
}
}  // namespace

// The name order puts the first "MENU    COM" in front and sorts the others; a list already in
// that order is exactly what Sort would make of it, so it is left as it is.
bool CCAR::IsSorted(SortKey key) const {
  const EntryOrder before = OrderOf(key);
  if (key != SortKey::Name) return std::is_sorted(m_files.begin(), m_files.end(), before);
  // Asked at every insertion: known from the last changes of the list where they tell it,
  // worked out by a walk only where they do not.
  if (!m_inNameOrder) {
    bool inOrder = true;
    for (std::size_t i = 0; i < m_files.size() && inOrder; ++i) inOrder = KeepsNameOrderAt(i);
    m_inNameOrder = inOrder;
  }
  return *m_inNameOrder;
}

// With the first "MENU    COM" in front the rest must be in order; without it in front, no
// entry may be that file.
bool CCAR::KeepsNameOrderAt(std::size_t index) const {
  const bool menuInFront = IsMenuCom(m_files.front());
  if (!menuInFront && IsMenuCom(m_files[index])) return false;
  const std::size_t first = menuInFront ? 1 : 0;
  return index <= first || !NameBefore(m_files[index]->name, m_files[index - 1]->name);
}

void CCAR::Sort(SortKey key) {
  // A list in order needs no sort: a stable sort would leave it unchanged anyway.
  if (IsSorted(key)) return;
  std::stable_sort(m_files.begin(), m_files.end(), OrderOf(key));
  if (key == SortKey::Name) {
    const auto menu = std::find_if(m_files.begin(), m_files.end(), IsMenuCom);
    if (menu != m_files.end()) std::rotate(m_files.begin(), menu, menu + 1);
    m_inNameOrder = true;
  } else {
    m_inNameOrder.reset();
  }
}

const CCARFile& CCAR::AppendFileSorted(std::unique_ptr<CCARFile> file, SortKey key) {
  const CCARFile* added = file.get();
  const EntryOrder before = OrderOf(key);
  if (!IsSorted(key)) {
    AppendFile(std::move(file));
    Sort(key);
    return *added;
  }
  // In a sorted list the stable sort puts a file added last behind every file it does not sort
  // before; the name order then brings the first "MENU    COM" to the front.
  const bool menuInFront = key == SortKey::Name && !m_files.empty() && IsMenuCom(m_files.front());
  int index = 0;
  if (menuInFront || key != SortKey::Name || !IsMenuCom(file)) {
    const auto from = m_files.begin() + (menuInFront ? 1 : 0);
    index = static_cast<int>(std::upper_bound(from, m_files.end(), file, before) - m_files.begin());
  }
  InsertFileAt(index, std::move(file));
  if (key == SortKey::Name) m_inNameOrder = true;
  return *added;
}
