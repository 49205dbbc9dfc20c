// Loading, assembling and saving a cartridge image, and the directory list itself.
#include "image/Car.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <ctime>
#include <utility>

#include "image/Ascii.h"
#include "image/ReadBack.h"

namespace {

constexpr std::uint8_t kFill = 0xFF;
constexpr char kBank0Marker[] = "KORVAN  DOS";
constexpr char kBank3Marker[] = "KrV";
// Bank 0's kernel ends 28 bytes into its marker, bank 3's 5 bytes in; what follows up to the
// trailer is free for files.
constexpr int kBank0KernelTail = 28;
constexpr int kBank3KernelTail = 5;
constexpr std::uint8_t kHeaderStatus = 8;
constexpr char kHeaderName[] = "MAIN       ";
constexpr std::size_t kHeaderTagSize = 4;   // "MAIN" is what marks a directory
constexpr std::uint16_t kOffsetMask = 0x1FFF;
constexpr int kBankBitsShift = 13;
constexpr std::uint8_t kHighestLowBank = 7;   // banks above this are stored in entry byte 5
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

std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void PutWord(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value & 0xFF);
  p[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Copies `count` bytes of `from` starting at `offset`; bytes that `from` does not have are left
// as they are in `to`.
void CopyAvailable(const std::vector<std::uint8_t>& from, std::size_t offset, std::uint8_t* to, std::size_t count) {
  if (offset >= from.size() || count == 0) return;
  std::memcpy(to, from.data() + offset, std::min(count, from.size() - offset));
}

// Stamps a directory entry with the date and time of `local` (year modulo 100).
void Stamp(CCARFile& entry, const std::tm& local) {
  entry.date = {static_cast<std::uint8_t>(local.tm_mday), static_cast<std::uint8_t>(local.tm_mon + 1),
                static_cast<std::uint8_t>(local.tm_year % 100)};
  entry.time = {static_cast<std::uint8_t>(local.tm_hour), static_cast<std::uint8_t>(local.tm_min),
                static_cast<std::uint8_t>(local.tm_sec)};
}

// Stamps a directory entry with the current local date and time.
void StampNow(CCARFile& entry) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  Stamp(entry, local);
}

// Stamps a directory entry with the UTC date and time of a moment.
void StampUtc(CCARFile& entry, std::int64_t secondsSinceEpoch) {
  const auto moment = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm utc{};
  gmtime_r(&moment, &utc);
  Stamp(entry, utc);
}

}  // namespace

CCAR::CCAR() { StampNow(m_header); }

CCAR::~CCAR() = default;

void CCAR::TakeContents(CCAR& other) {
  m_image = std::exchange(other.m_image, {});
  m_files = std::exchange(other.m_files, {});
  ++m_nameGeneration;
  ++other.m_nameGeneration;
  m_header = other.m_header;
  kernelFree0 = other.kernelFree0;
  kernelFree3 = other.kernelFree3;
  m_type = other.m_type;
  m_lastBank = other.m_lastBank;
  m_fileBytesLeftOut = other.m_fileBytesLeftOut;
}

// --- layout ---

int CCAR::SetType(int type, bool keepLastBank) {
  m_type = type;
  if (!keepLastBank) m_lastBank = 0;
  return m_type;
}

std::uint8_t CCAR::GetLastBank() const {
  if (m_lastBank != 0) return m_lastBank;
  if (m_type == 0) return 7;
  if (m_type == 1 || m_type == 2) return 15;
  return 0;
}

std::size_t CCAR::BankOffset(std::uint8_t bank) const {
  const std::uint8_t last = GetLastBank();
  switch (m_type) {
    case 0:
      // Type 0 always counts down from bank 7 at the start of the file.
      return bank <= 7 ? (7 - bank) * kBankSize : GetImageSize();
    case 2:
      return bank <= last ? static_cast<std::size_t>(last - bank) * kBankSize : GetImageSize();
    default:
      return static_cast<std::size_t>(bank) * kBankSize;
  }
}

bool CCAR::HasBank(std::uint8_t bank) const {
  return bank != kNoBank && bank <= GetLastBank() && BankOffset(bank) + kBankSize <= GetImageSize();
}

// --- loading ---

namespace {
// The layout step: refuses a file too large to hold and takes the type and size from the
// file's length and magic. No byte of the image is read yet.
LoadResult LoadLayout(CCAR& car, const ByteSource& file) {
  const std::uint64_t length = file.Length();

  // Refused before anything changes: such a file cannot be held, so the open image stays as is.
  if (length >= kTooLargeFileSize && (HasMagic(file, 0) || HasMagic(file, length - kBankSize))) {
    if (MessageSink* sink = car.GetMessageSink()) {
      sink->Error(MsgId::ImageTooLarge,
                  "This image is too large: a cartridge image holds at most 255 banks (2088960 bytes).");
    }
    return LoadResult::TooLarge;
  }

  car.RemoveAllFiles();
  if (length == kType0ImageSize) {
    car.SetType(0, false);
  } else {
    car.SetType(1, false);
    if (!HasMagic(file, 0)) {
      // A file shorter than a bank has no place for the type 2 magic; asking for the bytes at
      // its end is the read error that reports it.
      if (!HasMagic(file, length < kBankSize ? length : length - kBankSize)) return LoadResult::NotAnImage;
      car.SetType(2, false);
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
  const bool fromEnd = car.GetType() == 2;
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
        file->data.assign(image.begin() + static_cast<std::ptrdiff_t>(start), image.begin() + static_cast<std::ptrdiff_t>(end));
      }
    }
    car.AppendFile(std::move(file));
  }
  return LoadResult::Loaded;
}
}  // namespace

LoadResult CCAR::LoadWithResult(const ByteSource& file, bool withDirectory, FileBytes bytes) {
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

LoadResult CCAR::TryLoad(const ByteSource& file, bool withDirectory, FileBytes bytes) {
  try {
    return LoadWithResult(file, withDirectory, bytes);
  } catch (const FileError&) {
    return LoadResult::FileError;
  }
}

// --- directory entries ---

void CCAR::ParseEntry(const std::uint8_t* entry, CCARFile& file) {
  using namespace entry_field;
  file.status = entry[kStatus];
  const std::uint16_t position = Word(entry + kPosition);
  file.offset = position & kOffsetMask;
  file.size = Word(entry + kSize);
  file.bank = entry[kHighBank] != 0 ? entry[kHighBank] : static_cast<std::uint8_t>(position >> kBankBitsShift);
  file.name.assign(reinterpret_cast<const char*>(entry + kName), kDirectoryNameWidth);
  std::copy_n(entry + kDate, file.date.size(), file.date.begin());
  std::copy_n(entry + kTime, file.time.size(), file.time.begin());
}

void CCAR::EncodeEntry(const CCARFile& file, std::uint8_t* entry) {
  using namespace entry_field;
  entry[kStatus] = file.status;
  PutWord(entry + kPosition, (file.offset | (static_cast<std::uint32_t>(file.bank) << kBankBitsShift)) & 0xFFFF);
  PutWord(entry + kSize, file.size & 0xFFFF);
  entry[kHighBank] = file.bank > kHighestLowBank ? file.bank : 0;
  // A longer name is cut; a shorter one is padded with blanks like every directory name.
  for (std::size_t i = 0; i < kDirectoryNameWidth; ++i) {
    entry[kName + i] = i < file.name.size() ? static_cast<std::uint8_t>(file.name[i]) : ' ';
  }
  std::copy(file.date.begin(), file.date.end(), entry + kDate);
  std::copy(file.time.begin(), file.time.end(), entry + kTime);
}

// --- assembling and saving ---

namespace {
// Where each file's data went; files without a place in this image have none.
struct Placement {
  std::vector<std::pair<const CCARFile*, std::uint16_t>> placed;   // in directory order
  std::size_t entryCount = 0;
};

// Kernel counts beyond a bank body can only come from outside; they are held to the body so
// that no copy or placement leaves its bank.
struct KernelSpace {
  int free0;
  int free3;
  explicit KernelSpace(const CCAR& car)
      : free0(std::min<int>(car.kernelFree0, kBankBody)), free3(std::min<int>(car.kernelFree3, kBankBody)) {}
};

// The files step: copies each file's data behind what its bank reserves, in directory order;
// none when a bank's files run past its body.
std::optional<Placement> PlaceFiles(const CCAR& car, const KernelSpace& kernel, std::vector<std::uint8_t>& out) {
  const std::uint8_t last = car.GetLastBank();
  auto placeStart = [&](std::uint8_t bank) -> std::int64_t {
    if (bank == 0) return kBankBody - kernel.free0;
    if (bank == 3) return kBankBody - kernel.free3;
    return car.BankReserved(bank);
  };
  Placement placement;
  const CCAR::FileList files = car.Files();
  placement.placed.assign(files.size(), {nullptr, 0});
  std::vector<std::int64_t> next(static_cast<std::size_t>(last) + 1);
  for (std::size_t b = 0; b <= last; ++b) next[b] = placeStart(static_cast<std::uint8_t>(b));

  // Banks are filled independently, so one pass in directory order gives each bank its files in
  // directory order.
  for (std::size_t i = 0; i < files.size(); ++i) {
    const CCARFile& file = files[i];
    if (!car.HasBank(file.bank)) continue;   // no bank, or one this image does not have
    std::int64_t& position = next[file.bank];
    if (file.size != 0 && position + file.size > kBankBody) return std::nullopt;
    std::uint8_t* target = out.data() + car.BankOffset(file.bank);
    const std::size_t count = std::min<std::size_t>(file.size, file.data.size());
    if (count != 0) std::memcpy(target + position, file.data.data(), count);
    // An empty file needs no room, so its bank may already be full: its offset is held to the
    // end of the bank's data area, so that it never reaches 8192 and carries into the bank bits
    // of its entry's position word (it would read back as a file of another bank).
    const std::int64_t offset = file.size == 0 ? std::min<std::int64_t>(position, kBankBody) : position;
    placement.placed[i] = {&file, static_cast<std::uint16_t>(offset)};
    position += file.size;
    ++placement.entryCount;
  }
  return placement;
}

// The directory step: the header dated now, then an entry for every placed file; false when
// the entries would run over bank 2's trailer.
bool WriteDirectory(const CCAR& car, const Placement& placement, std::vector<std::uint8_t>& out) {
  const std::size_t directoryLength = kEntrySize * (placement.entryCount + 1);
  if (directoryLength > static_cast<std::size_t>(kBankBody)) return false;

  std::uint8_t* entry = out.data() + car.DirectoryOffset();
  CCARFile head;
  head.status = kHeaderStatus;
  head.name = kHeaderName;
  head.bank = kDirectoryBank;   // with offset 0 this is the position word 0x4000
  head.size = static_cast<std::uint32_t>(directoryLength);
  if (car.headerTime) {
    StampUtc(head, *car.headerTime);
  } else {
    StampNow(head);
  }
  CCAR::EncodeEntry(head, entry);
  for (const auto& [file, offset] : placement.placed) {
    if (file == nullptr) continue;
    CCARFile copy = *file;
    copy.offset = offset;
    entry += kEntrySize;
    CCAR::EncodeEntry(copy, entry);
  }
  return true;
}

// The kernel step: kernel banks come from the image as last read; what it does not hold stays 0xFF.
void CopyKernel(const CCAR& car, const KernelSpace& kernel, std::vector<std::uint8_t>& out) {
  CopyAvailable(car.Image(), car.BankOffset(1), out.data() + car.BankOffset(1), kBankSize);
  CopyAvailable(car.Image(), car.BankOffset(3), out.data() + car.BankOffset(3),
                static_cast<std::size_t>(kBankBody - kernel.free3));
  CopyAvailable(car.Image(), car.BankOffset(0), out.data() + car.BankOffset(0),
                static_cast<std::size_t>(kBankBody - kernel.free0));
}

// The trailers step: bank 1's trailer at the end of every bank, each with its own number.
void WriteTrailers(const CCAR& car, std::vector<std::uint8_t>& out) {
  std::array<std::uint8_t, kTrailerSize> trailer{};
  trailer.fill(kFill);
  CopyAvailable(car.Image(), car.BankOffset(1) + kBankBody, trailer.data(), trailer.size());
  for (std::size_t b = 0; b <= car.GetLastBank(); ++b) {
    const auto bank = static_cast<std::uint8_t>(b);
    if (!car.HasBank(bank)) continue;
    trailer[kTrailerBankByte] = bank;
    std::copy(trailer.begin(), trailer.end(), out.data() + car.BankOffset(bank) + kBankBody);
  }
}
}  // namespace

std::optional<std::vector<std::uint8_t>> CCAR::Assemble() {
  if (m_fileBytesLeftOut) return std::nullopt;
  // Without banks 0 to 3 there is no place for the kernel and the directory.
  for (std::uint8_t kernelOrDirectory = 0; kernelOrDirectory <= 3; ++kernelOrDirectory) {
    if (!HasBank(kernelOrDirectory)) return std::nullopt;
  }

  const KernelSpace kernel(*this);
  std::vector<std::uint8_t> out(GetImageSize(), kFill);
  // Offsets are only handed to the files once the whole image is known to fit.
  const std::optional<Placement> placement = PlaceFiles(*this, kernel, out);
  if (!placement || !WriteDirectory(*this, *placement, out)) return std::nullopt;
  CopyKernel(*this, kernel, out);
  WriteTrailers(*this, out);

  for (const auto& [file, offset] : placement->placed) {
    if (file) Listed(*file).offset = offset;
  }
  return out;
}

bool CCAR::Save(ByteSink& file) {
  std::optional<std::vector<std::uint8_t>> bytes = Assemble();
  if (!bytes) return false;
  if (const std::optional<std::string> problem = ReadBackProblem(*this, *bytes)) throw ReadBackError(*problem);
  file.Adopt(std::move(*bytes));
  return true;
}

// --- the file list ---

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
}

int CCAR::RemoveFile(const CCARFile* file) {
  const std::unique_ptr<CCARFile> removed = TakeFile(IndexOf(file));
  return removed ? 0 : 1;
}

int CCAR::RemoveFilesIf(const std::function<bool(const CCARFile&)>& remove) {
  return static_cast<int>(std::erase_if(m_files, [&remove](const std::unique_ptr<CCARFile>& file) { return remove(*file); }));
}

std::unique_ptr<CCARFile> CCAR::TakeFile(int index) {
  if (index < 0 || index >= GetFileCount()) return nullptr;
  const auto at = m_files.begin() + index;
  std::unique_ptr<CCARFile> taken = std::move(*at);
  m_files.erase(at);
  return taken;
}

const CCARFile& CCAR::InsertFileAt(int index, std::unique_ptr<CCARFile> file) {
  const auto at = m_files.begin() + std::clamp(index, 0, GetFileCount());
  ++m_nameGeneration;
  return **m_files.insert(at, std::move(file));
}

void CCAR::RemoveAllFiles() {
  // Destroyed in directory order, then the list is emptied.
  for (auto& file : m_files) file.reset();
  m_files.clear();
}

const CCARFile& CCAR::AppendFile(std::unique_ptr<CCARFile> file) {
  m_files.push_back(std::move(file));
  ++m_nameGeneration;
  return *m_files.back();
}

void CCAR::ReplaceFile(const CCARFile& file, CCARFile contents) {
  Listed(file) = std::move(contents);
  ++m_nameGeneration;
}

void CCAR::Rename(const CCARFile& file, std::string name) {
  Listed(file).name = std::move(name);
  ++m_nameGeneration;
}

void CCAR::SetBank(const CCARFile& file, std::uint8_t bank) { Listed(file).bank = bank; }

void CCAR::SetStatus(const CCARFile& file, std::uint8_t status) { Listed(file).status = status; }

void CCAR::SetData(const CCARFile& file, std::vector<std::uint8_t> data) {
  CCARFile& listed = Listed(file);
  listed.size = static_cast<std::uint32_t>(data.size());
  listed.data = std::move(data);
}

void CCAR::SetSize(const CCARFile& file, std::uint32_t size) { Listed(file).size = size; }
