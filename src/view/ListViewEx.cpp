/*
 * Paints a table view as a list of whole rows. The delegate fills each cell and draws its
 * shortened text; paintEvent then adds what lies beyond a single cell, the highlight strip right
 * of the last column and the dotted focus rectangle. Delegate and paintEvent both ask
 * IsRowHighlighted, so cells and strip agree on a row's colour. That answer and the rectangle can
 * depend on the focus, so a focus change repaints the viewport.
 */
#include "view/ListViewEx.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

#include "view/ShortenText.h"

namespace {
// The margins that CellText measures with are twice these insets (4 = 2 * 2, 12 = 2 * 6), so a
// text that passes the width test fits between both insets. An inset and its margin in
// ShortenText.h must change together.
constexpr int kFirstColumnInset = 2;   // text inset of the first column, left and right
constexpr int kOtherColumnInset = 6;   // text inset of every other cell
constexpr int kRowPadding = 4;         // pixels added to the font height for a row
}  // namespace

CListViewEx::CListViewEx(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setShowGrid(true);
  setWordWrap(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + kRowPadding);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The view does not take ownership of a delegate; this one is freed with the list because the
  // list is its parent.
  setItemDelegate(new CListViewExDelegate(this));
}

bool CListViewEx::IsRowHighlighted(int row) const {
  if (!model() || !selectionModel()) return false;
  const bool selected = selectionModel()->isRowSelected(row, rootIndex());
  return selected && (hasFocus() || m_bShowSelAlways);
}

// Positions include the scroll offset, so the left edge is negative once the list is scrolled
// sideways. QRect corners are inclusive, hence each -1: a last column at 200 that is 80 wide ends
// at 279, and in a viewport of 400 the extended band ends at 399. Columns that already pass the
// viewport's edge keep their own end. Without columns the band is empty.
QRect CListViewEx::HighlightBand(int row, bool toEdge) const {
  if (!model() || model()->columnCount(rootIndex()) == 0) return {};
  const int lastColumn = model()->columnCount(rootIndex()) - 1;
  const int left = columnViewportPosition(0);
  const int right = columnViewportPosition(lastColumn) + columnWidth(lastColumn) - 1;
  QRect band(QPoint(left, rowViewportPosition(row)), QPoint(right, rowViewportPosition(row) + rowHeight(row) - 1));
  if (toEdge && band.right() < viewport()->width() - 1) band.setRight(viewport()->width() - 1);
  return band;
}

QModelIndex CListViewEx::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;   // the table's "to the first row"
  return QTableView::moveCursor(action, modifiers);
}

// The Ctrl added in moveCursor is not in the event seen here. A real Ctrl+Home would move the
// current row without selecting it under extended selection, so both keys are answered here; with
// Shift the base class extends the selection.
QItemSelectionModel::SelectionFlags CListViewEx::selectionCommand(const QModelIndex& index, const QEvent* event) const {
  if (event && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) && !(key->modifiers() & Qt::ShiftModifier)) {
      return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    }
  }
  return QTableView::selectionCommand(index, event);
}

void CListViewEx::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  if (!model() || !m_bFullRow) return;
  QPainter painter(viewport());
  const QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
  const int rows = model()->rowCount(rootIndex());
  // Starts at the row under the top edge; rowAt gives -1 when no row is there, and row 0 is used
  // then.
  for (int row = rowAt(0) < 0 ? 0 : rowAt(0); row < rows; ++row) {
    const QRect band = HighlightBand(row, m_bHighlightToEdge);
    if (band.top() > viewport()->height()) break;
    // The strip right of the last column belongs to the band only when it reaches the edge.
    if (m_bHighlightToEdge && IsRowHighlighted(row)) {
      // The cells are painted by now, so only the part beyond them is filled, 280 to 399 in the
      // example at HighlightBand; the whole band would cover their text. When the columns reach
      // the edge, this rectangle has no width.
      const QRect inner = HighlightBand(row, false);
      painter.fillRect(QRect(QPoint(inner.right() + 1, band.top()), band.bottomRight()), highlight);
    }
    if (hasFocus() && currentIndex().isValid() && currentIndex().row() == row) {
      // Drawn in the colour of the row's text, so that it shows on a row that is not selected.
      QPen pen(palette().color(QPalette::Active, IsRowHighlighted(row) ? QPalette::HighlightedText : QPalette::Text));
      pen.setStyle(Qt::DotLine);
      painter.setPen(pen);
      // An outline is drawn one pixel beyond the rectangle's width and height, so it is shrunk to
      // stay inside the band.
      painter.drawRect(band.adjusted(0, 0, -1, -1));
    }
  }
}

void CListViewEx::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  // Rows follow the height of the list's font, also of one set after construction.
  if (event->type() == QEvent::FontChange) {
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + kRowPadding);
  }
}

void CListViewEx::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  RepaintSelection();
}

void CListViewEx::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  RepaintSelection();
}

void CListViewEx::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  // The band right of the last column follows the window's width.
  if (m_bHighlightToEdge) viewport()->update();
}

void CListViewEx::RepaintSelection() {
  if (!m_bFullRow) return;
  viewport()->update();
}

QString CListViewExDelegate::CellText(const QString& text, const QFontMetrics& metrics, int width, int margin,
                                      bool* cut) {
  // Example with characters of 7 pixels, dots of 6, margin 12 and width 60: ten characters need
  // 82, so the text is cut; six need 42 + 12 + 6 = 60 and are kept.
  const auto keep = ShortenedLength(
      static_cast<int>(text.size()), width, margin,
      [&](int k) { return metrics.horizontalAdvance(text.left(k)); }, metrics.horizontalAdvance(kEllipsis));
  if (cut) *cut = keep.has_value();
  return keep ? text.left(*keep) + kEllipsis : text;
}

void CListViewExDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The list is asked instead of the option's state, and the colours are from the Active group, so
  // a selected row does not fade when the focus leaves.
  const bool highlighted = m_list->IsRowHighlighted(index.row());
  const QPalette& palette = option.palette;
  painter->save();
  painter->fillRect(option.rect, highlighted ? palette.color(QPalette::Active, QPalette::Highlight)
                                             : palette.color(QPalette::Active, QPalette::Base));
  const QString text = index.data(Qt::DisplayRole).toString();
  if (!text.isEmpty()) {
    const bool firstColumn = index.column() == 0;
    const int margin = firstColumn ? kFirstColumnMargin : kOtherColumnMargin;
    const int inset = firstColumn ? kFirstColumnInset : kOtherColumnInset;
    painter->setFont(option.font);
    const QFontMetrics metrics(option.font);
    bool cut = false;
    const QString shown = CellText(text, metrics, option.rect.width(), margin, &cut);
    Qt::Alignment alignment = Qt::AlignLeft;
    const QVariant format = index.data(Qt::TextAlignmentRole);
    // A cut text starts at the left edge whatever the column's alignment, so its start shows.
    if (!cut && !firstColumn && format.isValid()) alignment = Qt::Alignment(format.toInt()) & Qt::AlignHorizontal_Mask;
    painter->setPen(highlighted ? palette.color(QPalette::Active, QPalette::HighlightedText)
                                : palette.color(QPalette::Active, QPalette::Text));
    // drawText without Qt::TextShowMnemonic: an "&" is an ordinary character.
    painter->drawText(option.rect.adjusted(inset, 0, -inset, 0),
                      int(alignment | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip), shown);
  }
  painter->restore();
}
