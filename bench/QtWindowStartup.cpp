// A second start-up anchor of bench/compare.sh: the editor's window built the plain way from Qt's
// parts, with none of the editor's own work (no image is read, no command routing). A menu bar with
// the editor's four popups and their items, a toolbar of six buttons, keys as window actions, a
// status bar with a label, and a table of the demo image's rows in the platform's fixed-pitch font.
// It shows what the parts of the window cost on this Qt, so that the editor's start-up can be read
// against both a bare table and this.
#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;

  constexpr int kRows = 7, kColumns = 6;   // the rows and columns the demo image shows
  const char* const titles[kColumns] = {"File name", "Length", "Date", "Time", "Bank", "Status"};
  QStandardItemModel model(kRows, kColumns);
  for (int column = 0; column < kColumns; ++column) model.setHorizontalHeaderItem(column, new QStandardItem(titles[column]));
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      model.setItem(row, column, new QStandardItem(QString("cell %1.%2").arg(row).arg(column)));
    }
  }
  auto* table = new QTableView(&window);
  table->verticalHeader()->hide();
  table->setModel(&model);
  table->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  window.setCentralWidget(table);

  struct Popup {
    const char* title;
    int items;
  };
  for (const Popup popup : {Popup{"&File", 9}, Popup{"&Customize", 4}, Popup{"&View", 3}, Popup{"&Help", 1}}) {
    QMenu* menu = window.menuBar()->addMenu(popup.title);
    for (int item = 0; item < popup.items; ++item) menu->addAction(QString("Item &%1").arg(item));
  }

  QToolBar* toolBar = window.addToolBar("Toolbar");
  QPixmap picture(16, 15);
  picture.fill(Qt::lightGray);
  for (int button = 0; button < 6; ++button) {
    if (button == 0 || button == 2 || button == 4) toolBar->addSeparator();
    toolBar->addAction(QIcon(picture), QString("Button %1").arg(button));
  }
  const char* const keys[] = {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ins", "Del", "Alt+Return", "F5", "Ctrl+C", "Ctrl+X",
                              "Ctrl+V", "Ctrl+Z", "Ctrl+Y", "F3", "F6"};
  for (const char* key : keys) {
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(QString::fromLatin1(key)));
    window.addAction(action);
  }

  auto* status = new QLabel("122753 bytes available");
  window.statusBar()->addWidget(status, 1);

  window.resize(500, 500);
  window.show();
  std::printf("rows: %d\n", model.rowCount());
  return 0;
}
