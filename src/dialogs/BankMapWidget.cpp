/*
 * Draws a grid of cells, one per BankUsage entry, with a colour legend below it, and turns mouse
 * positions back into bank numbers. Columns and Rows derive the grid's shape from the number of
 * entries, and CellRect combines that shape with the present widget size. Painting, hit testing
 * and tooltips go through CellRect, so what is drawn and what answers the mouse agree. No layout
 * is stored, so a resize needs no recalculation step. Clicks leave as signals that carry the bank
 * number.
 */
#include "dialogs/BankMapWidget.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "document/BankMapColours.h"
#include "qt/Latin1.h"

namespace {
constexpr int kMaxColumns = 16;       // a row of banks 0 to F, 10 to 1F, ...
constexpr int kMinCellWidth = 30;     // room for "FE" and a margin
constexpr int kMinCellHeight = 20;
constexpr int kHintCellWidth = 36;
constexpr int kHintCellHeight = 26;
constexpr int kLegendSwatch = 12;
constexpr int kLegendGap = 14;
constexpr int kLegendMargin = 6;

QColor ToQColor(MapColour colour) { return QColor(colour.red, colour.green, colour.blue); }
}  // namespace

CBankMapWidget::CBankMapWidget(std::vector<BankUsage> banks, QWidget* parent)
    : QWidget(parent), m_banks(std::move(banks)) {
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Whole rows of 16 at any size, so that every row starts at a multiple of 16: a smaller window
// gives smaller cells down to the least that holds a label, then a scroll bar.
int CBankMapWidget::Columns() const {
  // An empty map counts as one bank, which keeps the result at 1 or more; Rows and CellRect divide
  // by it.
  const int count = std::max(1, static_cast<int>(m_banks.size()));
  return std::min(kMaxColumns, count);
}

int CBankMapWidget::Rows() const {
  const int count = static_cast<int>(m_banks.size());
  const int columns = Columns();
  // Rounds up so that a part-filled last row counts: 20 banks in 16 columns give (20 + 15) / 16 =
  // 2 rows.
  return std::max(1, (count + columns - 1) / columns);
}

int CBankMapWidget::LegendHeight() const { return fontMetrics().height() + 2 * kLegendMargin; }

QRect CBankMapWidget::CellRect(int index) const {
  const int columns = Columns();
  const int rows = Rows();
  // Keeps at least one pixel per row, even when the widget is no taller than its legend.
  const int gridHeight = std::max(rows, height() - LegendHeight());
  // Spread the remainder over the cells so that the grid fills the widget exactly.
  const int column = index % columns, row = index / columns;
  // A cell's right edge is the same expression as its neighbour's left edge, so rounding leaves
  // neither gap nor overlap. At width 100 with 16 columns, column 2 spans 12 to 18 and column 3
  // spans 18 to 25, one pixel wider.
  const int left = column * width() / columns, right = (column + 1) * width() / columns;
  const int top = row * gridHeight / rows, bottom = (row + 1) * gridHeight / rows;
  return QRect(left, top, right - left, bottom - top);
}

// Tries the cells in turn. The legend and the blank places after the last bank of a short row
// belong to no cell and give -1.
int CBankMapWidget::BankAt(const QPoint& point) const {
  for (int index = 0; index < static_cast<int>(m_banks.size()); ++index) {
    if (CellRect(index).contains(point)) return m_banks[static_cast<std::size_t>(index)].bank;
  }
  return -1;
}

QSize CBankMapWidget::sizeHint() const {
  const int count = std::max(1, static_cast<int>(m_banks.size()));
  const int columns = std::min(kMaxColumns, count);
  const int rows = (count + columns - 1) / columns;
  return {columns * kHintCellWidth, rows * kHintCellHeight + LegendHeight()};
}

QSize CBankMapWidget::minimumSizeHint() const {
  const int count = std::max(1, static_cast<int>(m_banks.size()));
  const int columns = std::min(kMaxColumns, count);
  const int rows = (count + columns - 1) / columns;
  // A cell holds its label ("FE") whole; the legend stays on one line.
  const int cellWidth = std::max(kMinCellWidth, fontMetrics().horizontalAdvance(QStringLiteral("FE")) + 2 * kLegendMargin);
  const int cellHeight = std::max(kMinCellHeight, fontMetrics().height() + 4);
  return {std::max(columns * cellWidth, LegendWidth()), rows * cellHeight + LegendHeight()};
}

bool CBankMapWidget::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // The bank number found here also serves below as the index into m_banks and for CellRect, so
    // the entries must stand in bank order starting at 0.
    const int bank = BankAt(help->pos());
    if (bank < 0) {
      QToolTip::hideText();
    } else {
      // Passing the cell's rectangle makes Qt hide the tip once the mouse leaves that cell, so the
      // next cell gets its own text.
      QToolTip::showText(help->globalPos(), FromLatin1(BankDescription(m_banks[static_cast<std::size_t>(bank)])), this,
                         CellRect(bank));
    }
    return true;
  }
  return QWidget::event(event);
}

void CBankMapWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(kBackgroundColour));
  for (int index = 0; index < static_cast<int>(m_banks.size()); ++index) {
    const BankUsage& usage = m_banks[static_cast<std::size_t>(index)];
    // One pixel off each side leaves a two-pixel gap between neighbouring cells, where the
    // background shows.
    const QRect cell = CellRect(index).adjusted(1, 1, -1, -1);
    // The unused colour covers the whole cell first; then either the overfull colour hides all of
    // it or the role colour hides the left part, as wide as FilledWidth says.
    painter.fillRect(cell, ToQColor(UnusedColour(usage.kind)));
    if (usage.Overfull()) {
      painter.fillRect(cell, ToQColor(kOverfullColour));
    } else {
      const int filled = FilledWidth(usage, cell.width());
      painter.fillRect(QRect(cell.left(), cell.top(), filled, cell.height()), ToQColor(RoleColour(usage.kind)));
    }
    painter.setPen(ToQColor(kCellBorderColour));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so it is reduced
    // to stay inside the cell.
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    painter.setPen(ToQColor(kLabelColour));
    painter.drawText(cell, Qt::AlignCenter, QString::number(usage.bank, 16).toUpper());
  }
  PaintLegend(painter);
}

namespace {
struct LegendEntry {
  MapColour colour;
  QString text;
};

// The one source of the legend's entries and their order, so that the width LegendWidth measures
// is the width PaintLegend uses.
std::vector<LegendEntry> LegendEntries() {
  std::vector<LegendEntry> entries;
  for (const BankRole role : kLegendRoles) entries.push_back({RoleColour(role), QString::fromLatin1(BankRoleName(role))});
  entries.push_back({kFreeColour, QString::fromLatin1(kFreeLegend)});
  entries.push_back({kOverfullColour, QString::fromLatin1(kOverfullLegend)});
  return entries;
}
}  // namespace

// Must add up the same steps as PaintLegend. An entry with a text 40 pixels wide takes 12 + 6 + 40
// + 14 = 72.
int CBankMapWidget::LegendWidth() const {
  int width = kLegendMargin;
  for (const LegendEntry& entry : LegendEntries()) {
    width += kLegendSwatch + kLegendMargin + fontMetrics().horizontalAdvance(entry.text) + kLegendGap;
  }
  return width;
}

void CBankMapWidget::PaintLegend(QPainter& painter) const {
  const std::vector<LegendEntry> entries = LegendEntries();

  const int top = height() - LegendHeight() + kLegendMargin;
  const int textHeight = fontMetrics().height();
  int left = kLegendMargin;
  for (const LegendEntry& entry : entries) {
    const QRect swatch(left, top + (textHeight - kLegendSwatch) / 2, kLegendSwatch, kLegendSwatch);
    painter.fillRect(swatch, ToQColor(entry.colour));
    painter.setPen(ToQColor(kCellBorderColour));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    painter.setPen(ToQColor(kLabelColour));
    // QRect::right() is the last column inside the rectangle, hence the 1: a swatch at 6 ends at
    // 17 and its text starts at 24.
    left = swatch.right() + 1 + kLegendMargin;
    // The point given to drawText is on the baseline, so the ascent is added to the top of the
    // line.
    painter.drawText(QPoint(left, top + fontMetrics().ascent()), entry.text);
    left += fontMetrics().horizontalAdvance(entry.text) + kLegendGap;
  }
}

void CBankMapWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const int bank = BankAt(event->position().toPoint());
    if (bank >= 0) emit bankClicked(bank);
  }
  QWidget::mousePressEvent(event);
}

// Qt delivers an ordinary press before the double click, and the base handler called at the end
// calls mousePressEvent again. One double click on a cell therefore emits bankClicked,
// bankDoubleClicked and bankClicked, and receivers must bear the repeat.
void CBankMapWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const int bank = BankAt(event->position().toPoint());
    if (bank >= 0) emit bankDoubleClicked(bank);
  }
  QWidget::mouseDoubleClickEvent(event);
}
