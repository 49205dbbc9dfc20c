// The start-up anchor of bench/compare.sh: the least a Qt program does to show a table of files,
// on the same Qt and platform as the editor. It builds and shows the window, then ends where the
// editor's KRV_EXIT_AFTER_STARTUP run ends, before the event loop.
#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  constexpr int kRows = 7, kColumns = 6;   // the rows and columns the demo image shows
  QStandardItemModel model(kRows, kColumns);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      model.setItem(row, column, new QStandardItem(QString("cell %1.%2").arg(row).arg(column)));
    }
  }
  QTableView view;
  view.setModel(&model);
  view.resize(640, 400);
  view.show();
  std::printf("rows: %d\n", model.rowCount());
  return 0;
}
