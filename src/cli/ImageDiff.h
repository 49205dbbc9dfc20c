#pragma once
// What differs between two images, as krvtool diff reports it: the files added, removed and
// changed, the layout and size, the kernel banks and the bank trailers. The header date is
// noted apart: every save writes a new one, so it is never a difference.
#include <cstdint>
#include <string>
#include <vector>

#include "image/CAR.h"

// A field of a directory entry that differs, in the order the report names them.
enum class EntryField { Size, Bytes, Date, Time, Status, Bank, Position };
const char* EntryFieldKey(EntryField field);   // "size", "bytes", ...

// A file of one image, with its place among the files both images hold: a file added or
// removed elsewhere in the directory moves no other file.
struct DiffEntry {
  const CCARFile* file = nullptr;
  int position = -1;   // -1 for a file only one image holds
};

struct ChangedEntry {
  DiffEntry first, second;
  std::vector<EntryField> fields;
};

// The kernel part of a bank (0 and 3 up to their free space, all of bank 1) that differs.
struct KernelDifference {
  std::uint8_t bank = 0;
  std::size_t firstLength = 0, secondLength = 0;
  std::size_t differingBytes = 0;   // bytes that differ over the shorter length, plus the excess
};

struct ImageDifferences {
  bool typeDiffers = false;
  bool sizeDiffers = false;
  std::vector<KernelDifference> kernels;
  std::vector<std::uint8_t> trailers;      // banks both images have whose trailers differ
  std::vector<DiffEntry> added, removed;   // added: of the second image; removed: of the first
  std::vector<ChangedEntry> changed;
  bool headerDateDiffers = false;          // shown, never counted

  bool Any() const;
};

// Files are matched by name; an image that holds a name twice matches its first with the
// other's first, its second with the other's second. The lists follow the directory order.
ImageDifferences CompareImages(const CCAR& first, const CCAR& second);
