// The application's style reads the bars' extension arrows late, and they come out as the style
// underneath draws them: both arrows, both layout directions, every mode, several sizes.
#include <gtest/gtest.h>

#include <QStyleFactory>
#include <QStyleOption>
#include <memory>

#include "GuiTestSupport.h"
#include "app/StartupStyle.h"

namespace {
// A fixed pixel ratio of 1.0 and one common image format make the comparison depend on the pixels
// alone, not on the screen or on how an icon stores its picture.
QImage Picture(const QIcon& icon, int size, QIcon::Mode mode) {
  return icon.pixmap(QSize(size, size), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(StartupStyle, ExtensionArrowsAndOtherIconsAreThoseOfTheStyleUnderneath) {
  EnsureApplication();
  const std::unique_ptr<QStyle> plain(QStyleFactory::create("Fusion"));
  // Wraps a second Fusion instance, so nothing is shared with the plain style that supplies the
  // expected icons.
  const StartupStyle style(QStyleFactory::create("Fusion"));
  QStyleOption leftToRight, rightToLeft;
  rightToLeft.direction = Qt::RightToLeft;
  // standardIcon may be called without an option, so a null pointer is tried along with both
  // directions.
  const QStyleOption* options[] = {nullptr, &leftToRight, &rightToLeft};
  for (const auto which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
                           QStyle::SP_DialogOkButton, QStyle::SP_FileIcon}) {
    for (const QStyleOption* option : options) {
      const QIcon expected = plain->standardIcon(which, option);
      const QIcon late = style.standardIcon(which, option);
      // Two null icons would give equal empty pictures and pass every comparison below.
      ASSERT_FALSE(late.isNull()) << which;
      for (const int size : {8, 16, 32}) {
        for (const auto mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
          EXPECT_EQ(Picture(late, size, mode), Picture(expected, size, mode)) << which << " " << size << " " << mode;
        }
        // The size an icon reports is used for layout, so it has to match as well as the drawn
        // pixels.
        EXPECT_EQ(late.actualSize(QSize(size, size)), expected.actualSize(QSize(size, size))) << which;
      }
    }
  }
}
}  // namespace
