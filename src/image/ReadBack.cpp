// The read-back check of an assembled image: its layout as a load would find it, then its
// directory entry by entry against the files the assembly placed.
#include "image/ReadBack.h"

#include <cstring>

#include "image/Format.h"

namespace {
constexpr std::uint8_t kHeaderStatus = 8;
constexpr char kHeaderTag[] = "MAIN";
constexpr std::size_t kHeaderTagSize = 4;
constexpr std::size_t kBanksPerDefaultImage = kDefaultImageSize / kBankSize;
// A file of 256 banks or more is refused by every load as too large.
constexpr std::size_t kTooLargeLength = 256 * kBankSize;

struct Layout {
  int type = -1;              // -1: not recognised as an image
  std::size_t imageSize = 0;
};

bool MagicAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return offset + kImageMagicSize <= bytes.size() && std::memcmp(bytes.data() + offset, kImageMagic, kImageMagicSize) == 0;
}

// The layout a load takes from a file of these bytes: exactly 64 KB is type 0; the magic at the
// start is type 1, in the last bank type 2; types 1 and 2 hold at least 16 banks, more when the
// file is longer.
Layout LayoutOf(std::span<const std::uint8_t> bytes) {
  Layout layout;
  const std::size_t length = bytes.size();
  if (length == kType0ImageSize) return {0, kType0ImageSize};
  if (length >= kTooLargeLength) return layout;
  if (MagicAt(bytes, 0)) {
    layout.type = 1;
  } else if (length >= kBankSize && MagicAt(bytes, length - kBankSize)) {
    layout.type = 2;
  } else {
    return layout;
  }
  const std::size_t banks = std::max(kBanksPerDefaultImage, length / kBankSize);
  layout.imageSize = banks * kBankSize;
  return layout;
}

std::string Padded(const std::string& name) {
  std::string padded = name.substr(0, kDirectoryNameWidth);
  padded.resize(kDirectoryNameWidth, ' ');
  return padded;
}

std::string Why(const std::string& reason) { return "The image would not read back as it was assembled: " + reason; }
}  // namespace

std::optional<std::string> ReadBackProblem(const CCAR& car, std::span<const std::uint8_t> bytes) {
  const Layout layout = LayoutOf(bytes);
  if (layout.type < 0) {
    return Why(Format("its %zu bytes would not be recognised as an image (no \"KRV\" where bank 0 lies)", bytes.size()));
  }
  // The file does not record the hardware type: every type but 0 and 2 lays its banks out
  // forward and reads back as type 1.
  const LayoutType type = car.GetType();
  const int expected = type == LayoutType::Type0 || type == LayoutType::Type2 ? TypeNumber(type) : 1;
  if (layout.type != expected) {
    return Why(Format("its %zu bytes would be read as layout type %d, not %d", bytes.size(), layout.type, expected));
  }
  if (layout.imageSize != car.GetImageSize() || bytes.size() != car.GetImageSize()) {
    return Why(Format("a file of %zu bytes would be read as an image of %zu bytes, not %zu", bytes.size(),
                      layout.imageSize, car.GetImageSize()));
  }

  const std::size_t directory = car.DirectoryOffset();
  if (directory + kBankSize > bytes.size()) return Why("bank 2 lies outside the image");
  const std::uint8_t* head = bytes.data() + directory;
  if (head[entry_field::kStatus] != kHeaderStatus || std::memcmp(head + entry_field::kName, kHeaderTag, kHeaderTagSize) != 0) {
    return Why("bank 2 would hold no directory");
  }
  CCARFile header;
  CCAR::ParseEntry(head, header);
  const std::size_t claimed = (header.size + 256u * head[entry_field::kHighBank]) / kEntrySize;

  // The files the assembly placed, in directory order: those with a bank of this image.
  std::size_t index = 0;
  for (const CCARFile& file : car.Files()) {
    if (!car.HasBank(file.bank)) continue;
    ++index;
    if ((index + 1) * kEntrySize > static_cast<std::size_t>(kBankBody)) return Why("the directory would run past bank 2");
    CCARFile read;
    CCAR::ParseEntry(head + index * kEntrySize, read);
    const std::string name = Padded(file.name);
    if (read.name != name || read.bank != file.bank || read.offset != file.offset || read.size != file.size ||
        read.status != file.status) {
      return Why(Format("entry %zu (\"%s\", bank %d, offset %u, %u bytes) would read back as \"%s\", bank %d, offset %u, "
                        "%u bytes",
                        index, name.c_str(), file.bank, static_cast<unsigned>(file.offset),
                        static_cast<unsigned>(file.size), read.name.c_str(), read.bank, static_cast<unsigned>(read.offset),
                        static_cast<unsigned>(read.size)));
    }
  }
  if (claimed != index + 1) {
    return Why(Format("the directory header would claim %zu entries, not %zu", claimed - (claimed > 0 ? 1 : 0), index));
  }
  return std::nullopt;
}
