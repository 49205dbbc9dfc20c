// Assembling an image from its kernel banks, directory and files, and saving it.
#include <algorithm>
#include <array>
#include <cstring>

#include "image/CAR.h"
#include "image/DirectoryFormat.h"
#include "image/ReadBack.h"

namespace {
// Copies `count` bytes of `from` starting at `offset`; bytes that `from` does not have are left
// as they are in `to`.
void CopyAvailable(const std::vector<std::uint8_t>& from, std::size_t offset, std::uint8_t* to, std::size_t count) {
  if (offset >= from.size() || count == 0) return;
  std::memcpy(to, from.data() + offset, std::min(count, from.size() - offset));
}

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
