// The window icon is the icon files that are installed for the desktop, at each of their sizes.
#include <gtest/gtest.h>

#include <QImage>

#include "GuiTestSupport.h"
#include "app/Icons.h"

namespace {
TEST(ApplicationIcon, IsTheInstalledIconFilesAtEachSize) {
  EnsureApplication();
  const QIcon icon = ApplicationIcon();
  for (const int size : {16, 24, 32, 48, 256}) {
    SCOPED_TRACE(size);
    const QImage file(QStringLiteral(KRV_ICON_FOLDER "/krvimage-%1.png").arg(size));
    ASSERT_FALSE(file.isNull());
    const QImage shown = icon.pixmap(QSize(size, size), 1.0).toImage();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied), file.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // Disabled and selected, it is drawn as Qt draws any icon of that file in those modes.
    const QIcon plain(QStringLiteral(KRV_ICON_FOLDER "/krvimage-%1.png").arg(size));
    for (const auto mode : {QIcon::Disabled, QIcon::Selected}) {
      EXPECT_EQ(icon.pixmap(QSize(size, size), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                plain.pixmap(QSize(size, size), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied))
          << mode;
    }
  }
  // The main window shows the same icon.
  Editor editor;
  ASSERT_TRUE(editor.Start());
  EXPECT_EQ(editor.Frame().windowIcon().pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
            QImage(KRV_ICON_FOLDER "/krvimage-16.png").convertToFormat(QImage::Format_ARGB32_Premultiplied));
}
}  // namespace
