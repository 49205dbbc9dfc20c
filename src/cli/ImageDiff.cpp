/*
 * Compares two images and gathers the differences in one ImageDifferences value, without changing
 * either image. CompareImages goes from the whole to the parts: type and size, then kernel parts
 * and bank trailers byte by byte, then the files, paired through keys of name and occurrence. The
 * file entries in the result are pointers into the images' own file lists, so both images must
 * stay alive and unchanged while the result is used.
 */
#include "cli/ImageDiff.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <utility>

namespace {
constexpr std::uint8_t kAllKernelBank = 1;       // kernel through its trailer
constexpr std::array<std::uint8_t, 3> kKernelBanks = {0, 1, 3};

using EntryKey = std::pair<std::string, int>;    // name, and which of its occurrences

// The keys stand in the order of car.Files(), so an index into one fits the other. The counter for
// a new name starts at 0: files A, B, A give (A, 0), (B, 0), (A, 1), which keeps each key unique.
std::vector<EntryKey> KeysOf(const CCAR& car) {
  std::map<std::string, int> seen;
  std::vector<EntryKey> keys;
  for (const CCARFile& file : car.Files()) keys.emplace_back(file.name, seen[file.name]++);
  return keys;
}

// The bytes `length` long at `offset` of the image, cut to what the image holds.
std::span<const std::uint8_t> Part(const CCAR& car, std::size_t offset, std::size_t length) {
  // Must come before the subtraction below, which is unsigned and would wrap to a huge length for
  // an offset past the end.
  if (offset >= car.Image().size()) return {};
  return std::span(car.Image()).subspan(offset, std::min(length, car.Image().size() - offset));
}

std::span<const std::uint8_t> KernelPart(const CCAR& car, std::uint8_t bank) {
  if (!car.HasBank(bank)) return {};
  // A negative BankReserved is raised to 0 before the cast, which would otherwise turn it into an
  // enormous length.
  const std::size_t length =
      bank == kAllKernelBank ? kBankSize : static_cast<std::size_t>(std::max(0, car.BankReserved(bank)));
  return Part(car, car.BankOffset(bank), length);
}

std::span<const std::uint8_t> Trailer(const CCAR& car, std::uint8_t bank) {
  return Part(car, car.BankOffset(bank) + kBankBody, kTrailerSize);
}

// The excess of the longer range counts as differing. Lengths 5 and 3 with one unequal byte among
// the first three give 2 + 1 = 3; 0 means equal length and content.
std::size_t DifferingBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t count = std::max(a.size(), b.size()) - common;
  for (std::size_t i = 0; i < common; ++i) count += a[i] != b[i] ? 1 : 0;
  return count;
}

// The checks run in the order of EntryField, which is the order the report names the fields. Both
// entries must have their file set.
std::vector<EntryField> FieldsThatDiffer(const DiffEntry& a, const DiffEntry& b) {
  std::vector<EntryField> fields;
  const CCARFile& x = *a.file;
  const CCARFile& y = *b.file;
  if (x.size != y.size) fields.push_back(EntryField::Size);
  if (x.data != y.data) fields.push_back(EntryField::Bytes);
  if (x.date != y.date) fields.push_back(EntryField::Date);
  if (x.time != y.time) fields.push_back(EntryField::Time);
  if (x.status != y.status) fields.push_back(EntryField::Status);
  if (x.bank != y.bank) fields.push_back(EntryField::Bank);
  if (a.position != b.position) fields.push_back(EntryField::Position);
  return fields;
}
}  // namespace

const char* EntryFieldKey(EntryField field) {
  switch (field) {
    case EntryField::Size: return "size";
    case EntryField::Bytes: return "bytes";
    case EntryField::Date: return "date";
    case EntryField::Time: return "time";
    case EntryField::Status: return "status";
    case EntryField::Bank: return "bank";
    case EntryField::Position: return "position";
  }
  return "";
}

bool ImageDifferences::Any() const {
  return typeDiffers || sizeDiffers || !kernels.empty() || !trailers.empty() || !added.empty() || !removed.empty() ||
         !changed.empty();
}

ImageDifferences CompareImages(const CCAR& first, const CCAR& second) {
  ImageDifferences result;
  result.typeDiffers = first.GetType() != second.GetType();
  result.sizeDiffers = first.GetImageSize() != second.GetImageSize();
  result.headerDateDiffers = first.Header().date != second.Header().date || first.Header().time != second.Header().time;

  for (const std::uint8_t bank : kKernelBanks) {
    // A bank that only one image has gives an empty part on the other side, so its whole length is
    // reported as differing.
    const auto a = KernelPart(first, bank);
    const auto b = KernelPart(second, bank);
    if (const std::size_t differing = DifferingBytes(a, b); differing > 0) {
      result.kernels.push_back({bank, a.size(), b.size(), differing});
    }
  }
  const int lastCommon = std::min<int>(first.GetLastBank(), second.GetLastBank());
  // The counter is an int because a std::uint8_t could never pass a last bank of 255, and the loop
  // would not end.
  for (int b = 0; b <= lastCommon; ++b) {
    const auto bank = static_cast<std::uint8_t>(b);
    // Bank 1 is skipped because its kernel part already covers the trailer, and a difference there
    // would be reported twice.
    if (bank == kAllKernelBank || !first.HasBank(bank) || !second.HasBank(bank)) continue;
    if (DifferingBytes(Trailer(first, bank), Trailer(second, bank)) > 0) result.trailers.push_back(bank);
  }

  const std::vector<EntryKey> firstKeys = KeysOf(first), secondKeys = KeysOf(second);
  std::map<EntryKey, std::size_t> firstIndex, secondIndex;
  for (std::size_t i = 0; i < firstKeys.size(); ++i) firstIndex[firstKeys[i]] = i;
  for (std::size_t i = 0; i < secondKeys.size(); ++i) secondIndex[secondKeys[i]] = i;

  // Positions count only the files both images hold.
  std::map<EntryKey, int> firstPosition, secondPosition;
  for (const EntryKey& key : firstKeys) {
    // The size is read before the insertion, so positions run 0, 1, 2. If the first image holds A,
    // B, C and the second B, C, then B is 0 and C is 1 in both, and the loss of A marks neither as
    // moved.
    if (secondIndex.count(key)) firstPosition.emplace(key, static_cast<int>(firstPosition.size()));
  }
  for (const EntryKey& key : secondKeys) {
    if (firstIndex.count(key)) secondPosition.emplace(key, static_cast<int>(secondPosition.size()));
  }

  for (std::size_t i = 0; i < firstKeys.size(); ++i) {
    const CCARFile* file = &first.Files()[i];
    const auto match = secondIndex.find(firstKeys[i]);
    if (match == secondIndex.end()) {
      result.removed.push_back({file, -1});
      continue;
    }
    // The key is in both images here, so both position maps hold it and operator[] adds no entry.
    const DiffEntry a{file, firstPosition[firstKeys[i]]};
    const DiffEntry b{&second.Files()[match->second], secondPosition[firstKeys[i]]};
    if (std::vector<EntryField> fields = FieldsThatDiffer(a, b); !fields.empty()) {
      result.changed.push_back({a, b, std::move(fields)});
    }
  }
  // A separate pass over the second image, so the added files follow its directory order.
  for (std::size_t i = 0; i < secondKeys.size(); ++i) {
    if (!firstIndex.count(secondKeys[i])) result.added.push_back({&second.Files()[i], -1});
  }
  return result;
}
