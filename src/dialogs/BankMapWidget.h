#pragma once
// The bank map of the ROM information dialog: one cell per bank in a grid, labelled with its
// number in hex and filled in proportion to its use in its role's colour, with a legend below.
// Hovering a cell shows its numbers and files; a click and a double click report the bank.
#include <QWidget>
#include <vector>

#include "document/BankUsage.h"

class CBankMapWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CBankMapWidget(std::vector<BankUsage> banks, QWidget* parent = nullptr);

  const std::vector<BankUsage>& Banks() const { return m_banks; }
  int Columns() const;
  // Where bank `index` of the map is drawn, and which bank lies at a point (-1: none).
  QRect CellRect(int index) const;
  int BankAt(const QPoint& point) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void bankClicked(int bank);
  void bankDoubleClicked(int bank);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int Rows() const;
  int LegendHeight() const;
  int LegendWidth() const;
  void PaintLegend(QPainter& painter) const;

  std::vector<BankUsage> m_banks;
};
