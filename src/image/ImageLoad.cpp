// Loading an image: its layout from the file's length and magic, the free space behind the
// kernel, the directory and the files' bytes.
#include <algorithm>
#include <array>
#include <cstring>

#include "image/Ascii.h"
#include "image/CAR.h"
#include "image/DirectoryFormat.h"

namespace {

constexpr char kBank0Marker[] = "KORVAN  DOS";
constexpr char kBank3Marker[] = "KrV";
// Bank 0's kernel ends 28 bytes into its marker, bank 3's 5 bytes in; what follows up to the
// trailer is free for files.
constexpr int kBank0KernelTail = 28;
constexpr int kBank3KernelTail = 5;
// A type 1 or 2 file this long would need a 256th bank, which an 8-bit bank number cannot name.
constexpr std::uint64_t kTooLargeFileSize = 256 * kBankSize;

// Where a marker first starts inside the bank (ASCII letters in any case), or -1. Only a byte
// that is the marker's first letter in one case or the other can start it: memchr finds the next
// of each, so that the bank is not compared position by position.
int FindMarker(const std::uint8_t* bank, const char* marker) {
  const std::size_t length = std::strlen(marker);
  const std::uint8_t* const last = bank + kBankSize - length;   // the last place a marker can start
  const std::uint8_t lower = AsciiLower(static_cast<std::uint8_t>(marker[0]));
  const std::uint8_t upper = AsciiUpper(static_cast<std::uint8_t>(marker[0]));
  auto next = [last](const std::uint8_t* from, std::uint8_t byte) {
    const void* found = std::memchr(from, byte, static_cast<std::size_t>(last + 1 - from));
    return found ? static_cast<const std::uint8_t*>(found) : last + 1;
  };
  const std::uint8_t* nextLower = next(bank, lower);
  const std::uint8_t* nextUpper = upper == lower ? last + 1 : next(bank, upper);
  while (true) {
    const std::uint8_t* p = std::min(nextLower, nextUpper);
    if (p > last) return -1;
    std::size_t i = 1;
    while (i < length && AsciiLower(p[i]) == AsciiLower(static_cast<std::uint8_t>(marker[i]))) ++i;
    if (i == length) return static_cast<int>(p - bank);
    if (p == nextLower) nextLower = next(p + 1, lower);
    if (p == nextUpper) nextUpper = next(p + 1, upper);
  }
}

// Free bytes behind a kernel whose marker starts at `position`; a marker so late that nothing
// would be left counts as no free space.
std::uint16_t FreeBehindMarker(int position, int tail) {
  if (position < 0) return 0;
  return static_cast<std::uint16_t>(std::max(0, kBankBody - tail - position));
}

bool HasMagic(const ByteSource& file, std::uint64_t offset) {
  std::array<std::uint8_t, kImageMagicSize> bytes{};
  file.ReadAt(offset, bytes.data(), bytes.size());
  return std::memcmp(bytes.data(), kImageMagic, kImageMagicSize) == 0;
}

// The layout step: refuses a file too large to hold and takes the type and size from the
// file's length and magic. No byte of the image is read yet.
LoadResult LoadLayout(CCAR& car, const ByteSource& file) {
  const std::uint64_t length = file.Length();

  // Refused before anything changes: such a file cannot be held, so the open image stays as is.
  if (length >= kTooLargeFileSize && (HasMagic(file, 0) || HasMagic(file, length - kBankSize))) {
    return LoadResult::TooLarge;
  }

  car.RemoveAllFiles();
  if (length == kType0ImageSize) {
    car.SetType(LayoutType::Type0, false);
  } else {
    car.SetType(LayoutType::Type1, false);
    if (!HasMagic(file, 0)) {
      // A file shorter than a bank has no place for the type 2 magic; asking for the bytes at
      // its end is the read error that reports it.
      if (!HasMagic(file, length < kBankSize ? length : length - kBankSize)) return LoadResult::NotAnImage;
      car.SetType(LayoutType::Type2, false);
    }
    if (length > car.GetImageSize()) car.SetLastBank(static_cast<std::uint8_t>(length / kBankSize - 1));
  }
  return LoadResult::Loaded;
}

// Reads `count` bytes of the image, from image offset `at`, into `out`. Type 2 counts its banks
// back from the end of the file (bank 0 is where the magic was found), so its image is the
// file's last bytes; the other types take the first ones. A file shorter than its image gives
// what it has, and the rest of the image reads as 0xFF.
void ReadImageBytes(const CCAR& car, const ByteSource& file, std::size_t at, std::uint8_t* out, std::size_t count) {
  const std::uint64_t length = file.Length();
  const std::size_t size = car.GetImageSize();
  const auto available = static_cast<std::size_t>(std::min<std::uint64_t>(length, size));
  const bool fromEnd = car.GetType() == LayoutType::Type2;
  // The image bytes [held, held + available) are the file's bytes from `fileStart` on.
  const std::size_t held = fromEnd ? size - available : 0;
  const std::uint64_t fileStart = fromEnd ? length - available : 0;
  const std::size_t end = at + count;
  const std::size_t from = std::clamp(held, at, end);
  const std::size_t to = std::clamp(held + available, from, end);
  std::fill(out, out + (from - at), kFill);
  std::fill(out + (to - at), out + count, kFill);
  if (from < to) file.ReadAt(fileStart + (from - held), out + (from - at), to - from);
}

// The banks a load looks at besides the files' own bytes: the two kernel banks whose markers
// tell the free space behind the kernel, and the directory.
struct LoadBanks {
  const std::uint8_t* bank0;
  const std::uint8_t* bank3;
  const std::uint8_t* directory;
};

LoadBanks BanksOfImage(const CCAR& car) {
  const std::uint8_t* image = car.Image().data();
  return {image + car.BankOffset(0), image + car.BankOffset(3), image + car.DirectoryOffset()};
}

// The kernel space step: the free bytes behind the kernel in banks 0 and 3, found by their markers.
void FindKernelSpace(CCAR& car, const LoadBanks& banks) {
  car.kernelFree0 = FreeBehindMarker(FindMarker(banks.bank0, kBank0Marker), kBank0KernelTail);
  car.kernelFree3 = FreeBehindMarker(FindMarker(banks.bank3, kBank3Marker), kBank3KernelTail);
}

// The directory step: the header, then every whole entry inside the image with its data.
LoadResult LoadDirectory(CCAR& car, const std::uint8_t* head, FileBytes bytes) {
  MessageSink* sink = car.GetMessageSink();
  if (head[entry_field::kStatus] != kHeaderStatus ||
      std::memcmp(head + entry_field::kName, kHeaderName, kHeaderTagSize) != 0) {
    if (sink) sink->Error(MsgId::NoDirectory, "No directory found! (not an KRV image?)");
    return LoadResult::NoDirectory;
  }
  CCARFile header;
  CCAR::ParseEntry(head, header);
  car.SetHeader(header);

  // The header's length counts the high bank byte as a high byte.
  const auto count = static_cast<std::uint16_t>(
      (Word(head + entry_field::kSize) + 256 * head[entry_field::kHighBank]) / kEntrySize);
  if (count == 0) {
    if (sink) sink->Ask({MsgId::NoFilesInImage, "No files in the image!", Icon::Error, Buttons::OkCancel, Answer::Ok});
    return LoadResult::NoFiles;
  }

  // Bank 2's body holds the header and kMaxDirectoryEntries entries, and no image this program
  // writes has more. A header that claims more is damage (check reports it): the entries past
  // the body are not read, so that what a load allocates stays bounded by the image.
  const std::size_t entries = std::min<std::size_t>(count - 1, kMaxDirectoryEntries);

  // Entries are not checked against the banks, but a file keeps only its bytes that lie inside
  // the image and inside its own bank: the machine never reads a file on into another bank, and
  // a damaged entry then costs at most a bank however large its stored size. Its size stays as
  // stored; what the data lacks is written as 0xFF, as the bank's empty bytes are.
  // The files of a sound image lie apart, so together they hold no more bytes than the image;
  // damaged entries that point at the same bytes over and over stop getting copies once that
  // much is held, so that a load allocates at most about twice the file's size.
  const std::vector<std::uint8_t>& image = car.Image();
  std::size_t budget = image.size();
  for (std::size_t i = 1; i <= entries; ++i) {
    auto file = std::make_unique<CCARFile>();
    CCAR::ParseEntry(head + i * kEntrySize, *file);
    if (bytes == FileBytes::Copied) {
      const std::size_t bank = car.BankOffset(file->bank);
      const std::size_t start = bank + file->offset;
      std::size_t end = std::min({start + file->size, bank + kBankSize, image.size()});
      if (start < end) {
        end = std::min(end, start + budget);
        budget -= end - start;
        file->data.assign(image.begin() + static_cast<std::ptrdiff_t>(start),
                          image.begin() + static_cast<std::ptrdiff_t>(end));
      }
    }
    car.AppendFile(std::move(file));
  }
  return LoadResult::Loaded;
}
}  // namespace

LoadResult CCAR::LoadSteps(const ByteSource& file, bool withDirectory, FileBytes bytes) {
  if (const LoadResult layout = LoadLayout(*this, file); layout != LoadResult::Loaded) return layout;
  m_fileBytesLeftOut = withDirectory && bytes == FileBytes::LeftOut;
  if (m_fileBytesLeftOut) {
    // Only the three banks the load looks at are read, into a buffer of their own: a listing of
    // a full image then reads 24 KB instead of 2 MB, and the image holds no bytes.
    std::vector<std::uint8_t> read(3 * kBankSize);
    const LoadBanks banks{read.data(), read.data() + kBankSize, read.data() + 2 * kBankSize};
    ReadImageBytes(*this, file, BankOffset(0), read.data(), kBankSize);
    ReadImageBytes(*this, file, BankOffset(3), read.data() + kBankSize, kBankSize);
    ReadImageBytes(*this, file, DirectoryOffset(), read.data() + 2 * kBankSize, kBankSize);
    m_image = {};
    FindKernelSpace(*this, banks);
    return LoadDirectory(*this, banks.directory, bytes);
  }
  std::vector<std::uint8_t> whole(GetImageSize());
  ReadImageBytes(*this, file, 0, whole.data(), whole.size());
  m_image = std::move(whole);
  FindKernelSpace(*this, BanksOfImage(*this));
  if (!withDirectory) return LoadResult::Loaded;
  return LoadDirectory(*this, BanksOfImage(*this).directory, bytes);
}

LoadOutcome CCAR::Load(const ByteSource& file, bool withDirectory, FileBytes bytes) {
  try {
    return {LoadSteps(file, withDirectory, bytes), std::nullopt};
  } catch (const FileError& error) {
    return {LoadResult::FileError, error};
  }
}
