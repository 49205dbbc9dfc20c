#include "app/StaticLink.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QUrl>
#include <memory>

CStaticLink::CStaticLink(const QString& text, QWidget* parent, const QString& target, bool autoDelete)
    : QLabel(text, parent), m_strTarget(target), m_bAutoDelete(autoDelete) {
  m_open = [this](const QString& target, std::function<void(bool)> done) { OpenWithDesktop(target, std::move(done)); };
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
  if (!m_open) {
    OnOpened(false);
    return;
  }
  // The link may be gone (its dialog closed) by the time a slow handler reports.
  QPointer<CStaticLink> self(this);
  m_open(m_strTarget, [self](bool opened) {
    if (self) self->OnOpened(opened);
  });
}

void CStaticLink::OnOpened(bool opened) {
  if (opened) {
    m_crText = kLinkVisited;
    ApplyLook();
  } else {
    QApplication::beep();
  }
}

void CStaticLink::OpenWithDesktop(const QString& target, std::function<void(bool)> done) {
  const QUrl url = QUrl::fromUserInput(target);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // Qt starts the desktop's opener detached and calls that a success, even when the opener
  // finds no browser. Run it here instead and take its exit status: 0 is opened, anything
  // else (or no opener at all) is a failure.
  // Owned by the application: closing the About box must not kill a browser being started.
  auto* opener = new QProcess(QCoreApplication::instance());
  opener->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  auto report = std::make_shared<std::function<void(bool)>>(std::move(done));
  connect(opener, &QProcess::finished, opener, [opener, report](int exitCode, QProcess::ExitStatus status) {
    (*report)(status == QProcess::NormalExit && exitCode == 0);
    opener->deleteLater();
  });
  connect(opener, &QProcess::errorOccurred, opener, [opener, report](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    (*report)(false);
    opener->deleteLater();
  });
  opener->start(m_openerProgram, {url.toString()});
#else
  done(QDesktopServices::openUrl(url));
#endif
}

void CStaticLink::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    OnClicked();
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}
