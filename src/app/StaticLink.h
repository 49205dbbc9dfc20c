#pragma once
// A static text that looks and acts like a web link: blue and underlined, a hand cursor, and a
// click that opens its target (or its own text) with the desktop's handler. A successful click
// turns it purple; a failed one beeps.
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

  // Opens a target; true on success. The desktop's URL handler unless replaced (tests).
  std::function<bool(const QString& target)> m_open;

  // What a left click does.
  void OnClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void ApplyLook();
};

class CHelpStaticLink : public CStaticLink {
  Q_OBJECT

 public:
  using CStaticLink::CStaticLink;
};
