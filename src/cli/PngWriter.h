#pragma once
// A picture of 8-bit RGB pixels and its PNG file bytes: one IDAT of rows without a filter,
// compressed by zlib, which gives a few kilobytes for the flat colours of a bank map.
#include <cstdint>
#include <vector>

#include "document/BankMapColours.h"

struct PixelRect {
  int left = 0, top = 0, width = 0, height = 0;
};

class RgbPicture {
 public:
  RgbPicture(int width, int height, MapColour background);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const std::vector<std::uint8_t>& Pixels() const { return m_pixels; }   // rows of R, G, B

  // Paints the part of `area` that lies inside the picture.
  void Fill(const PixelRect& area, MapColour colour);
  // A one-pixel frame just inside `area`.
  void Frame(const PixelRect& area, MapColour colour);
  MapColour At(int x, int y) const;
  // Every pixel repeated `factor` times across and down.
  RgbPicture Scaled(int factor) const;

 private:
  int m_width, m_height;
  std::vector<std::uint8_t> m_pixels;
};

// The PNG file of the picture. Throws std::runtime_error when zlib fails (out of memory).
std::vector<std::uint8_t> EncodePng(const RgbPicture& picture);
