// The status bar's text pane draws its text as a plain-text label does, is as high as one, and
// asks for no width of its own.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include "GuiTestSupport.h"
#include "app/StatusPane.h"

TEST(StatusPane, DrawsItsTextAsAPlainTextLabelDoes) {
  EnsureApplication();
  const std::vector<QString> texts{"122753 bytes available", "Tab\tstop", QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd"),
                                   QString()};
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    QLabel label;
    label.setTextFormat(Qt::PlainText);
    label.setText(text);
    StatusPane pane;
    pane.setText(text);
    label.resize(300, 22);
    pane.resize(300, 22);
    EXPECT_EQ(pane.grab().toImage(), label.grab().toImage());
    if (!text.isEmpty()) {
      EXPECT_EQ(pane.sizeHint().height(), label.sizeHint().height());
    }
    EXPECT_EQ(pane.minimumSizeHint().width(), 0);
  }
}
