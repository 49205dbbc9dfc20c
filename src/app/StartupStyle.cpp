#include "app/StartupStyle.h"

#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>
#include <optional>

namespace {
// An icon the base style makes when something first asks for its pictures or sizes; from then
// on it is that icon.
class DeferredStyleIconEngine : public QIconEngine {
 public:
  DeferredStyleIconEngine(const QStyle* style, QStyle::StandardPixmap which, const QStyleOption* option,
                          const QWidget* widget)
      : m_style(style), m_which(which), m_widget(const_cast<QWidget*>(widget)) {
    // The arrows follow the layout direction of the option; its other parts (a toolbar's
    // own fields, the object it was made for) are not kept, since they would not outlive it.
    if (option) {
      m_option.emplace(*option);
      m_option->type = QStyleOption::SO_Default;
      m_option->version = QStyleOption::Version;
      m_option->styleObject = nullptr;
    }
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Made().pixmap(size, 1.0, mode, state);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Made().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Made().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Made().availableSizes(mode, state);
  }
  bool isNull() override { return Made().isNull(); }
  QIconEngine* clone() const override { return new DeferredStyleIconEngine(*this); }

 private:
  const QIcon& Made() {
    if (!m_made) {
      m_icon = m_style ? m_style->standardIcon(m_which, m_option ? &*m_option : nullptr, m_widget) : QIcon();
      m_made = true;
    }
    return m_icon;
  }

  QPointer<const QStyle> m_style;
  QStyle::StandardPixmap m_which;
  QPointer<QWidget> m_widget;
  std::optional<QStyleOption> m_option;
  bool m_made = false;
  QIcon m_icon;
};
}  // namespace

StartupStyle::StartupStyle(QStyle* base) : QProxyStyle(base) {}

QIcon StartupStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                 const QWidget* widget) const {
  if (standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton) {
    return QIcon(new DeferredStyleIconEngine(baseStyle(), standardIcon, option, widget));
  }
  return QProxyStyle::standardIcon(standardIcon, option, widget);
}
