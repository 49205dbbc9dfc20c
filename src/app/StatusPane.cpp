/*
 * Draws one line of text through the widget's style and repaints only when the text changes.
 */
#include "app/StatusPane.h"

#include <QPainter>
#include <QStyle>

StatusPane::StatusPane(QWidget* parent) : QWidget(parent) {}

void StatusPane::setText(const QString& text) {
  if (text == m_text) return;
  m_text = text;
  update();
}

QSize StatusPane::sizeHint() const { return {0, fontMetrics().height()}; }

QSize StatusPane::minimumSizeHint() const { return sizeHint(); }

void StatusPane::paintEvent(QPaintEvent*) {
  if (m_text.isEmpty()) return;
  QPainter painter(this);
  // Drawn as a plain-text label aligned left draws: a right-to-left text goes to the right.
  const Qt::LayoutDirection direction = m_text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
  // visualAlignment turns AlignLeft into AlignRight for right-to-left text; the force flag lays
  // the characters out in that same direction, whatever the widget's own layout direction.
  const int flags = int(QStyle::visualAlignment(direction, Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs))) |
                    (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
  style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), m_text, foregroundRole());
}
