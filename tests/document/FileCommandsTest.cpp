// The rules of the per-file commands: which files may be removed or edited, the proposed PC
// name of an extracted file, the text handed to the editor, and storing an edited text.
#include <gtest/gtest.h>

#include "DocumentTestFixture.h"
#include "document/FileCommands.h"

namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
const std::string kEol(1, static_cast<char>(kEndOfLine));

struct RemoveCase {
  int type;
  const char* name;
  std::uint8_t bank;
  bool configSys;
  bool removable;
};

TEST(FileRules, OnlyTheExactConfigSysAndFilesOutsideTheUserBanksAreKept) {
  const RemoveCase cases[] = {
      {2, "CONFIG  SYS", 15, true, false},
      {2, "config  sys", 15, false, true},     // the comparison is case-sensitive
      {2, "CONFIG SYS ", 15, false, true},     // and blank-exact
      {2, "MENU    COM", 255, false, true},    // unplaced files are in the user area
      {2, "MENU    COM", 14, false, false},    // a system bank
      {0, "MENU    COM", 255, false, false},   // a type 0 image has no user bank
  };
  for (const RemoveCase& c : cases) {
    CCAR car;
    car.SetType(static_cast<LayoutType>(c.type), false);
    CCARFile file;
    file.name = c.name;
    file.bank = c.bank;
    EXPECT_EQ(IsConfigSys(file), c.configSys) << c.name;
    EXPECT_EQ(CanRemoveFile(car, file), c.removable) << c.name << " type " << c.type << " bank " << int(c.bank);
  }
}

// A name whose extension is empty: with the dot, but on Windows, where no name ends in a dot,
// without it.
std::string WithEmptyExtension(const std::string& name) {
#ifdef _WIN32
  return name;
#else
  return name + ".";
#endif
}

TEST(DefaultExtractName, JoinsTheTrimmedNameAndExtensionWithADot) {
  const std::pair<const char*, std::string> cases[] = {
      {"MENU    COM", "MENU.COM"},
      {"MAIN       ", WithEmptyExtension("MAIN")},   // an empty extension keeps the dot
      {" AB     X  ", "AB.X"},            // leading blanks go too
      {"LONGFILENAMETEXT", "LONGFILE.EXT"},   // first 8 and last 3 of a long name
      {"AB", WithEmptyExtension("AB")},   // a short name reads as blank padded
      {"../ETC  A/B", ".._ETC.A_B"},       // no folder part can come from an image
      {"A\\B     C  ", "A_B.C"},
#ifdef _WIN32
      {"CON     TXT", "_CON.TXT"},         // a device's name in every folder there
      {"nul", "_nul"},
      {"A:B     TXT", "A_B.TXT"},          // and no stream of the file A
      {"A?B     C*<", "A_B.C__"},          // nor a character Windows refuses in a name
      {"\"X\"|    > \"", "_X__._ _"},
#else
      {"CON     TXT", "CON.TXT"},
      {"A:B     TXT", "A:B.TXT"},
      {"A?B     C*<", "A?B.C*<"},
#endif
  };
  for (const auto& [stored, expected] : cases) {
    CCARFile file;
    file.name = stored;
    EXPECT_EQ(DefaultExtractName(file), expected) << stored;
  }
}

TEST(TextForEditing, EndsAtTheFirstZeroByteOrTheFileSize) {
  CCARFile file;
  file.data = Bytes(std::string("AB\x9b" "C\0DE", 7));
  file.size = 7;
  EXPECT_EQ(TextForEditing(file), "AB\x9b" "C");
  file.data = Bytes("LINE\x9b");
  file.size = 5;
  EXPECT_EQ(TextForEditing(file), "LINE\x9b");
  file.size = 2;   // the size counts, not the buffer
  EXPECT_EQ(TextForEditing(file), "LI");
}

class StoreEditedTextTest : public DocumentTest {
 protected:
  const CCARFile& Config(std::string_view text, std::uint8_t bank) {
    const CCARFile& file = AddFile(kConfigSysName, static_cast<std::uint32_t>(text.size()), bank);
    doc.m_car.SetData(file, Bytes(text));
    return file;
  }
  static std::string Text(const CCARFile& file) { return {file.data.begin(), file.data.end()}; }
};

TEST_F(StoreEditedTextTest, EnsuresExactlyOneFinalEndOfLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"DEVICE=X", "DEVICE=X" + kEol},
      {"DEVICE=X" + kEol, "DEVICE=X" + kEol},
      {"A" + kEol + kEol, "A" + kEol + kEol},
      {"", kEol},
  };
  Load(ImageBuilder(2));
  const CCARFile& file = Config("OLD" + kEol, 15);
  for (const auto& [edited, stored] : cases) {
    EXPECT_EQ(StoreEditedText(doc, file, edited), EditOutcome::Stored);
    EXPECT_EQ(Text(file), stored);
    EXPECT_EQ(file.size, stored.size());
    EXPECT_EQ(file.bank, 15);
  }
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(StoreEditedTextTest, MovesToAnotherUserBankWhenItsOwnIsFull) {
  Load(ImageBuilder(2, 16));
  const CCARFile& file = Config("A" + kEol, 15);
  AddFile("FILLER  DAT", kBankBody - 2, 15);
  EXPECT_EQ(StoreEditedText(doc, file, "ABC"), EditOutcome::Stored);
  EXPECT_EQ(file.bank, 16);
  EXPECT_EQ(Text(file), "ABC" + kEol);
}

TEST_F(StoreEditedTextTest, NoRoomLeavesTheFileAsItWas) {
  Load(ImageBuilder(2));
  const CCARFile& file = Config("A" + kEol, 15);
  AddFile("FILLER  DAT", kBankBody - 2, 15);
  EXPECT_EQ(StoreEditedText(doc, file, "ABC"), EditOutcome::NoRoom);
  EXPECT_EQ(Text(file), "A" + kEol);
  EXPECT_EQ(file.size, 2u);
  EXPECT_EQ(file.bank, 15);
  EXPECT_EQ(host.Texts(), std::vector<std::string>{"No room for file CONFIG  SYS in user bank !"});
}

TEST_F(StoreEditedTextTest, AnUnplacedFileKeepsItsTextWhenItFitsTheRoomForUnplacedFiles) {
  Load(ImageBuilder(2));
  AddFile("FILLER  DAT", kBankBody, 15);   // no user bank has room
  const CCARFile& file = Config("A" + kEol, kNoBank);
  EXPECT_EQ(StoreEditedText(doc, file, "ABC"), EditOutcome::Stored);
  EXPECT_EQ(Text(file), "ABC" + kEol);
  EXPECT_EQ(file.bank, kNoBank);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(StoreEditedTextTest, AnUnplacedFileThatFitsNowhereIsNotChanged) {
  Load(ImageBuilder(2));
  AddFile("FILLER  DAT", kBankBody, 15);
  AddFile("BIG     DAT", kBankBody - 4, kNoBank);   // leaves 4 bytes of room for unplaced files
  const CCARFile& file = Config("A" + kEol, kNoBank);
  EXPECT_EQ(StoreEditedText(doc, file, "ABCDE"), EditOutcome::NoRoom);
  EXPECT_EQ(Text(file), "A" + kEol);
  EXPECT_EQ(file.bank, kNoBank);
  EXPECT_EQ(host.Texts(), std::vector<std::string>{"No room for file CONFIG  SYS in user bank !"});
}

TEST_F(StoreEditedTextTest, AnUnplacedFileTooLargeForTheUnplacedRoomIsPlacedInABankWithRoom) {
  Load(ImageBuilder(2));
  AddFile("BIG     DAT", kBankBody - 4, kNoBank);
  const CCARFile& file = Config("A" + kEol, kNoBank);
  EXPECT_EQ(StoreEditedText(doc, file, "ABCDE"), EditOutcome::Stored);
  EXPECT_EQ(file.bank, 15);
  EXPECT_EQ(Text(file), "ABCDE" + kEol);
}

}  // namespace
