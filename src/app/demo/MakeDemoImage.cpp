// make_demo_image PATH: writes the demo image that the run command opens. Everything in it is
// our own: placeholder kernel bytes (a counting pattern, the magic "KRV" and the two kernel
// markers), a handful of files, and today's date in the directory header.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "image/CAR.h"
#include "platform/Files.h"

namespace {
constexpr std::uint8_t kDemoLastBank = 31;        // 256 KB: user banks 15 to 31
constexpr int kBank0MarkerPos = 4836;             // leaves 3312 bytes behind the kernel in bank 0
constexpr int kBank3MarkerPos = 6000;             // leaves 2171 bytes behind the kernel in bank 3
constexpr int kBank0MarkerTail = 28;              // kernel bytes from the marker's start on
constexpr int kBank3MarkerTail = 5;
constexpr int kBank0Free = 8148 - kBank0MarkerPos;
constexpr int kBank3Free = 8171 - kBank3MarkerPos;
constexpr const char* kMagic = "KRV";
constexpr const char* kBank0Marker = "KORVAN  DOS";
constexpr const char* kBank3Marker = "KrV";
constexpr std::uint8_t kPlainFile = 0x08;

// Placeholder kernel: a counting pattern whose neighbouring bytes always differ by 37, so it
// can never spell either marker by chance.
void FillKernel(std::vector<std::uint8_t>& image, std::size_t offset, std::size_t count, std::uint8_t seed) {
  for (std::size_t i = 0; i < count; ++i) image[offset + i] = static_cast<std::uint8_t>(seed + i * 37);
}

void Put(std::vector<std::uint8_t>& image, std::size_t offset, const std::string& text) {
  std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::vector<std::uint8_t> Text(const std::vector<std::string>& lines) {
  std::vector<std::uint8_t> bytes;
  for (const std::string& line : lines) {
    bytes.insert(bytes.end(), line.begin(), line.end());
    bytes.push_back(kEndOfLine);
  }
  return bytes;
}

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed ^ (i * 13));
  return bytes;
}

void AddFile(CCAR& car, const std::string& name, std::vector<std::uint8_t> data, std::uint8_t bank,
             std::uint8_t status, std::array<std::uint8_t, 3> date, std::array<std::uint8_t, 3> time) {
  auto file = std::make_unique<CCARFile>();
  file->name = name;
  file->size = static_cast<std::uint32_t>(data.size());
  file->data = std::move(data);
  file->bank = bank;
  file->status = status;
  file->date = date;
  file->time = time;
  car.AppendFile(std::move(file));
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_image PATH\n");
    return 2;
  }
  CCAR car;
  car.SetLastBank(kDemoLastBank);
  std::vector<std::uint8_t> image(car.GetImageSize(), 0xFF);
  const std::size_t bank0 = car.BankOffset(0), bank1 = car.BankOffset(1), bank3 = car.BankOffset(3);
  FillKernel(image, bank0, kBank0MarkerPos + kBank0MarkerTail, 0x11);
  FillKernel(image, bank1, kBankSize, 0x22);
  FillKernel(image, bank3, kBank3MarkerPos + kBank3MarkerTail, 0x33);
  Put(image, bank0, kMagic);
  Put(image, bank0 + kBank0MarkerPos, kBank0Marker);
  Put(image, bank3 + kBank3MarkerPos, kBank3Marker);
  car.SetImage(std::move(image));
  car.kernelFree0 = kBank0Free;
  car.kernelFree3 = kBank3Free;

  AddFile(car, kMenuComName, Pattern(2890, 0x4D), 15, kPlainFile, {12, 3, 24}, {9, 15, 0});
  AddFile(car, kConfigSysName, Text({"DEVICE=RAMDISK", "BUFFERS=4", "SHELL=MENU.COM"}), 15, kPlainFile, {12, 3, 24},
          {9, 16, 30});
  AddFile(car, "COPY    COM", Pattern(1742, 0x43), 15, kPlainFile | 0x01, {2, 11, 23}, {17, 40, 12});
  AddFile(car, "DIR     COM", Pattern(655, 0x44), 16, kPlainFile | 0x01, {2, 11, 23}, {17, 41, 5});
  AddFile(car, "README  TXT", Text({"KRV Imager demo image.", "Every byte of it is made up."}), 16, kPlainFile,
          {1, 5, 25}, {8, 0, 0});
  AddFile(car, "JUMP    XEX", Pattern(7020, 0x4A), 17, kPlainFile, {28, 2, 25}, {21, 5, 44});
  AddFile(car, "PICTURE PIC", Pattern(3840, 0x50), 18, kPlainFile | 0x04, {14, 7, 24}, {13, 30, 0});
  car.Sort(SortKey::Name);

  MemorySink sink;
  if (!car.Save(sink)) {
    std::fprintf(stderr, "make_demo_image: the files do not fit their banks\n");
    return 1;
  }
  try {
    files::WriteAtomically(argv[1], sink.Bytes());
  } catch (const FileError& error) {
    std::fprintf(stderr, "make_demo_image: %s: %s\n", argv[1], error.what());
    return 1;
  }
  return 0;
}
