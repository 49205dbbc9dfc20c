#pragma once
// The bank map as a picture (krvtool map): the editor's map drawn without a display, one cell
// per bank, 16 a row, each labelled with its bank number in hex and filled in proportion to its
// use in its role's colour, with the legend below. The same banks give the same pixels.
#include <cstddef>
#include <vector>

#include "cli/PngWriter.h"
#include "document/BankUsage.h"

inline constexpr int kMinMapScale = 1;
inline constexpr int kMaxMapScale = 8;
inline constexpr int kDefaultMapScale = 2;

// Where the use of bank `index` of `bankCount` is drawn in a picture of scale 1: the cell
// inside its frame.
PixelRect MapCellInterior(std::size_t index, std::size_t bankCount);

// The picture at `scale` times its size (kMinMapScale to kMaxMapScale).
RgbPicture RenderBankMap(const std::vector<BankUsage>& banks, int scale);
