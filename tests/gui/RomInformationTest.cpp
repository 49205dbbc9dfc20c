// The ROM information dialog's tabs, the bank map and its links to the bank list and the file
// list, and the file viewer opened with F3.
#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <filesystem>

#include "GuiTestSupport.h"
#include "qt/Latin1.h"
#include "dialogs/BankMapWidget.h"
#include "dialogs/Statistics.h"
#include "image/DirectoryFormat.h"
#include "document/BankMapColours.h"
#include "view/ViewFileDlg.h"

namespace {
// The label and value texts of a page of read-only fields, in order.
std::vector<std::pair<QString, QString>> PageFields(QWidget* page) {
  std::vector<std::pair<QString, QString>> fields;
  // A page whose layout is not a form gives an empty list, so a caller's size or content check
  // fails instead of the cast result being dereferenced.
  auto* form = qobject_cast<QFormLayout*>(page->layout());
  if (!form) return fields;
  for (int row = 0; row < form->rowCount(); ++row) {
    // The text is read as a Qt property, so the label's exact widget class does not matter. Each
    // row must have both a label item and a field item, since both are dereferenced.
    auto* label = form->itemAt(row, QFormLayout::LabelRole)->widget();
    auto* edit = qobject_cast<QLineEdit*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
    // EXPECT lets the loop go on after a failure, which is why the uses of `edit` below are
    // guarded.
    EXPECT_TRUE(edit && edit->isReadOnly());
    // Drawn as read-only: on the window's colour, not an input's.
    if (edit) {
      EXPECT_EQ(edit->palette().color(QPalette::Base), edit->palette().color(QPalette::Window));
    }
    // A field that is not a line edit still adds an entry, with an empty value, so the later rows
    // keep their positions.
    fields.emplace_back(label->property("text").toString(), edit ? edit->text() : QString());
  }
  return fields;
}

// An editor with the image open, the file list showing it.
void Open(Editor& editor, const TempDir& dir, const ImageBuilder& image) {
  // The image goes into the caller's TempDir, which has to outlive the editor's use of the file.
  // The ASSERT below ends this helper, not the test that called it.
  image.WriteTo(dir.File("a.rom"));
  ASSERT_TRUE(editor.Start({dir.File("a.rom")}));
}

// Started on a relative path, the editor names the image by its full path, as the dialogs do.
TEST(RomInformation, AnImageNamedRelativelyIsShownAndAskedAboutByItsFullPath) {
  TempDir dir;
  Editor editor;
  ImageBuilder().File("MENU    COM", 100).WriteTo(dir.File("base.rom"));
  const std::filesystem::path relative = std::filesystem::relative(dir.File("base.rom"));
  ASSERT_TRUE(relative.is_relative());
  ASSERT_TRUE(editor.Start({relative.string()}));
  const std::string full = std::filesystem::absolute(dir.File("base.rom")).lexically_normal().string();
  CStatistics dialog(&editor.Frame(), editor.Doc());
  EXPECT_EQ(PageFields(dialog.Tabs()->widget(0)).front(), std::make_pair(QString("ROM file:"), FromPath(full)));

  editor.Doc().SetModifiedFlag(true);
  editor.host.Answer(MsgId::SaveChanges, Answer::Cancel);
  editor.Frame().close();
  EXPECT_EQ(editor.host.Texts(), std::vector<std::string>{"Save changes to " + full + "?"});
}

// After a save, "Created:" shows the date the save gave the image, as the file now holds it.
TEST(RomInformation, CreatedShowsTheDateOfTheLastSave) {
  TempDir dir;
  Editor editor;
  Open(editor, dir, ImageBuilder().File("MENU    COM", 100));
  editor.Doc().m_car.headerTime = 1700000000;   // the save's moment, so that it differs from the file's
  editor.Doc().SetModifiedFlag(true);
  editor.Frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor.Frame()));
  editor.View().setFocus();
  QTest::keySequence(&editor.View(), QKeySequence("Ctrl+S"));
  ASSERT_FALSE(editor.Doc().IsModified());

  CKRVImageDoc saved(editor.host);
  ASSERT_EQ(saved.OpenDocumentFile(dir.File("a.rom")), OpenResult::Opened);
  const QString written = FromLatin1(CreatedText(saved.m_car.Header()));
  QString shown;
  editor.View().runModal = [&](QDialog& dialog) {
    for (const auto& [label, value] : PageFields(dynamic_cast<CStatistics&>(dialog).Tabs()->widget(0))) {
      if (label == "Created:") shown = value;
    }
    return int(QDialog::Rejected);
  };
  editor.Frame().OnCommand(cmd::kRomInfo);
  EXPECT_EQ(shown.toStdString(), written.toStdString());
  EXPECT_EQ(written.toStdString(), CreatedText([] {
              CCARFile header;
              StampUtc(header, 1700000000);
              return header;
            }()));
}

TEST(RomInformation, ThreeTabsWithTheTotalsAndOneListItemPerBank) {
  TempDir dir;
  Editor editor;
  Open(editor, dir, ImageBuilder(1, 31).File("MENU    COM", 1000).File("OVER    DAT", 9000, 20).File("LOOSE   DAT", 7, 255));
  CStatistics dialog(&editor.Frame(), editor.Doc());
  QTabWidget* tabs = dialog.Tabs();
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "Summary");
  EXPECT_EQ(tabs->tabText(1), "Statistics");
  EXPECT_EQ(tabs->tabText(2), "Bank usage");
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(PageFields(tabs->widget(0)).size(), 5u);

  const CCAR& car = editor.Doc().m_car;
  const std::vector<std::pair<QString, QString>> totals{
      {"Number of files:", "3"},
      {"Total capacity (bytes):", QString::number(car.TotalCapacity())},
      {"Total bytes free:", QString::number(car.TotalCapacity() - 10007)},
      {"Unallocated bytes:", "7"}};
  EXPECT_EQ(PageFields(tabs->widget(1)), totals);

  QListWidget* list = dialog.BankList();
  ASSERT_EQ(list->count(), 32);
  // The list says what the first number counts.
  EXPECT_EQ(list->item(15)->text(), "Bank F: 7176 of 8176 bytes free");
  EXPECT_EQ(list->item(20)->text(), "Bank 14: over-full by 824 of 8176 bytes");
  EXPECT_EQ(list->item(20)->data(Qt::UserRole).toString(), "Bank 14: -824 of 8176\n");
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::NoSelection);
  EXPECT_TRUE(list->isWrapping());   // multi-column
}

TEST(RomInformation, MapHasACellPerBankWithItsDescriptionAndFollowsTheDialogSize) {
  TempDir dir;
  Editor editor;
  Open(editor, dir, ImageBuilder(1, 31).File("MENU    COM", 1000).File("OVER    DAT", 9000, 20));
  CStatistics dialog(&editor.Frame(), editor.Doc());
  dialog.Tabs()->setCurrentIndex(2);
  dialog.resize(600, 500);
  dialog.show();
  QCoreApplication::processEvents();

  CBankMapWidget* map = dialog.BankMap();
  ASSERT_EQ(map->Banks().size(), 32u);
  EXPECT_EQ(map->Columns(), 16);
  for (int bank = 0; bank < 32; ++bank) EXPECT_EQ(map->BankAt(map->CellRect(bank).center()), bank);
  EXPECT_EQ(map->CellRect(17).top(), map->CellRect(1).bottom() + 1);   // bank 11 starts the second row
  EXPECT_TRUE(map->Banks()[20].Overfull());

  // The cells as drawn, sampled at the ends of their middle row: the used part in the role's
  // colour from the left, the free part after it, an over-full bank all red.
  const QImage picture = map->grab().toImage();
  auto colourAt = [&](int bank, bool left) {
    const QRect cell = map->CellRect(bank).adjusted(2, 2, -2, -2);
    const QColor colour = picture.pixelColor(left ? cell.left() : cell.right(), cell.center().y());
    return MapColour{static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
                     static_cast<std::uint8_t>(colour.blue())};
  };
  struct Sample {
    int bank;
    MapColour left, right;
  };
  // The directory's few entries take a sliver; the rest is no room for files, and does not
  // look like it.
  const Sample samples[] = {{0, kKernelColour, kFreeColour},   {1, kKernelColour, kKernelColour},
                            {2, UnusedColour(BankRole::Directory), UnusedColour(BankRole::Directory)},
                            {15, kUserColour, kFreeColour},    {16, kFreeColour, kFreeColour},
                            {20, kOverfullColour, kOverfullColour}};
  for (const Sample& sample : samples) {
    for (const bool left : {true, false}) {
      const MapColour colour = colourAt(sample.bank, left);
      const MapColour expected = left ? sample.left : sample.right;
      EXPECT_TRUE(colour.red == expected.red && colour.green == expected.green && colour.blue == expected.blue)
          << "bank " << sample.bank << (left ? " left" : " right");
    }
  }

  // Hovering shows the bank's numbers and files.
  QHelpEvent hover(QEvent::ToolTip, map->CellRect(20).center(), map->mapToGlobal(map->CellRect(20).center()));
  QCoreApplication::sendEvent(map, &hover);
  EXPECT_EQ(QToolTip::text().toStdString(), BankDescription(map->Banks()[20]));
  EXPECT_NE(QToolTip::text().indexOf("OVER    DAT"), -1);
  QToolTip::hideText();

  const int width = map->CellRect(0).width();
  dialog.resize(900, 700);
  QCoreApplication::processEvents();
  EXPECT_GT(map->CellRect(0).width(), width);
  dialog.hide();
}

// Made as small as it goes, the dialog keeps whole rows of 16 banks whose labels fit their
// cells, and the map scrolls down; the bank list scrolls to its last column whole.
TEST(RomInformation, AtItsSmallestTheMapKeepsRowsOf16AndTheListItsLastColumn) {
  TempDir dir;
  Editor editor;
  Open(editor, dir, ImageBuilder(1, 254).File("MENU    COM", 1000));
  CStatistics dialog(&editor.Frame(), editor.Doc());
  dialog.Tabs()->setCurrentIndex(2);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.resize(dialog.minimumSizeHint());
  QCoreApplication::processEvents();

  QListWidget* list = dialog.BankList();
  list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
  QCoreApplication::processEvents();
  const QFontMetrics listMetrics(list->font());
  const QRect last = list->visualItemRect(list->item(254));
  EXPECT_LE(last.left() + listMetrics.horizontalAdvance(list->item(254)->text()), list->viewport()->width());

  CBankMapWidget* map = dialog.BankMap();
  ASSERT_EQ(map->Columns(), 16);
  const QFontMetrics metrics(map->font());
  for (int bank = 0; bank < 255; ++bank) {
    const QRect cell = map->CellRect(bank);
    EXPECT_EQ(cell.left(), map->CellRect(bank % 16).left()) << bank;
    EXPECT_GE(cell.width(), metrics.horizontalAdvance(QString::number(bank, 16).toUpper())) << bank;
    EXPECT_GE(cell.height(), metrics.height()) << bank;
  }
  // The whole width of the map is in view; the rows below scroll.
  EXPECT_EQ(map->visibleRegion().boundingRect().width(), map->width());

  dialog.hide();
}

TEST(RomInformation, ClickOnTheMapScrollsTheListToThatBankWithoutSelecting) {
  TempDir dir;
  Editor editor;
  // 255 banks in a dialog this small make the bank list longer than its viewport, which the
  // scrolling checks depend on.
  Open(editor, dir, ImageBuilder(1, 254).File("MENU    COM", 1000));
  CStatistics dialog(&editor.Frame(), editor.Doc());
  dialog.Tabs()->setCurrentIndex(2);
  dialog.resize(520, 480);
  dialog.show();
  QCoreApplication::processEvents();

  QListWidget* list = dialog.BankList();
  ASSERT_EQ(list->count(), 255);
  CBankMapWidget* map = dialog.BankMap();
  // A bank counts as visible when its whole item lies inside the viewport; a partly cut item does
  // not.
  auto visible = [&](int bank) { return list->viewport()->rect().contains(list->visualItemRect(list->item(bank))); };
  // Bank F0 must start out of sight, otherwise the check after the click would pass without any
  // scrolling.
  ASSERT_FALSE(visible(0xF0));
  QTest::mouseClick(map, Qt::LeftButton, {}, map->CellRect(0xF0).center());
  EXPECT_TRUE(visible(0xF0));
  // A low bank after a high one checks that the list also goes back towards its start.
  QTest::mouseClick(map, Qt::LeftButton, {}, map->CellRect(3).center());
  EXPECT_TRUE(visible(3));
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_TRUE(dialog.isVisible());   // a single click leaves the dialog open
  dialog.hide();
}

TEST(RomInformation, DoubleClickOnACellClosesTheDialogAndSelectsThatBanksFiles) {
  TempDir dir;
  Editor editor;
  Open(editor, dir,
       ImageBuilder(1, 31).File("MENU    COM", 100).File("A       DAT", 100, 16).File("B       DAT", 100, 17)
           .File("C       DAT", 100, 16));
  CKRVImageView& view = editor.View();
  int runs = 0;
  // runModal stands in for the modal loop: the command hands its dialog to this function, which
  // shows it, clicks in it and returns the dialog's own result as the modal run would.
  view.runModal = [&](QDialog& dialog) {
    ++runs;
    // The cast to a reference throws if the command opens a different kind of dialog.
    auto& information = dynamic_cast<CStatistics&>(dialog);
    information.resize(520, 420);
    information.Tabs()->setCurrentIndex(2);
    information.show();
    CBankMapWidget* map = information.BankMap();
    // Bank 16 holds A and C, while B is in 17 and MENU in 15, so the selection expected afterwards
    // skips a file that lies between two chosen ones.
    QTest::mouseDClick(map, Qt::LeftButton, {}, map->CellRect(16).center());
    EXPECT_FALSE(information.isVisible());
    // The double click has already closed the dialog, and its result code is passed on to the
    // command that is still waiting for it.
    return information.result();
  };
  editor.Frame().OnCommand(cmd::kRomInfo);
  EXPECT_EQ(runs, 1);
  std::vector<std::string> selected;
  for (const CCARFile* file : view.SelectedFiles()) selected.push_back(file->name);
  EXPECT_EQ(selected, (std::vector<std::string>{"A       DAT", "C       DAT"}));

  // OK closes it with nothing chosen: the selection stays.
  view.runModal = [](QDialog&) { return static_cast<int>(QDialog::Accepted); };
  editor.Frame().OnCommand(cmd::kRomInfo);
  EXPECT_EQ(view.SelectedFiles().size(), 2u);
}

// The viewer opens with the focus on its text, so that the paging keys scroll it at once.
TEST(FileViewer, PageDownScrollsTheTextAsSoonAsTheViewerOpens) {
  TempDir dir;
  Editor editor;
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "LINE " + std::to_string(i) + "\x9B";
  Open(editor, dir, ImageBuilder().File(TestFile{"LONG    TXT", {lines.begin(), lines.end()}, 15}));
  editor.Frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor.Frame()));
  // The viewer runs as F3 runs it; a timer plays the user while it is open.
  int scrolled = -1;
  QWidget* focused = nullptr;
  QPlainTextEdit* edit = nullptr;
  int ticks = 0;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* viewer = qobject_cast<CViewFileDlg*>(QApplication::activeModalWidget());
    if (!viewer) return;
    if (!viewer->isActiveWindow() && ++ticks < 250) return;   // at most 5 s, then as it is
    user.stop();
    focused = QApplication::focusWidget();
    edit = viewer->Edit();
    QTest::keyClick(focused, Qt::Key_PageDown);
    scrolled = edit->verticalScrollBar()->value();
    viewer->accept();
  });
  user.start(20);
  editor.View().setFocus();
  QTest::keyClick(&editor.View(), Qt::Key_F3);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(focused, edit);
  EXPECT_GT(scrolled, 0);
}

TEST(FileViewer, F3OpensTheSelectedFileInTheViewChosenForIt) {
  TempDir dir;
  Editor editor;
  TestFile binary;
  binary.name = "CODE    BIN";
  binary.data = {0x00, 0x01, 0x02, 'A', 'B', 0xFF, 0x9B, 0x7F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
  Open(editor, dir, ImageBuilder().File("MENU    COM", 10).File(binary));
  CKRVImageView& view = editor.View();
  view.SelectOnly(editor.Doc().m_car.FindFile("CODE    BIN"));
  EXPECT_TRUE(editor.Frame().IsCommandEnabled(cmd::kViewFile));

  QString title, hexText;
  FileView shown = FileView::Text;
  QString textAfterSwitch;
  view.runModal = [&](QDialog& dialog) {
    auto& viewer = dynamic_cast<CViewFileDlg&>(dialog);
    title = viewer.windowTitle();
    shown = viewer.CurrentView();
    hexText = viewer.Edit()->toPlainText();
    EXPECT_TRUE(viewer.Edit()->isReadOnly());
    EXPECT_TRUE(viewer.HexButton()->isChecked());
    viewer.TextButton()->click();
    textAfterSwitch = viewer.Edit()->toPlainText();
    return static_cast<int>(QDialog::Accepted);
  };
  QAction* f3 = nullptr;
  for (QAction* action : editor.Frame().actions()) {
    if (action->shortcut() == QKeySequence(Qt::Key_F3)) f3 = action;
  }
  ASSERT_NE(f3, nullptr);
  f3->trigger();
  EXPECT_EQ(title, "View file - CODE    BIN");
  EXPECT_EQ(shown, FileView::Hex);
  EXPECT_EQ(hexText,
            "0000  00 01 02 41 42 FF 9B 7F  10 11 12 13 14 15 16 17  ...AB...........\n"
            "0010  18" + QString(48, u' ') + ".");
  EXPECT_TRUE(textAfterSwitch.startsWith(QString(QChar(u'\u2400')) + QChar(1) + QChar(2) + "AB" + QChar(0xFF) + "\n"));

  // CONFIG  SYS opens as text, its 0x9B line ends as lines.
  view.DeselectAll();
  EXPECT_FALSE(editor.Frame().IsCommandEnabled(cmd::kViewFile));
  auto added = std::make_unique<CCARFile>();
  added->name = kConfigSysName;
  added->bank = 15;
  added->data = {'D', 'E', 'V', 'I', 'C', 'E', 0x9B, 'X', 0x9B};
  added->size = static_cast<std::uint32_t>(added->data.size());
  const CCARFile& config = editor.Doc().m_car.AppendFile(std::move(added));
  CViewFileDlg viewer(&editor.Frame(), config);
  EXPECT_EQ(viewer.CurrentView(), FileView::Text);
  EXPECT_EQ(viewer.Edit()->toPlainText(), "DEVICE\nX\n");
  EXPECT_TRUE(viewer.OkButton()->isDefault());
}
}  // namespace
