// The file list: which files get a row, the texts of the six columns, the status text, the
// selection across rebuilds and the display-only column sort.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QFontDatabase>
#include <QHeaderView>
#include <QTest>

#include "GuiTestSupport.h"

namespace {
class FileList : public testing::Test {
 protected:
  void SetUp() override { EnsureApplication(); }

  // Starts the editor on an image built by `builder`.
  CKRVImageView& Open(const ImageBuilder& builder) {
    builder.WriteTo(m_dir.File("image.rom"));
    EXPECT_TRUE(m_editor.Start({m_dir.File("image.rom")}));
    return m_editor.View();
  }

  std::vector<std::string> Column(int column) const {
    std::vector<std::string> texts;
    for (int row = 0; row < m_editor.View().RowCount(); ++row) {
      texts.push_back(m_editor.View().CellText(row, column).toStdString());
    }
    return texts;
  }

  TempDir m_dir;
  Editor m_editor;
};

TestFile Entry(const std::string& name, std::uint32_t size, std::uint8_t bank, std::uint8_t status,
               std::array<std::uint8_t, 3> date, std::array<std::uint8_t, 3> time) {
  TestFile file;
  file.name = name;
  file.data.assign(size, 0x41);
  file.bank = bank;
  file.status = status;
  file.date = date;
  file.time = time;
  return file;
}

TEST_F(FileList, ColumnsHaveTheirTitlesAndWidths) {
  CKRVImageView& view = Open(ImageBuilder());
  const std::vector<std::pair<std::string, int>> columns{{"File name", 120}, {"Length", 60}, {"Date", 80},
                                                         {"Time", 80},       {"Bank", 50},   {"Status", 60}};
  ASSERT_EQ(view.model()->columnCount(), 6);
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(view.model()->headerData(c, Qt::Horizontal).toString().toStdString(), columns[c].first);
    EXPECT_EQ(view.columnWidth(c), columns[c].second);
  }
  EXPECT_EQ(view.fontMetrics().horizontalAdvance("iiii"), view.fontMetrics().horizontalAdvance("MMMM"));
  // Rows are as high as the fixed-pitch font needs, not the font the list was made with.
  EXPECT_EQ(view.verticalHeader()->defaultSectionSize(), view.fontMetrics().height() + 4);
  EXPECT_FALSE(view.m_bHighlightToEdge);
  EXPECT_EQ(view.selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(FileList, RowsShowUserBankFilesInListOrderWithTheirTexts) {
  CKRVImageView& view = Open(ImageBuilder(2, 31)
                                 .File(Entry("MENU    COM", 300, 15, 0x81, {5, 9, 10}, {7, 8, 9}))
                                 .File(Entry("KERNEL  SYS", 100, 3, 0x08, {1, 1, 20}, {12, 0, 0}))
                                 .File(Entry("AB      X  ", 20, 16, 0x08, {25, 12, 99}, {23, 59, 58}))
                                 .File(Entry("ZED&ONE COM", 5, 15, 0x00, {1, 2, 3}, {0, 0, 0})));
  ASSERT_EQ(view.RowCount(), 3);   // the bank-3 file is not listed
  EXPECT_EQ(Column(0), (std::vector<std::string>{"MENU     COM", "AB       X  ", "ZED&ONE  COM"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"300", "20", "5"}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{" 5-09-10", "25-12-99", " 1-02-03"}));
  EXPECT_EQ(Column(3), (std::vector<std::string>{"07:08:09", "23:59:58", "00:00:00"}));
  EXPECT_EQ(Column(4), (std::vector<std::string>{"User", "User", "User"}));
  EXPECT_EQ(Column(5), (std::vector<std::string>{"po", " ", ""}));
  // Rows refer to their files.
  EXPECT_EQ(view.FileAt(1), m_editor.Doc().m_car.FindFile("AB      X  "));
}

TEST_F(FileList, UnplacedFileShowsBankNone) {
  CKRVImageView& view = Open(ImageBuilder().File(Entry("LOST    DAT", 10, kNoBank, 0x08, {1, 1, 20}, {1, 1, 1})));
  ASSERT_EQ(view.RowCount(), 1);
  EXPECT_EQ(view.CellText(0, 4), "None");
}

TEST_F(FileList, TypeZeroImageListsNothingAndHasNoFreeBytes) {
  CKRVImageView& view = Open(ImageBuilder(0).File("MENU    COM", 100, 4).File("CONFIG  SYS", 10, 15));
  EXPECT_EQ(view.RowCount(), 0);
  EXPECT_EQ(m_editor.Frame().m_strStatus, "0 bytes available");
}

TEST_F(FileList, OverFullBankAddsNothingToTheFreeBytes) {
  // Bank 15 over-full, bank 16 holds 1000 bytes: only bank 16's free bytes count.
  Open(ImageBuilder(2, 16).File("BIG     DAT", 6000, 15).File("HUGE    DAT", 6000, 15).File("SMALL   DAT", 1000, 16));
  EXPECT_EQ(m_editor.Frame().m_strStatus, "7176 bytes available");
}

TEST_F(FileList, SelectionFollowsRowIndexAcrossRebuilds) {
  CKRVImageView& view =
      Open(ImageBuilder().File("A       COM", 10).File("B       COM", 10).File("C       COM", 10));
  // After the open the first row is selected and focused.
  EXPECT_EQ(view.SelectedRows(), (std::vector<int>{0}));
  EXPECT_EQ(view.currentIndex().row(), 0);

  CCAR& car = m_editor.Doc().m_car;
  // Remove the middle file while its row is selected: the row that moves up is selected.
  view.SelectOnly(car.FindFile("B       COM"));
  car.RemoveFile(car.FindFile("B       COM"));
  view.OnUpdate(nullptr);
  EXPECT_EQ(view.SelectedFiles(), (std::vector<const CCARFile*>{car.FindFile("C       COM")}));

  // Remove the last file while its row is selected: nothing is selected.
  car.RemoveFile(car.FindFile("C       COM"));
  view.OnUpdate(nullptr);
  EXPECT_TRUE(view.SelectedRows().empty());

  // With nothing selected, a rebuild selects the first row again.
  view.OnUpdate(nullptr);
  EXPECT_EQ(view.SelectedRows(), (std::vector<int>{0}));
}

TEST_F(FileList, ReopeningSelectsTheFirstRow) {
  CKRVImageView& view =
      Open(ImageBuilder().File("A       COM", 10).File("B       COM", 10).File("C       COM", 10));
  view.SelectOnly(view.FileAt(2));
  ASSERT_EQ(m_editor.app->OpenDocumentFile(m_dir.File("image.rom")), OpenResult::Opened);
  EXPECT_EQ(view.SelectedRows(), (std::vector<int>{0}));
}

TEST_F(FileList, ColumnSortIsForDisplayOnly) {
  CKRVImageView& view = Open(ImageBuilder(2, 16)
                                 .File(Entry("MID     COM", 200, 16, 0x10, {1, 1, 20}, {10, 0, 0}))
                                 .File(Entry("BIG     COM", 900, 15, 0x01, {5, 9, 10}, {9, 30, 0}))
                                 .File(Entry("ALPHA   COM", 50, kNoBank, 0x80, {31, 12, 21}, {9, 29, 59})));
  const std::vector<std::string> listOrder{"MID      COM", "BIG      COM", "ALPHA    COM"};
  ASSERT_EQ(Column(0), listOrder);
  struct Sort {
    int column;
    std::vector<std::string> names;
  };
  const std::vector<Sort> sorts{
      {0, {"ALPHA    COM", "BIG      COM", "MID      COM"}},   // by name
      {1, {"BIG      COM", "MID      COM", "ALPHA    COM"}},   // largest first
      {2, {"ALPHA    COM", "MID      COM", "BIG      COM"}},   // newest first
      {3, {"ALPHA    COM", "BIG      COM", "MID      COM"}},   // earliest first
      {4, {"BIG      COM", "MID      COM", "ALPHA    COM"}},   // by bank, unplaced last
      {5, {"BIG      COM", "MID      COM", "ALPHA    COM"}},   // by status byte
  };
  for (const Sort& sort : sorts) {
    view.OnColumnClick(sort.column);
    EXPECT_EQ(Column(0), sort.names) << "column " << sort.column;
    view.OnColumnClick(sort.column);   // no direction toggle
    EXPECT_EQ(Column(0), sort.names) << "column " << sort.column << " again";
    EXPECT_EQ(view.m_nSortColumn, sort.column);
  }
  // The image's list is untouched and a refresh shows its order again.
  EXPECT_EQ(m_editor.Doc().m_car.Files().front().name, "MID     COM");
  view.OnRefresh();
  EXPECT_EQ(Column(0), listOrder);
}

TEST_F(FileList, SortKeepsTheSelectionWithItsFile) {
  CKRVImageView& view = Open(ImageBuilder().File("SMALL   COM", 10).File("LARGE   COM", 500));
  view.SelectOnly(view.FileAt(0));
  view.horizontalHeader()->sectionClicked(1);   // as a click on "Length"
  EXPECT_EQ(view.SelectedFiles(), (std::vector<const CCARFile*>{m_editor.Doc().m_car.FindFile("SMALL   COM")}));
  EXPECT_EQ(view.SelectedRows(), (std::vector<int>{1}));
}

TEST_F(FileList, ModelPassesTheItemModelChecks) {
  // Rows come to an empty list, the same rows again, another order, then no rows at all.
  CKRVImageView& view = Open(ImageBuilder());
  QAbstractItemModelTester tester(view.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  ImageBuilder().File("A       COM", 10).File("B       COM", 20).WriteTo(m_dir.File("two.rom"));
  ASSERT_EQ(m_editor.app->OpenDocumentFile(m_dir.File("two.rom")), OpenResult::Opened);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"A        COM", "B        COM"}));
  EXPECT_EQ(view.SelectedRows(), (std::vector<int>{0}));
  view.SelectOnly(view.FileAt(1));
  view.OnRefresh();
  EXPECT_EQ(view.SelectedRows(), (std::vector<int>{1}));
  view.OnColumnClick(1);
  view.OnRefresh();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"A        COM", "B        COM"}));
  ASSERT_EQ(m_editor.app->OpenDocumentFile(m_dir.File("image.rom")), OpenResult::Opened);
  EXPECT_EQ(view.RowCount(), 0);
  EXPECT_TRUE(view.SelectedRows().empty());
}

TEST_F(FileList, HighlightBandEndsAtTheLastColumnUnlessItReachesTheEdge) {
  CKRVImageView& view = Open(ImageBuilder().File("A       COM", 10));
  m_editor.Frame().resize(900, 400);
  const QRect inner = view.HighlightBand(0, false);
  const QRect toEdge = view.HighlightBand(0, true);
  EXPECT_EQ(inner.width(), 120 + 60 + 80 + 80 + 50 + 60);
  EXPECT_EQ(toEdge.right(), view.viewport()->width() - 1);
  EXPECT_GT(toEdge.width(), inner.width());
}
}  // namespace

namespace {
// Home and End move the selection to the first and the last row, as in any list, with Ctrl as
// without; with Shift they extend it there.
TEST(FileListView, HomeAndEndMoveTheSelectionToTheFirstAndTheLastRow) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<int> selected;
  };
  const Case cases[] = {
      {Qt::Key_Home, Qt::NoModifier, {0}},
      {Qt::Key_End, Qt::NoModifier, {4}},
      {Qt::Key_Home, Qt::ControlModifier, {0}},
      {Qt::Key_End, Qt::ControlModifier, {4}},
      {Qt::Key_Home, Qt::ShiftModifier, {0, 1, 2}},
      {Qt::Key_End, Qt::ShiftModifier, {2, 3, 4}},
  };
  TempDir dir;
  Editor editor;
  ImageBuilder builder;
  for (const char* name : {"A       COM", "B       COM", "C       COM", "D       COM", "E       COM"}) builder.File(name, 10);
  builder.WriteTo(dir.File("a.rom"));
  ASSERT_TRUE(editor.Start({dir.File("a.rom")}));
  editor.Frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor.Frame()));
  CKRVImageView& view = editor.View();
  for (const Case& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
    view.setFocus();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(view.model()->index(2, 1)).center());
    ASSERT_EQ(view.SelectedRows(), std::vector<int>{2});
    QTest::keyClick(&view, c.key, c.modifiers);
    EXPECT_EQ(view.SelectedRows(), c.selected);
    EXPECT_EQ(view.currentIndex().row(), c.key == Qt::Key_Home ? 0 : 4);
  }
}
}  // namespace
