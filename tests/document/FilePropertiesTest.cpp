// The rules of the file properties dialog: what it shows for a file and what OK writes or refuses.
#include <gtest/gtest.h>

#include "DocumentTestFixture.h"
#include "document/FileProperties.h"
#include "support/FileEdit.h"

namespace {

// GoogleTest builds a new fixture for each test, so every test starts from a freshly loaded type 2
// image and sees no files of another test.
class FilePropertiesTest : public DocumentTest {
 protected:
  FilePropertiesTest() { Load(ImageBuilder(2)); }
  // Adds a 10-byte file in bank 15 and then writes its date and time through EditFile, since files
  // are handed out const. The arrays are in stored order: day, month, two-digit year, and hour,
  // minute, second. Nothing checks them here, so tests can plant invalid values.
  const CCARFile& Dated(const std::string& name, std::array<std::uint8_t, 3> date, std::array<std::uint8_t, 3> time) {
    const CCARFile& file = AddFile(name, 10, 15);
    EditFile(doc.m_car, file, [&](CCARFile& edited) {
      edited.date = date;
      edited.time = time;
    });
    return file;
  }
};

// One stored name, the two parts the dialog shows for it, and the name the file has after OK.
struct ShownName {
  const char* stored;
  const char* name;
  const char* extension;
  // Differs from stored only when the stored name is longer than 11 characters: LONGFILENAMETEXT
  // shows as LONGFILE and EXT, and OK writes those 8 + 3 characters back as LONGFILEEXT.
  const char* storedOnOk;
};

TEST_F(FilePropertiesTest, ShowsTheTwoPartsWithoutTrailingBlanksAndStoresThemPadded) {
  const ShownName cases[] = {
      {"MENU    COM", "MENU", "COM", "MENU    COM"},
      {"MAIN       ", "MAIN", "", "MAIN       "},
      {" AB     X  ", " AB", "X", " AB     X  "},                 // leading blanks stay
      {"LONGFILENAMETEXT", "LONGFILE", "EXT", "LONGFILEEXT"},      // a long name's two ends
  };
  for (const ShownName& c : cases) {
    const CCARFile& file = AddFile(c.stored, 10, 15);
    FileProperties props(doc.m_car, file);
    EXPECT_EQ(props.Name(), c.name);
    EXPECT_EQ(props.Extension(), c.extension);
    // OK stores the name as shown, without an edit of the name as well.
    EXPECT_EQ(props.Accept(host), FileProperties::OkResult::Accepted);
    EXPECT_EQ(file.name, c.storedOnOk);
  }
  EXPECT_TRUE(host.messages.empty());
}

// The two files differ only in case. If OK upper-cased a name nobody edited, the second file would
// collide with the first and could not be given a new date.
TEST_F(FilePropertiesTest, AStoredLowerCaseNameIsShownAsItIsAndOnlyAnEditRenamesIt) {
  AddFile("MENU    COM", 10, 15);
  const CCARFile& file = Dated("menu    com", {1, 2, 20}, {3, 4, 5});
  FileProperties props(doc.m_car, file);
  EXPECT_EQ(props.Name(), "menu");
  EXPECT_EQ(props.Extension(), "com");
  // A change besides the name shows that OK really wrote: 7 June 2021 is stored as 7, 6, 21.
  props.SetDate({2021, 6, 7});
  EXPECT_EQ(props.Accept(host), FileProperties::OkResult::Accepted);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(file.name, "menu    com");
  EXPECT_EQ(file.date, (std::array<std::uint8_t, 3>{7, 6, 21}));   // the rest of OK as always

  props.SetName("menu");   // an edit, as the dialog gives it: typed names are upper case,
  props.SetExtension("com");   // and that one is taken
  // The setters turned the input into MENU and COM, which is the first file's name, so the same
  // dialog that was accepted before is now refused.
  EXPECT_EQ(props.Accept(host), FileProperties::OkResult::NameTaken);
  EXPECT_EQ(file.name, "menu    com");
}

TEST_F(FilePropertiesTest, TypedNamesAreUpperCasedCutToTheirFieldsAndOtherwiseTakenAsTyped) {
  const CCARFile& file = AddFile("MENU    COM", 10, 15);
  FileProperties props(doc.m_car, file);
  // Nine characters go in and eight stay. The name then fills its field, so the extension follows
  // it without a blank in the stored name.
  props.SetName("a.b c\xe4xyz");   // only a-z change; the ninth character is cut
  props.SetExtension("sys!");
  EXPECT_EQ(props.Name(), "A.B C\xe4XY");
  EXPECT_EQ(props.Extension(), "SYS");
  EXPECT_EQ(props.Accept(host), FileProperties::OkResult::Accepted);
  EXPECT_EQ(file.name, "A.B C\xe4XYSYS");

  // Empty parts are no error: both are padded, which gives a stored name of 11 blanks.
  props.SetName("");
  props.SetExtension("");
  EXPECT_EQ(props.Accept(host), FileProperties::OkResult::Accepted);
  EXPECT_EQ(file.name, "           ");
}

TEST_F(FilePropertiesTest, ATakenNameIsRefusedAndChangesNothing) {
  AddFile("MENU    COM", 10, 15);
  const CCARFile& file = Dated("DOS     SYS", {1, 2, 20}, {3, 4, 5});
  // Bits 0 and 6. An accepted OK would clear bit 6, so finding 0x41 again after the refusal shows
  // that the status was not written at all.
  doc.m_car.SetStatus(file, 0x41);
  FileProperties props(doc.m_car, file);
  props.SetName("MENU");
  props.SetExtension("COM");
  props.SetStatusBit(1, true);
  props.SetDate({2021, 6, 7});

  EXPECT_EQ(props.Accept(host), FileProperties::OkResult::NameTaken);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], (Message{MsgId::NameAlreadyExists, "A file with the same name already exists !", Icon::Error,
                                       Buttons::Ok, Answer::Ok}));
  EXPECT_EQ(file.name, "DOS     SYS");
  EXPECT_EQ(file.status, 0x41);
  EXPECT_EQ(file.date, (std::array<std::uint8_t, 3>{1, 2, 20}));
  EXPECT_EQ(props.Name(), "MENU");   // the input stays for another try

  // Only the name is typed again. The extension COM and the date are still there from the refused
  // try, hence DOS2 with COM and not with SYS.
  props.SetName("DOS2");
  EXPECT_EQ(props.Accept(host), FileProperties::OkResult::Accepted);
  EXPECT_EQ(file.name, "DOS2    COM");
  EXPECT_EQ(file.date, (std::array<std::uint8_t, 3>{7, 6, 21}));
}

// An unedited name is not held against the other files, so the remaining properties of a file with
// a duplicate name can still be changed.
TEST_F(FilePropertiesTest, ItsOwnNameIsAcceptedSilentlyEvenWhenAnotherFileHasItToo) {
  AddFile("TWIN    DAT", 10, 15);
  const CCARFile& second = AddFile("TWIN    DAT", 10, 15);
  FileProperties props(doc.m_car, second);
  EXPECT_EQ(props.Accept(host), FileProperties::OkResult::Accepted);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(FilePropertiesTest, StatusBoxesShowBitsZeroToTwoForEditingAndNeverBitSix) {
  const CCARFile& file = AddFile("MENU    COM", 10, 15);
  // With all bits set in the file, the one unchecked box, bit 6, can only come from the dialog's
  // own rule and not from the stored byte.
  doc.m_car.SetStatus(file, 0xFF);
  FileProperties props(doc.m_car, file);
  const auto& boxes = props.StatusBoxes();
  const char* labels[] = {"Protected", "Hidden", "Archive", "In use", "Deleted", "Subdirectory", "Reserved",
                          "Open for writing"};
  for (int bit = 0; bit < kStatusBits; ++bit) {
    const StatusBox& box = boxes[static_cast<std::size_t>(bit)];
    // The control ids run in bit order from 1016, so bit 6 belongs to 1022.
    EXPECT_EQ(box.controlId, 1016 + bit);
    EXPECT_STREQ(box.label, labels[bit]);
    EXPECT_EQ(box.enabled, bit <= 2) << bit;
    EXPECT_EQ(box.checked, bit != 6) << bit;
  }
}

TEST_F(FilePropertiesTest, OkWritesTheEditableBitsKeepsTheOthersAndClearsBitSix) {
  // Status before and after an OK without any edit. Only bit 6 goes, as with a mask of 0xBF: 0x48
  // becomes 0x08 and 0xFF becomes 0xBF.
  const std::pair<std::uint8_t, std::uint8_t> untouched[] = {{0x48, 0x08}, {0xFF, 0xBF}, {0x40, 0x00}, {0x00, 0x00}};
  for (const auto& [before, after] : untouched) {
    const CCARFile& file = AddFile("A       COM", 10, 15);
    doc.m_car.SetStatus(file, before);
    FileProperties props(doc.m_car, file);
    ASSERT_EQ(props.Accept(host), FileProperties::OkResult::Accepted);
    EXPECT_EQ(file.status, after) << int(before);
    // The next round adds the same name again, so this file goes first. Neither file nor props is
    // used after this.
    doc.m_car.RemoveFile(&file);
  }

  const CCARFile& file = AddFile("B       COM", 10, 15);
  doc.m_car.SetStatus(file, 0x99);   // bits 0, 3, 4, 7
  FileProperties props(doc.m_car, file);
  props.SetStatusBit(0, false);
  props.SetStatusBit(2, true);
  props.SetStatusBit(4, false);   // disabled: ignored
  props.SetStatusBit(6, true);
  ASSERT_EQ(props.Accept(host), FileProperties::OkResult::Accepted);
  // From 0x99, clearing bit 0 gives 0x98 and setting bit 2 gives 0x9C. Bit 4 stays set because its
  // box is disabled, and bit 6 is not written although it was asked for.
  EXPECT_EQ(file.status, 0x9C);
}

TEST_F(FilePropertiesTest, BankAndSizeAreShownAsText) {
  CCAR type2;
  type2.SetType(LayoutType::Type2, false);
  const std::pair<std::uint8_t, const char*> cases[] = {{15, "User"}, {kNoBank, "None"}, {14, "Sys"}};
  for (const auto& [bank, text] : cases) {
    auto added = std::make_unique<CCARFile>();
    added->bank = bank;
    added->size = 1234;
    const CCARFile& file = type2.AppendFile(std::move(added));
    FileProperties props(type2, file);
    EXPECT_EQ(props.BankText(), text);
    EXPECT_EQ(props.SizeText(), "1234");
    // Bank and size are for display only: OK must not turn the shown text back into a bank number.
    props.Accept(host);
    EXPECT_EQ(file.bank, bank);
  }
}

// A stored date and what the dialog shows for it; nullopt stands for a date shown as not set.
struct DateCase {
  std::array<std::uint8_t, 3> stored;   // day, month, two-digit year
  std::optional<CalendarDate> shown;
};

// Two-digit years from 81 to 99 belong to the 1900s and those from 0 to 80 to the 2000s, so 81 is
// 1981 and 80 is 2080.
TEST_F(FilePropertiesTest, StoredDatesMapTo1981To2080AndInvalidOnesAreNotSetAndKept) {
  const DateCase cases[] = {
      {{1, 1, 81}, CalendarDate{1981, 1, 1}},
      {{5, 6, 5}, CalendarDate{2005, 6, 5}},
      {{31, 12, 80}, CalendarDate{2080, 12, 31}},
      {{29, 2, 0}, CalendarDate{2000, 2, 29}},
      {{31, 12, 99}, CalendarDate{1999, 12, 31}},
      {{29, 2, 81}, std::nullopt},    // 1981 is no leap year
      {{31, 4, 20}, std::nullopt},
      {{0, 1, 20}, std::nullopt},
      {{1, 0, 20}, std::nullopt},
      {{1, 13, 20}, std::nullopt},
      {{1, 1, 100}, std::nullopt},    // not a two-digit year
  };
  for (const DateCase& c : cases) {
    const CCARFile& file = Dated("A       COM", c.stored, {1, 2, 3});
    FileProperties props(doc.m_car, file);
    EXPECT_EQ(props.Date(), c.shown) << int(c.stored[0]) << "." << int(c.stored[1]) << "." << int(c.stored[2]);
    ASSERT_EQ(props.Accept(host), FileProperties::OkResult::Accepted);
    // This holds for the invalid dates too: 31, 4, 20 is shown as not set, yet OK leaves these
    // three bytes in the file instead of clearing them.
    EXPECT_EQ(file.date, c.stored);   // unchanged input gives back the same bytes
    doc.m_car.RemoveFile(&file);
  }
}

// Each invalid case has one field just past its limit, 24, 60 or 60, so each of the three limits
// is tested alone.
TEST_F(FilePropertiesTest, StoredTimesBeyondTheClockAreNotSetAndKept) {
  const std::pair<std::array<std::uint8_t, 3>, std::optional<ClockTime>> cases[] = {
      {{0, 0, 0}, ClockTime{0, 0, 0}},
      {{23, 59, 59}, ClockTime{23, 59, 59}},
      {{24, 0, 0}, std::nullopt},
      {{12, 60, 0}, std::nullopt},
      {{12, 0, 60}, std::nullopt},
  };
  for (const auto& [stored, shown] : cases) {
    const CCARFile& file = Dated("A       COM", {1, 1, 20}, stored);
    FileProperties props(doc.m_car, file);
    EXPECT_EQ(props.Time(), shown) << int(stored[0]) << ":" << int(stored[1]) << ":" << int(stored[2]);
    ASSERT_EQ(props.Accept(host), FileProperties::OkResult::Accepted);
    EXPECT_EQ(file.time, stored);
    doc.m_car.RemoveFile(&file);
  }
}

// Keeping invalid bytes ends once a setter has accepted a value: OK then writes that value, here
// 1981 as 81.
TEST_F(FilePropertiesTest, AValueTheUserSetsReplacesAnInvalidStoredOne) {
  const CCARFile& file = Dated("A       COM", {0, 0, 0}, {99, 99, 99});
  FileProperties props(doc.m_car, file);
  EXPECT_TRUE(props.SetDate({1981, 3, 4}));
  EXPECT_TRUE(props.SetTime({5, 6, 7}));
  ASSERT_EQ(props.Accept(host), FileProperties::OkResult::Accepted);
  EXPECT_EQ(file.date, (std::array<std::uint8_t, 3>{4, 3, 81}));
  EXPECT_EQ(file.time, (std::array<std::uint8_t, 3>{5, 6, 7}));
}

TEST_F(FilePropertiesTest, DatesOutsideTheShownYearsOrTheCalendarAreRefused) {
  const CCARFile& file = Dated("A       COM", {1, 1, 20}, {1, 2, 3});
  FileProperties props(doc.m_car, file);
  // 257 and 260 would pass as January the 1st and 4th if only their low 8 bits were checked.
  const CalendarDate refused[] = {{1980, 12, 31}, {2081, 1, 1}, {2021, 2, 29}, {2020, 0, 1}, {2020, 257, 1}, {2020, 1, 260}};
  // The years next to the range must fail because two digits cannot hold them: 1980 would be
  // stored as 80 and read back as 2080, and 2081 as 81 and read back as 1981.
  for (const CalendarDate& date : refused) EXPECT_FALSE(props.SetDate(date)) << date.year << "-" << date.month << "-" << date.day;
  EXPECT_FALSE(props.SetTime({24, 0, 0}));
  // A refused value leaves the earlier one in place; it neither clears the date nor marks it as
  // not set.
  EXPECT_EQ(props.Date(), (CalendarDate{2020, 1, 1}));
  EXPECT_EQ(props.Time(), (ClockTime{1, 2, 3}));
}

TEST_F(FilePropertiesTest, SetCurrentWritesNothingUntilOk) {
  const CCARFile& file = Dated("A       COM", {1, 1, 20}, {1, 2, 3});
  {
    // Leaving this scope without Accept is what Cancel amounts to. The destructor must not write
    // the pending date and time.
    FileProperties cancelled(doc.m_car, file);
    cancelled.SetCurrent({2026, 7, 8, 9, 10, 11});
  }
  EXPECT_EQ(file.date, (std::array<std::uint8_t, 3>{1, 1, 20}));
  EXPECT_EQ(file.time, (std::array<std::uint8_t, 3>{1, 2, 3}));

  FileProperties props(doc.m_car, file);
  props.SetCurrent({2026, 7, 8, 9, 10, 11});
  ASSERT_EQ(props.Accept(host), FileProperties::OkResult::Accepted);
  EXPECT_EQ(file.date, (std::array<std::uint8_t, 3>{8, 7, 26}));
  EXPECT_EQ(file.time, (std::array<std::uint8_t, 3>{9, 10, 11}));
}

}  // namespace
