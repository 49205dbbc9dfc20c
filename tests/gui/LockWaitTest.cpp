// A save that finds the image locked by another program waits in a box the user can cancel,
// while the window goes on repainting; the box ends with the lock, the Cancel button or the limit.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "GuiTestSupport.h"
#include "dialogs/EditorHost.h"

using namespace std::chrono_literals;

namespace {
// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST(LockWait, CtrlSWaitsInABoxThatRepaintsAndEndsByTheLockCancelOrTheLimit) {
  enum class End { LockGiven, Cancel, Limit };
  for (const End end : {End::LockGiven, End::Cancel, End::Limit}) {
    SCOPED_TRACE(static_cast<int>(end));
    EnsureApplication();
    TempDir dir;
    const std::string path = dir.File("image.rom");
    ImageBuilder().File("MENU    COM", 100).WriteTo(path);
    const std::vector<std::uint8_t> before = ReadBytes(path);
    EditorHost host(false);
    MemorySettings settings;
    CKRVImageApp app(host, settings);
    ASSERT_TRUE(app.InitInstance({path}));
    host.SetParent(app.MainFrame());
    CMainFrame& frame = *app.MainFrame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    app.Document().SetModifiedFlag(true);
    app.Document().SetLockWait(end == End::Limit ? 300ms : 5s);

    // Another program holds the image.
    int other = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);

    PaintCounter counter;
    frame.View()->viewport()->installEventFilter(&counter);
    QString waitText;
    int paintsAtWait = -1;
    std::vector<QString> messages;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        messages.push_back(box->text());
        box->button(QMessageBox::Ok)->click();
        return;
      }
      if (paintsAtWait < 0) {
        // The box is up: the window behind it is asked to repaint, as after being uncovered.
        waitText = modal->findChild<QLabel*>()->text();
        paintsAtWait = counter.paints;
        frame.View()->viewport()->update();
        return;
      }
      if (counter.paints == paintsAtWait) return;   // not repainted yet
      if (end == End::LockGiven && other >= 0) {
        close(other);
        other = -1;
      } else if (end == End::Cancel) {
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
      }
    });
    user.start();
    frame.View()->setFocus();
    QTest::keySequence(&frame, QKeySequence("Ctrl+S"));
    user.stop();
    if (other >= 0) close(other);

    EXPECT_EQ(waitText.toStdString(), "Waiting for another program to finish with " + path + "\u2026");
    EXPECT_GT(counter.paints, paintsAtWait);
    if (end == End::LockGiven) {
      EXPECT_TRUE(messages.empty());
      EXPECT_FALSE(app.Document().IsModified());
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages.front().toStdString(), path + " is being changed by another program.");
      EXPECT_TRUE(app.Document().IsModified());
      EXPECT_EQ(ReadBytes(path), before);
    }
    app.Document().SetModifiedFlag(false);
  }
}
}  // namespace
