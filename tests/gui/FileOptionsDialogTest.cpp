// The file properties dialog on Qt's offscreen platform: what it shows, typing, OK refused and
// accepted, pickers without a value, "Set current" then Cancel.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QKeyEvent>
#include <QCheckBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QCalendarWidget>
#include <QTest>

#include "support/FileEdit.h"
#include "GuiTestSupport.h"
#include "view/FileOptions.h"

namespace {

// Key presses as a user makes them, through the widget's own key handling (and validators): one
// press for each character, a character outside the 16-bit range included.
void Type(QWidget* widget, const QString& text) {
  // Walking code points instead of QChar units sends U+1F600 as one press whose text is a
  // surrogate pair; split into its halves it would reach the validator as two separate characters.
  for (const char32_t c : text.toUcs4()) {
    // The key code is 0 because the line edit inserts from the event's text, so that text alone
    // decides what is typed.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUcs4(&c, 1));
    QApplication::sendEvent(widget, &press);
  }
}

// The text put on the clipboard, then pasted with the paste keys into the focused widget.
void Paste(QWidget* widget, const QString& text) {
  // The clipboard has to be filled first, since the key press reads it while it is being handled.
  QApplication::clipboard()->setText(text);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString());
  QApplication::sendEvent(widget, &press);
}

// Every test starts from the same image: MENU.COM as the neighbour whose name is taken, and
// DOS.SYS as the file the dialog edits. The dialogs are locals of the test bodies, so they are
// gone before the image and host they refer to.
class FileOptionsDialogTest : public testing::Test {
 protected:
  FileOptionsDialogTest() {
    // A QApplication has to exist before the first widget is made.
    EnsureApplication();
    car.SetType(LayoutType::Type2, false);
    other = Add("MENU    COM", 15);
    file = Add("DOS     SYS", 15);
    EditFile(car, *file, [](CCARFile& edited) { edited.status = 0x4D; });   // bits 0, 2, 3, 6
    EditFile(car, *file, [](CCARFile& edited) { edited.size = 1234; });
    // The bytes are day, month and years since 1900, so {24, 12, 81} is shown as 24 December 1981.
    // The time bytes below are hour, minute and second.
    EditFile(car, *file, [](CCARFile& edited) { edited.date = {24, 12, 81}; });
    EditFile(car, *file, [](CCARFile& edited) { edited.time = {23, 5, 9}; });
  }
  // The image takes ownership of the entry, and the pointer handed back refers to the one it
  // holds. It is const, so the tests change a file through EditFile or Rename.
  const CCARFile* Add(const std::string& name, std::uint8_t bank) {
    auto entry = std::make_unique<CCARFile>();
    entry->name = name;
    entry->bank = bank;
    return &car.AppendFile(std::move(entry));
  }

  CCAR car;
  const CCARFile* other = nullptr;
  const CCARFile* file = nullptr;
  RecordingHost host;
};

TEST_F(FileOptionsDialogTest, ShowsTheFileWithTheControlsOfTheDialog) {
  CFileOptions dialog(nullptr, car, *file, host);
  EXPECT_EQ(dialog.windowTitle(), "File properties");
  // A stored name is eight characters and an extension of three, padded with spaces: "DOS     SYS"
  // fills the fields as "DOS" and "SYS", without the padding.
  EXPECT_EQ(dialog.NameEdit()->text(), "DOS");
  EXPECT_EQ(dialog.ExtensionEdit()->text(), "SYS");
  EXPECT_EQ(dialog.NameEdit()->maxLength(), 8);
  EXPECT_EQ(dialog.ExtensionEdit()->maxLength(), 3);
  EXPECT_EQ(dialog.NameEdit()->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
  EXPECT_EQ(dialog.BankEdit()->text(), "User");
  EXPECT_TRUE(dialog.BankEdit()->isReadOnly());
  EXPECT_EQ(dialog.SizeEdit()->text(), "1234");
  EXPECT_TRUE(dialog.SizeEdit()->isReadOnly());
  // The two read-only fields look it: the window's colour where the name fields show an input's.
  const QPalette& input = dialog.NameEdit()->palette();
  EXPECT_NE(input.color(QPalette::Base), input.color(QPalette::Window));
  for (const QLineEdit* shown : {dialog.BankEdit(), dialog.SizeEdit()}) {
    EXPECT_EQ(shown->palette().color(QPalette::Base), shown->palette().color(QPalette::Window));
  }
  // Status 0x4D has bits 0, 2 and 3 set among the low four. The box of bit 3 is therefore checked
  // but disabled: the user sees it and cannot change it.
  for (int bit = 0; bit < kStatusBits; ++bit) {
    EXPECT_EQ(dialog.StatusBox(bit)->isEnabled(), bit <= 2) << bit;
    EXPECT_EQ(dialog.StatusBox(bit)->isChecked(), bit == 0 || bit == 2 || bit == 3) << bit;
  }
  EXPECT_EQ(dialog.DateEdit()->date(), QDate(1981, 12, 24));
  EXPECT_EQ(dialog.TimeEdit()->time(), QTime(23, 5, 9));
  EXPECT_EQ(dialog.CancelButton()->text(), "&Cancel");
  EXPECT_TRUE(dialog.OkButton()->isDefault());
  for (const QPushButton* button : dialog.findChildren<QPushButton*>()) EXPECT_NE(button->text(), "Change...");

  // The bank text is checked on a second dialog, opened after the edit, because the first was
  // filled from the old bank.
  EditFile(car, *file, [](CCARFile& edited) { edited.bank = kNoBank; });
  CFileOptions unplaced(nullptr, car, *file, host);
  EXPECT_EQ(unplaced.BankEdit()->text(), "None");
}

TEST_F(FileOptionsDialogTest, ATakenNameKeepsTheDialogOpenAndAFreeOneIsStored) {
  CFileOptions dialog(nullptr, car, *file, host);
  dialog.show();
  dialog.NameEdit()->clear();
  Type(dialog.NameEdit(), "menu");   // typed in lower case
  dialog.ExtensionEdit()->clear();
  Type(dialog.ExtensionEdit(), "com");
  EXPECT_EQ(dialog.NameEdit()->text(), "MENU");
  // Bit 1 is toggled before the refused OK, so the checks below also prove that a refusal stores
  // nothing, not even the part that was valid.
  dialog.StatusBox(1)->click();

  dialog.OkButton()->click();
  // The size is asserted because the next line indexes the first message.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], (Message{MsgId::NameAlreadyExists, "A file with the same name already exists !", Icon::Error,
                                       Buttons::Ok, Answer::Ok}));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.NameEdit()->text(), "MENU");
  EXPECT_EQ(file->name, "DOS     SYS");
  EXPECT_EQ(file->status, 0x4D);

  // The cursor still stands behind "MENU", so the press makes it "MENU2". With the extension "COM"
  // that name is free.
  Type(dialog.NameEdit(), "2");
  dialog.OkButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(file->name, "MENU2   COM");
  // 0x4D is 0100 1101 in binary; the click adds bit 1 and OK drops bit 6, which leaves 0000 1111.
  EXPECT_EQ(file->status, 0x0F);   // bit 1 set, bit 6 gone
  EXPECT_EQ(file->date, (std::array<std::uint8_t, 3>{24, 12, 81}));
}

// The name is kept as Latin-1 bytes: a character beyond them, or a NUL that would end the stored
// name early, is refused as it is typed, and a pasted text holding one is refused whole.
TEST_F(FileOptionsDialogTest, TheNameTakesLatin1CharactersOnlyTypedOrPasted) {
  struct Case {
    const char* what;
    QString input;
    std::string typed;    // the stored name after typing `input` behind "X"
    std::string pasted;   // after pasting it there
  };
  // The two results differ where a character is refused. Typed, "A", NUL, "B" loses just the NUL
  // and gives "XAB"; pasted, the whole text is dropped and the "X" typed before it remains.
  const std::vector<Case> cases{
      {"lower case", "ab", "XAB     SYS", "XAB     SYS"},
      {"Latin-1 beyond ASCII", QString::fromUtf8("\u00e9\u00ff"), "X\xE9\xFF     SYS", "X\xE9\xFF     SYS"},
      {"a NUL", QString("A") + QChar(0) + "B", "XAB     SYS", "X       SYS"},
      {"a letter beyond Latin-1", QString::fromUtf8("A\u0100B"), "XAB     SYS", "X       SYS"},
      {"the euro sign", QString::fromUtf8("A\u20acB"), "XAB     SYS", "X       SYS"},
      {"beyond 16 bits", QString::fromUtf8("A\U0001F600B"), "XAB     SYS", "X       SYS"},
  };
  for (const Case& c : cases) {
    for (const bool paste : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (paste ? ", pasted" : ", typed"));
      // The previous round stored its own name, so the file gets its old one back before the next
      // dialog reads it.
      car.Rename(*file, "DOS     SYS");
      CFileOptions dialog(nullptr, car, *file, host);
      dialog.show();
      // The paste keys are meant for the focused field, so it gets the focus before any input.
      dialog.NameEdit()->setFocus();
      dialog.NameEdit()->clear();
      Type(dialog.NameEdit(), "X");
      if (paste) {
        Paste(dialog.NameEdit(), c.input);
      } else {
        Type(dialog.NameEdit(), c.input);
      }
      dialog.OkButton()->click();
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_EQ(file->name, paste ? c.pasted : c.typed);
    }
  }
  // Refused characters are dropped silently in the field; no message box is involved.
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(FileOptionsDialogTest, AStoredLowerCaseNameIsShownAsItIsAndKeptUnlessEdited) {
  EditFile(car, *file, [](CCARFile& edited) { edited.name = "menu    com"; });
  CFileOptions dialog(nullptr, car, *file, host);
  dialog.show();
  EXPECT_EQ(dialog.NameEdit()->text(), "menu");
  EXPECT_EQ(dialog.ExtensionEdit()->text(), "com");
  // This gives OK something to store, so the test shows that the untouched name survives a real
  // change and not merely an empty one.
  dialog.StatusBox(1)->click();
  dialog.OkButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(file->name, "menu    com");
  EXPECT_EQ(file->status, 0x0F);

  // Typing in the field makes it an edit, upper case as always.
  CFileOptions edited(nullptr, car, *file, host);
  edited.show();
  // This drops any selection and puts the cursor behind "menu", so the "2" is appended and does
  // not replace the text.
  edited.NameEdit()->end(false);
  Type(edited.NameEdit(), "2");
  EXPECT_EQ(edited.NameEdit()->text(), "MENU2");
  edited.OkButton()->click();
  EXPECT_EQ(edited.result(), QDialog::Accepted);
  // The extension was not touched, yet it is stored as "COM": editing one field puts the whole
  // name in upper case.
  EXPECT_EQ(file->name, "MENU2   COM");
}

TEST_F(FileOptionsDialogTest, TheCalendarDropsDownUnderThePickersRightEdge) {
  CFileOptions dialog(nullptr, car, *file, host);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QDateEdit* picker = dialog.DateEdit();
  // Four pixels from the right edge, at half height, is where the drop-down arrow is.
  QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(picker->width() - 4, picker->height() / 2));
  QWidget* popup = picker->calendarWidget()->window();
  ASSERT_TRUE(popup->isVisible());
  // QRect::right() is the last column inside the rectangle, hence width minus one on the picker's
  // side.
  EXPECT_EQ(popup->geometry().right(), picker->mapToGlobal(QPoint(picker->width() - 1, 0)).x());
  EXPECT_GE(popup->geometry().top(), picker->mapToGlobal(QPoint(0, picker->height() - 1)).y());
  popup->hide();
}

TEST_F(FileOptionsDialogTest, InvalidStoredDateAndTimeShowAsNotSetAndStayAsTheyWere) {
  // Day 0 and month 13 make no date, and hour 25 below makes no time.
  EditFile(car, *file, [](CCARFile& edited) { edited.date = {0, 13, 20}; });
  EditFile(car, *file, [](CCARFile& edited) { edited.time = {25, 0, 0}; });
  CFileOptions dialog(nullptr, car, *file, host);
  dialog.show();
  EXPECT_FALSE(dialog.DateIsSet());
  EXPECT_FALSE(dialog.TimeIsSet());
  EXPECT_EQ(dialog.DateEdit()->text(), "not set");
  EXPECT_EQ(dialog.TimeEdit()->text(), "not set");

  // Accepting the dialog must not turn "not set" into a real value: the invalid bytes go back
  // exactly as they were.
  dialog.OkButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(file->date, (std::array<std::uint8_t, 3>{0, 13, 20}));
  EXPECT_EQ(file->time, (std::array<std::uint8_t, 3>{25, 0, 0}));
}

TEST_F(FileOptionsDialogTest, AValueTheUserStepsToReplacesAnInvalidOne) {
  EditFile(car, *file, [](CCARFile& edited) { edited.date = {0, 0, 0}; });
  EditFile(car, *file, [](CCARFile& edited) { edited.time = {25, 0, 0}; });
  CFileOptions dialog(nullptr, car, *file, host);
  dialog.show();
  dialog.DateEdit()->setCurrentSection(QDateTimeEdit::DaySection);
  dialog.DateEdit()->stepUp();
  dialog.TimeEdit()->setCurrentSection(QDateTimeEdit::HourSection);
  dialog.TimeEdit()->stepUp();
  EXPECT_TRUE(dialog.DateIsSet());
  EXPECT_TRUE(dialog.TimeIsSet());
  EXPECT_NE(dialog.DateEdit()->text(), "not set");
  EXPECT_NE(dialog.TimeEdit()->text(), "not set");
  dialog.OkButton()->click();
  // The stored results fit a step from 1 January 1981, 00:00:00: the day goes from 1 to 2 and the
  // hour from 0 to 1, while the other parts stay.
  EXPECT_EQ(file->date, (std::array<std::uint8_t, 3>{2, 1, 81}));
  EXPECT_EQ(file->time, (std::array<std::uint8_t, 3>{1, 0, 0}));
}

TEST_F(FileOptionsDialogTest, SetCurrentThenCancelLeavesTheFileAlone) {
  CFileOptions dialog(nullptr, car, *file, host);
  dialog.show();
  // The button fills the pickers and leaves the file as it is, so Cancel has nothing to undo.
  dialog.SetCurrentButton()->click();
  EXPECT_EQ(dialog.DateEdit()->date(), QDate::currentDate());
  dialog.CancelButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(file->date, (std::array<std::uint8_t, 3>{24, 12, 81}));
  EXPECT_EQ(file->time, (std::array<std::uint8_t, 3>{23, 5, 9}));
  EXPECT_EQ(file->status, 0x4D);
}

}  // namespace
