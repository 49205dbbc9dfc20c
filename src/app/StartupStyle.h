#pragma once
// The application's style: the style Qt would use (the platform's, or the one -style names),
// with the extension buttons' arrows of the menu bar and toolbars read when they are first
// drawn. Qt reads them when the menu bar and each toolbar are built, and reading an image file
// without naming its format loads every image format plugin to ask whether it claims the file:
// a tenth of the editor's start-up, for buttons that show only when a bar is too narrow.
#include <QProxyStyle>

class StartupStyle : public QProxyStyle {
 public:
  // Takes `base` over, as QProxyStyle does.
  explicit StartupStyle(QStyle* base);

  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};
