/*
 * Lays out a grid of bank cells with a legend row beneath it, and paints both into one RgbPicture.
 * The column and row counts follow from the number of banks, and the cell rectangles from those
 * counts, so the picture's size and the drawing share the same arithmetic. RenderBankMap builds
 * the legend entries first, because their total width can exceed the grid's and so decide the
 * picture's width. Everything is computed at scale 1, and enlarging is the last step.
 */
#include "cli/MapPicture.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "cli/PixelFont.h"
#include "document/BankMapColours.h"
#include "image/Format.h"

namespace {
constexpr std::size_t kColumns = 16;   // a row of banks 0 to F, 10 to 1F, ...
constexpr int kMargin = 4;
constexpr int kCellWidth = 28;         // "FE" and a margin on either side
constexpr int kCellHeight = 18;
constexpr int kCellGap = 1;            // background between neighbouring cells, on each side
constexpr int kLegendGap = 6;          // between the grid and the legend
constexpr int kSwatch = 9;
constexpr int kSwatchToText = 3;
constexpr int kLegendEntryGap = 10;

// Never 0, even without banks, since RowsFor and CellFrame divide by it.
std::size_t ColumnsFor(std::size_t bankCount) { return std::clamp<std::size_t>(bankCount, 1, kColumns); }

// Rounds up: 17 banks give (17 + 15) / 16 = 2 rows. No banks still leave one empty row.
std::size_t RowsFor(std::size_t bankCount) {
  const std::size_t columns = ColumnsFor(bankCount);
  return std::max<std::size_t>(1, (bankCount + columns - 1) / columns);
}

// Bank 17 of 20 sits in column 1, row 1: left 4 + 28 + 1 = 33, top 4 + 18 + 1 = 23, size 26 by 16.
PixelRect CellFrame(std::size_t index, std::size_t bankCount) {
  const std::size_t columns = ColumnsFor(bankCount);
  const int left = kMargin + static_cast<int>(index % columns) * kCellWidth + kCellGap;
  const int top = kMargin + static_cast<int>(index / columns) * kCellHeight + kCellGap;
  return {left, top, kCellWidth - 2 * kCellGap, kCellHeight - 2 * kCellGap};
}

struct LegendEntry {
  MapColour colour;
  std::string text;
};

std::vector<LegendEntry> LegendEntries() {
  std::vector<LegendEntry> entries;
  for (const BankRole role : kLegendRoles) entries.push_back({RoleColour(role), BankRoleName(role)});
  entries.push_back({kFreeColour, kFreeLegend});
  entries.push_back({kOverfullColour, kOverfullLegend});
  return entries;
}

// The gap after the last entry is taken off again; LegendEntries always gives at least two
// entries, so the result cannot fall below zero.
int LegendWidth(const std::vector<LegendEntry>& entries) {
  int width = 0;
  for (const LegendEntry& entry : entries) width += kSwatch + kSwatchToText + TextWidth(entry.text) + kLegendEntryGap;
  return width - kLegendEntryGap;
}

void DrawCell(RgbPicture& picture, const BankUsage& usage, const PixelRect& frame, const PixelRect& inside) {
  picture.Frame(frame, kCellBorderColour);
  if (usage.Overfull()) {
    picture.Fill(inside, kOverfullColour);
  } else {
    // The unused colour covers the whole inside first, then the used share is painted over it from
    // the left.
    picture.Fill(inside, UnusedColour(usage.kind));
    picture.Fill({inside.left, inside.top, FilledWidth(usage, inside.width), inside.height}, RoleColour(usage.kind));
  }
  // Drawn last so that the fill does not cover it. "FE" is 11 pixels wide, so it starts (26 - 11)
  // / 2 = 7 pixels into the frame.
  const std::string label = Format("%X", static_cast<unsigned>(usage.bank));
  DrawText(picture, frame.left + (frame.width - TextWidth(label)) / 2, frame.top + (frame.height - kGlyphHeight) / 2,
           label, kLabelColour);
}
}  // namespace

PixelRect MapCellInterior(std::size_t index, std::size_t bankCount) {
  const PixelRect frame = CellFrame(index, bankCount);
  return {frame.left + 1, frame.top + 1, frame.width - 2, frame.height - 2};
}

RgbPicture RenderBankMap(const std::vector<BankUsage>& banks, int scale) {
  const std::vector<LegendEntry> legend = LegendEntries();
  const int gridWidth = static_cast<int>(ColumnsFor(banks.size())) * kCellWidth;
  const int gridHeight = static_cast<int>(RowsFor(banks.size())) * kCellHeight;
  const int legendTop = kMargin + gridHeight + kLegendGap;
  RgbPicture picture(2 * kMargin + std::max(gridWidth, LegendWidth(legend)), legendTop + kSwatch + kMargin,
                     kBackgroundColour);

  for (std::size_t index = 0; index < banks.size(); ++index) {
    DrawCell(picture, banks[index], CellFrame(index, banks.size()), MapCellInterior(index, banks.size()));
  }
  // These steps must advance as LegendWidth counts them, or the last entry would run past the
  // width reserved for it.
  int left = kMargin;
  for (const LegendEntry& entry : legend) {
    const PixelRect swatch{left, legendTop, kSwatch, kSwatch};
    picture.Fill(swatch, entry.colour);
    picture.Frame(swatch, kCellBorderColour);
    left += kSwatch + kSwatchToText;
    DrawText(picture, left, legendTop + (kSwatch - kGlyphHeight) / 2, entry.text, kLabelColour);
    left += TextWidth(entry.text) + kLegendEntryGap;
  }
  return scale > 1 ? picture.Scaled(scale) : picture;
}
