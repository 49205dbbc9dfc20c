/*
 * Holds a picture as one array of RGB bytes, row after row from the top, and encodes it as a PNG.
 * Painting goes through Fill, which cuts each area to the picture, so Frame and the constructor
 * need no bounds checks of their own. EncodePng puts a filter byte before each row, compresses all
 * rows in one go and wraps the result in chunks, each with its length and checksum.
 */
#include "cli/PngWriter.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace {
constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColourTypeRgb = 2;
constexpr std::uint8_t kFilterNone = 0;
constexpr int kBytesPerPixel = 3;

// Highest byte first, the order PNG prescribes: 256 is written as 00 00 01 00.
void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Length, type, data and the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
  // The length counts the data alone, so an empty chunk has length 0, while the checksum below
  // also covers the type.
  PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  // Kept as an offset, not a pointer, because the inserts may move the buffer.
  const std::size_t typeAt = out.size();
  // Four characters only: the array's fifth is the terminating zero.
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  PutBigEndian32(out, static_cast<std::uint32_t>(crc));
}
}  // namespace

RgbPicture::RgbPicture(int width, int height, MapColour background)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)) {
  // Uses the members, which are raised to at least 1, rather than the parameters, so the array
  // always holds a pixel.
  m_pixels.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * kBytesPerPixel);
  Fill({0, 0, m_width, m_height}, background);
}

void RgbPicture::Fill(const PixelRect& area, MapColour colour) {
  // An area with left -2 and width 5 paints columns 0 to 2. One wholly outside, or of no size,
  // leaves the loops nothing to do.
  const int left = std::max(area.left, 0), right = std::min(area.left + area.width, m_width);
  const int top = std::max(area.top, 0), bottom = std::min(area.top + area.height, m_height);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      std::uint8_t* pixel = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * kBytesPerPixel];
      pixel[0] = colour.red;
      pixel[1] = colour.green;
      pixel[2] = colour.blue;
    }
  }
}

void RgbPicture::Frame(const PixelRect& area, MapColour colour) {
  Fill({area.left, area.top, area.width, 1}, colour);
  Fill({area.left, area.top + area.height - 1, area.width, 1}, colour);
  Fill({area.left, area.top, 1, area.height}, colour);
  Fill({area.left + area.width - 1, area.top, 1, area.height}, colour);
}

// The caller keeps x and y inside the picture; unlike Fill, this does not clip.
MapColour RgbPicture::At(int x, int y) const {
  const std::uint8_t* pixel = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * kBytesPerPixel];
  return {pixel[0], pixel[1], pixel[2]};
}

RgbPicture RgbPicture::Scaled(int factor) const {
  RgbPicture scaled(m_width * factor, m_height * factor, {0, 0, 0});
  for (int y = 0; y < scaled.m_height; ++y) {
    for (int x = 0; x < scaled.m_width; ++x) {
      // Integer division finds the source pixel: with factor 3, columns 0 to 2 read column 0 and 3
      // to 5 read column 1. The factor must be at least 1.
      const std::uint8_t* from = &m_pixels[(static_cast<std::size_t>(y / factor) * m_width + x / factor) * kBytesPerPixel];
      std::copy(from, from + kBytesPerPixel,
                &scaled.m_pixels[(static_cast<std::size_t>(y) * scaled.m_width + x) * kBytesPerPixel]);
    }
  }
  return scaled;
}

std::vector<std::uint8_t> EncodePng(const RgbPicture& picture) {
  const std::size_t rowBytes = static_cast<std::size_t>(picture.Width()) * kBytesPerPixel;
  std::vector<std::uint8_t> rows;
  // One more byte per row for the filter type: a picture of 2 by 2 takes (6 + 1) * 2 = 14 bytes.
  rows.reserve((rowBytes + 1) * static_cast<std::size_t>(picture.Height()));
  for (int y = 0; y < picture.Height(); ++y) {
    rows.push_back(kFilterNone);
    const auto start = picture.Pixels().begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y));
    rows.insert(rows.end(), start, start + static_cast<std::ptrdiff_t>(rowBytes));
  }
  // Goes in as the room available, zlib's upper bound for this input, and comes back as the length
  // written, to which the buffer is then cut.
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<std::uint8_t> packed(packedSize);
  const int status = compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION);
  if (status != Z_OK) throw std::runtime_error("cannot compress the picture (zlib error " + std::to_string(status) + ")");
  packed.resize(packedSize);

  std::vector<std::uint8_t> header;
  PutBigEndian32(header, static_cast<std::uint32_t>(picture.Width()));
  PutBigEndian32(header, static_cast<std::uint32_t>(picture.Height()));
  header.insert(header.end(), {kBitDepth, kColourTypeRgb, 0, 0, 0});   // deflate, adaptive filters, no interlace

  std::vector<std::uint8_t> file(kSignature.begin(), kSignature.end());
  // PNG requires the header chunk first and IEND last.
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", packed);
  PutChunk(file, "IEND", {});
  return file;
}
