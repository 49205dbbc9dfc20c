#include "app/StaticLink.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace {
bool OpenWithDesktop(const QString& target) { return QDesktopServices::openUrl(QUrl::fromUserInput(target)); }
}  // namespace

CStaticLink::CStaticLink(const QString& text, QWidget* parent, const QString& target, bool autoDelete)
    : QLabel(text, parent), m_strTarget(target), m_bAutoDelete(autoDelete), m_open(OpenWithDesktop) {
  setTextFormat(Qt::PlainText);
  setCursor(Qt::PointingHandCursor);
  if (m_bAutoDelete) setAttribute(Qt::WA_DeleteOnClose);
  m_fontUnderline = font();
  m_fontUnderline.setUnderline(true);
  setFont(m_fontUnderline);
  // Whatever lies under the link shows through it.
  setAutoFillBackground(false);
  ApplyLook();
}

void CStaticLink::ApplyLook() {
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, m_crText);
  setPalette(colours);
  update();
}

void CStaticLink::OnClicked() {
  if (m_strTarget.isEmpty()) m_strTarget = text();
  if (m_strTarget.isEmpty()) return;
  if (m_open && m_open(m_strTarget)) {
    m_crText = kLinkVisited;
    ApplyLook();
  } else {
    QApplication::beep();
  }
}

void CStaticLink::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    OnClicked();
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}
