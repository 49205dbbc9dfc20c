#pragma once
// A static text that looks and acts like a web link: blue and underlined, a hand cursor, and a
// click that opens its target (or its own text) with the desktop's handler. A click the handler
// reports as done turns it purple; a failed one beeps and leaves it blue.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <functional>

inline const QColor kLinkUnvisited(0, 0, 255);
inline const QColor kLinkVisited(128, 0, 128);

class CStaticLink : public QLabel {
  Q_OBJECT

 public:
  CStaticLink(const QString& text, QWidget* parent, const QString& target = {}, bool autoDelete = false);

  QString m_strTarget;      // what a click opens; empty: the control's own text
  QColor m_crText = kLinkUnvisited;
  QFont m_fontUnderline;
  // Qt deletes a child widget with its parent; a link made on its own deletes itself when closed.
  bool m_bAutoDelete = false;

  // Opens a target and calls `done` with whether that worked, at once or once the handler has
  // finished. The desktop's URL handler unless replaced (tests).
  using Opener = std::function<void(const QString& target, std::function<void(bool opened)> done)>;
  Opener m_open;
  // The program the desktop's handler runs on X11 and Wayland desktops; replaceable for tests.
  QString m_openerProgram = QStringLiteral("xdg-open");

  // What a left click does.
  void OnClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void ApplyLook();
  void OnOpened(bool opened);
  void OpenWithDesktop(const QString& target, std::function<void(bool)> done);
};

class CHelpStaticLink : public CStaticLink {
  Q_OBJECT

 public:
  using CStaticLink::CStaticLink;
};
