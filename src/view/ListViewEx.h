#pragma once
// A report list whose rows are painted whole: a selected row is highlighted across all of its
// columns, cell texts that do not fit are cut with "...", and the selection stays visible when
// the list does not have the focus.
#include <QStyledItemDelegate>
#include <QTableView>

class CListViewEx : public QTableView {
  Q_OBJECT

 public:
  explicit CListViewEx(QWidget* parent = nullptr);

  bool m_bFullRow = true;            // whole rows are painted as selected
  // The highlight band (and the repainting behind it) reaches the right edge of the window
  // instead of ending at the right edge of the last column.
  bool m_bHighlightToEdge = true;
  bool m_bShowSelAlways = true;      // selected rows stay highlighted without the focus

  // Whether row `row` is drawn highlighted now.
  bool IsRowHighlighted(int row) const;
  // The highlight band of a row in viewport coordinates, with or without the extension.
  QRect HighlightBand(int row, bool toEdge) const;

 protected:
  // A list, not a table: Home and End (with Ctrl or without) go to the first and the last row,
  // and select it alone as the arrow keys do; with Shift they extend the selection to it.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void RepaintSelection();
};

// Paints one cell of a CListViewEx: the row's band colour, then the cut text.
class CListViewExDelegate : public QStyledItemDelegate {
 public:
  explicit CListViewExDelegate(CListViewEx* list) : QStyledItemDelegate(list), m_list(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The text drawn in a cell of `width` pixels with the given margin, and whether it was cut.
  static QString CellText(const QString& text, const QFontMetrics& metrics, int width, int margin, bool* cut = nullptr);

 private:
  CListViewEx* m_list;
};
