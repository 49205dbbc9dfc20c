// The text editor dialog on Qt's offscreen platform: title, buttons, Enter, Reset, the line
// ends and 8-bit bytes on their way through the edit.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "GuiTestSupport.h"
#include "document/TextConversion.h"
#include "view/TextEditor.h"

namespace {

// Key presses as a user makes them, through the widget's own key handling (and validators).
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}
void Press(QWidget* widget, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

class TextEditorDialogTest : public testing::Test {
 protected:
  TextEditorDialogTest() { EnsureApplication(); }
};

TEST_F(TextEditorDialogTest, OpensTitledWithTheStoredNameAndNoDefaultButton) {
  TextEditor editor(nullptr, "FILES=4\x9b" "DEVICE=H:\x9b", "CONFIG  SYS");
  EXPECT_EQ(editor.windowTitle(), "CONFIG  SYS");
  EXPECT_EQ(editor.Edit()->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(editor.Edit()->toPlainText(), "FILES=4\nDEVICE=H:\n");
  EXPECT_FALSE(editor.ResetButton()->isEnabled());
  for (const QPushButton* button : {editor.ResetButton(), editor.OkButton(), editor.CancelButton()}) {
    EXPECT_FALSE(button->isDefault());
    EXPECT_FALSE(button->autoDefault());
  }
}

TEST_F(TextEditorDialogTest, EnterBreaksTheLineAndResetRestoresTheOpeningText) {
  TextEditor editor(nullptr, "AB\x9b", "CONFIG  SYS");
  editor.show();
  editor.Edit()->moveCursor(QTextCursor::Start);
  Press(editor.Edit(), Qt::Key_Right);
  Press(editor.Edit(), Qt::Key_Return);
  EXPECT_TRUE(editor.isVisible());
  EXPECT_EQ(editor.Edit()->toPlainText(), "A\nB\n");
  EXPECT_TRUE(editor.ResetButton()->isEnabled());

  editor.ResetButton()->click();
  EXPECT_EQ(editor.Edit()->toPlainText(), "AB\n");
  EXPECT_FALSE(editor.ResetButton()->isEnabled());

  Press(editor.Edit(), Qt::Key_End);
  Type(editor.Edit(), "C");
  editor.OkButton()->click();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_EQ(editor.Text(), "ABC\x9b");
}

TEST_F(TextEditorDialogTest, ConfirmingWithoutChangesGivesTheConvertedBytesBack) {
  std::string everyByte;
  for (int byte = 1; byte <= 0xFF; ++byte) everyByte += static_cast<char>(byte);
  const std::pair<std::string, std::string> cases[] = {
      {"L1\x9bL2\x9b", "L1\x9bL2\x9b"},
      {"A\r\x9b", "A\r\x9b"},          // CR CR LF in the edit: the first CR stays
      {"A\r", "A\r"},                  // a lone CR stays
      {"A\nB", "A\x9b" "B"},           // a lone LF becomes a line end
      {"\xa0\x85\xff\t", "\xa0\x85\xff\t"},   // no-break space and other 8-bit bytes pass
      {everyByte, CrLfToEol(EolToCrLf(everyByte))},
  };
  for (const auto& [stored, result] : cases) {
    TextEditor editor(nullptr, stored, "CONFIG  SYS");
    editor.show();
    editor.OkButton()->click();
    EXPECT_EQ(editor.Text(), result) << testing::PrintToString(stored);
  }
}

}  // namespace
