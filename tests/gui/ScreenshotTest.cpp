// Renders the main window with the demo image to a PNG in the build folder, for anyone to look
// at (build/screenshots/main-window.png).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include "GuiTestSupport.h"
#include "app/AboutDlg.h"
#include "dialogs/StatisticsDlg.h"

namespace {
TEST(Screenshot, MainWindowWithTheDemoImage) {
  Editor editor;
  ASSERT_TRUE(editor.Start({KRV_DEMO_IMAGE_PATH}));
  ASSERT_GT(editor.View().RowCount(), 0);
  editor.Frame().resize(560, 360);
  QCoreApplication::processEvents();
  const QPixmap picture = editor.Frame().grab();
  ASSERT_FALSE(picture.isNull());
  const QString path = KRV_SCREENSHOT_PATH;
  QDir().mkpath(QFileInfo(path).absolutePath());
  ASSERT_TRUE(picture.save(path, "PNG"));
  const QImage saved(path);
  EXPECT_EQ(saved.size(), picture.size());
}
}  // namespace

namespace {
void SavePicture(QWidget& widget, const QString& name) {
  widget.adjustSize();
  widget.show();
  QCoreApplication::processEvents();
  const QString path = QFileInfo(KRV_SCREENSHOT_PATH).absolutePath() + "/" + name;
  QDir().mkpath(QFileInfo(path).absolutePath());
  EXPECT_TRUE(widget.grab().save(path, "PNG")) << path.toStdString();
  widget.hide();
}

TEST(Screenshot, AboutBoxAndRomInformation) {
  Editor editor;
  ASSERT_TRUE(editor.Start({KRV_DEMO_IMAGE_PATH}));
  CAboutDlg about(&editor.Frame());
  SavePicture(about, "about-box.png");
  std::unique_ptr<QDialog> information(CreateStatisticsDialog(&editor.Frame(), editor.Doc()));
  SavePicture(*information, "rom-information.png");
}
}  // namespace
