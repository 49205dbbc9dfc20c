// Renders the main window with the demo image, and the dialogs a user meets, to PNG files in the
// build folder for anyone to look at (build/screenshots/).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QPainter>
#include <QPlainTextEdit>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFileDialog>
#include <QTest>

#include "GuiTestSupport.h"
#include "app/AboutDlg.h"
#include "dialogs/Statistics.h"
#include "document/FileCommands.h"
#include "view/FileOptions.h"
#include "view/TextEditor.h"
#include "view/ViewFileDlg.h"
#include "image/Format.h"
#include "platform/Host.h"
#include "qt/QtHost.h"

namespace {
// Shows the widget as it stands, saves its picture under `name` and hides it again.
void SavePicture(QWidget& widget, const QString& name) {
  // The ASSERT checks below return from this helper only, so a failed picture marks the test
  // failed while the caller still goes on to its next one.
  widget.show();
  // Pending layout and paint events are handled here, so the grab sees the widget at its final
  // size.
  QCoreApplication::processEvents();
  const QString path = QFileInfo(KRV_SCREENSHOT_PATH).absolutePath() + "/" + name;
  // QPixmap::save does not create folders, so the folder has to exist first.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  const QPixmap picture = widget.grab();
  ASSERT_FALSE(picture.isNull()) << path.toStdString();
  EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
  // Reading the file back shows that it decodes as an image with the grabbed dimensions.
  EXPECT_EQ(QImage(path).size(), picture.size()) << path.toStdString();
  widget.hide();
}

TEST(Screenshot, MainWindowWithTheDemoImage) {
  Editor editor;
  ASSERT_TRUE(editor.Start({KRV_DEMO_IMAGE_PATH}));
  // An empty list would still give a valid picture, so the rows are checked first.
  ASSERT_GT(editor.View().RowCount(), 0);
  editor.Frame().resize(560, 360);
  SavePicture(editor.Frame(), QFileInfo(KRV_SCREENSHOT_PATH).fileName());
}

TEST(Screenshot, AboutBoxAndRomInformation) {
  Editor editor;
  ASSERT_TRUE(editor.Start({KRV_DEMO_IMAGE_PATH}));
  CAboutDlg about(&editor.Frame());
  SavePicture(about, "about-box.png");
  // The caller owns the dialog; declared after the editor, it is destroyed before the frame that
  // is its parent.
  std::unique_ptr<QDialog> information(CreateStatisticsDialog(&editor.Frame(), editor.Doc()));
  information->adjustSize();
  SavePicture(*information, "rom-information.png");
}

TEST(Screenshot, StatisticsAndBankUsagePages) {
  Editor editor;
  ASSERT_TRUE(editor.Start({KRV_DEMO_IMAGE_PATH}));
  CStatistics information(&editor.Frame(), editor.Doc());
  information.Tabs()->setCurrentIndex(1);
  information.adjustSize();
  SavePicture(information, "rom-statistics.png");
  information.Tabs()->setCurrentIndex(2);
  information.resize(620, 460);
  SavePicture(information, "rom-bank-usage.png");
}

TEST(Screenshot, BankUsageOfACrowdedImage) {
  // 255 banks: files of every size up to an over-full bank, some banks left empty.
  TempDir dir;
  ImageBuilder image(1, 254);
  image.Marker3(6000).File("MENU    COM", 2000).File("DOS     SYS", 3000, 0).File("KERNEL  EXT", 1500, 3);
  for (int bank = 4; bank <= 254; ++bank) {
    // Banks 7, 14 and so on up to 252 get no file here.
    if (bank % 7 == 0) continue;
    // The unsigned product wraps at 32 bits, which scatters the sizes yet gives the same picture
    // on each run. Sizes run from 50 to 8149, so one such file fits a bank of 8176 bytes. Bank 4
    // wraps to 2027808452, leaves 5852 after the modulo and gets 5902 bytes.
    const std::uint32_t size = static_cast<std::uint32_t>((bank * 2654435761u) % 8100) + 50;
    image.File(Format("F%02X     DAT", bank), size, static_cast<std::uint8_t>(bank));
  }
  // Both banks already hold a file from the loop, so these push them over: bank 200 to 7942 + 8000
  // = 15942 bytes, bank 100 to 3494 + 8176 = 11670.
  image.File("OVER    DAT", 8000, 200).File("FULL    DAT", 8176, 100);
  image.WriteTo(dir.File("crowded.rom"));
  Editor editor;
  ASSERT_TRUE(editor.Start({dir.File("crowded.rom")}));
  CStatistics information(&editor.Frame(), editor.Doc());
  information.Tabs()->setCurrentIndex(2);
  information.resize(640, 680);
  SavePicture(information, "rom-bank-usage-crowded.png");
}

TEST(Screenshot, FileViewerInTextAndHex) {
  Editor editor;
  ASSERT_TRUE(editor.Start({KRV_DEMO_IMAGE_PATH}));
  const CCAR& car = editor.Doc().m_car;
  CViewFileDlg text(&editor.Frame(), *car.FindFile(kConfigSysName));
  SavePicture(text, "file-viewer-text.png");
  const CCARFile* menu = car.FindFile(kMenuComName);
  ASSERT_NE(menu, nullptr);
  CViewFileDlg hex(&editor.Frame(), *menu);
  // Asked for explicitly, so the picture does not depend on the view the viewer picks from the
  // file's content.
  hex.ShowView(FileView::Hex);
  SavePicture(hex, "file-viewer-hex.png");
}

TEST(Screenshot, FilePropertiesAndTextEditor) {
  Editor editor;
  ASSERT_TRUE(editor.Start({KRV_DEMO_IMAGE_PATH}));
  CCAR& car = editor.Doc().m_car;
  const CCARFile* config = car.FindFile(kConfigSysName);
  ASSERT_NE(config, nullptr);
  CFileOptions properties(&editor.Frame(), car, *config, editor.host);
  SavePicture(properties, "file-properties.png");

  TextEditor text(&editor.Frame(), TextForEditing(*config), config->name);
  text.show();
  for (const QChar c : QString("REM")) {
    // The typed character travels in the event's text, so key code 0 is enough, and sending
    // straight to the edit needs no keyboard focus.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(text.Edit(), &press);
  }
  SavePicture(text, "text-editor.png");
}
TEST(Screenshot, OpenDialogAndDatePicker) {
  Editor editor;
  ASSERT_TRUE(editor.Start({KRV_DEMO_IMAGE_PATH}));
  // Qt's own file dialog, as a desktop without a native one shows it, on the demo image's folder.
  QFileDialog open(&editor.Frame(), "Open");
  // A native dialog is not drawn by Qt, so grab() could not picture it.
  open.setOption(QFileDialog::DontUseNativeDialog, true);
  open.setViewMode(QFileDialog::Detail);
  // Leaves out the bracketed any-case pattern that NameFilters appends to each label.
  open.setOption(QFileDialog::HideNameFilterDetails, true);
  open.setNameFilters(QtHost::NameFilters(ImageFileFilters()));
  open.setDirectory(QFileInfo(KRV_DEMO_IMAGE_PATH).absolutePath());
  QtHost::SizeFileDialog(open);
  open.show();
  // The wait runs the event loop; the single processEvents in SavePicture could come before the
  // rows arrive.
  QTest::qWait(300);   // the folder is listed in the background
  SavePicture(open, "open-dialog.png");

  // The file properties with their calendar dropped down under the picker's right edge.
  CCAR& car = editor.Doc().m_car;
  CFileOptions properties(&editor.Frame(), car, *car.FindFile(kConfigSysName), editor.host);
  properties.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&properties));
  QDateEdit* picker = properties.DateEdit();
  // Four pixels in from the right edge, halfway down, lands on the drop-down arrow.
  QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(picker->width() - 4, picker->height() / 2));
  QWidget* calendar = picker->calendarWidget()->window();
  ASSERT_TRUE(calendar->isVisible());
  // The two windows in one picture, where the screen shows them.
  const QRect both = properties.frameGeometry().united(calendar->geometry());
  // The union includes the dialog's window frame, which grab() does not draw, so that strip stays
  // white.
  QPixmap picture(both.size());
  picture.fill(Qt::white);
  QPainter painter(&picture);
  // Screen positions become picture positions by subtracting the union's corner: with the union at
  // (100, 80) and the dialog's contents at (104, 110), they are drawn at (4, 30).
  painter.drawPixmap(properties.geometry().topLeft() - both.topLeft(), properties.grab());
  painter.drawPixmap(calendar->geometry().topLeft() - both.topLeft(), calendar->grab());
  // Painting must end before the pixmap is saved, as the painter itself lives until the end of the
  // test.
  painter.end();
  const QString path = QFileInfo(KRV_SCREENSHOT_PATH).absolutePath() + "/file-properties-calendar.png";
  EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
  calendar->hide();
}
}  // namespace
