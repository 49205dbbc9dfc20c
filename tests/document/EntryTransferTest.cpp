// Files leaving the image through the clipboard or a drag: the entry format, the PC names of
// the exported files, and inserting entries by the rules of inserting a PC file.
#include <gtest/gtest.h>

#include "DocumentTestFixture.h"
#include "document/EntryTransfer.h"
#include "document/FileCommands.h"
#include "platform/Files.h"

#include <tuple>

namespace {

CCARFile Entry(const std::string& name, std::vector<std::uint8_t> data, std::uint8_t status = 0x48,
               std::array<std::uint8_t, 3> date = {24, 12, 26}, std::array<std::uint8_t, 3> time = {8, 30, 15}) {
  CCARFile file;
  file.name = name;
  file.status = status;
  file.date = date;
  file.time = time;
  file.size = static_cast<std::uint32_t>(data.size());
  file.data = std::move(data);
  return file;
}

TEST(EntryFormat, CarriesNameStatusDateTimeAndTheStoredBytes) {
  CCARFile menu = Entry("menu    com", {1, 2, 3, 0, 5});
  menu.size = 4;   // only the stored bytes travel
  const CCARFile empty = Entry("EMPTY   DAT", {}, 0x08);
  const auto decoded = DecodeEntries(EncodeEntries({&menu, &empty}));
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->size(), 2u);
  const CCARFile& first = decoded->front();
  EXPECT_EQ(first.name, "menu    com");
  EXPECT_EQ(first.status, 0x48);
  EXPECT_EQ(first.date, (std::array<std::uint8_t, 3>{24, 12, 26}));
  EXPECT_EQ(first.time, (std::array<std::uint8_t, 3>{8, 30, 15}));
  EXPECT_EQ(first.data, (std::vector<std::uint8_t>{1, 2, 3, 0}));
  EXPECT_EQ(first.size, 4u);
  EXPECT_TRUE(decoded->back().data.empty());
}

TEST(EntryFormat, AnythingButAWholeEntryListIsRefused) {
  const CCARFile menu = Entry("MENU    COM", {1, 2, 3});
  const std::vector<std::uint8_t> good = EncodeEntries({&menu});
  // Every cut short of the whole, and one byte too many.
  for (std::size_t length = 0; length < good.size(); ++length) {
    EXPECT_FALSE(DecodeEntries({good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)})) << length;
  }
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_FALSE(DecodeEntries(longer));
  std::vector<std::uint8_t> otherVersion = good;
  otherVersion[4] = 2;
  EXPECT_FALSE(DecodeEntries(otherVersion));
  // A count far beyond what follows allocates nothing for it.
  const std::vector<std::uint8_t> hugeCount{'K', 'R', 'V', 'E', 1, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_FALSE(DecodeEntries(hugeCount));
}

TEST(ExportNames, ExtractNamesMadeSafeAndUniqueIgnoringCase) {
  const CCARFile files[] = {
      Entry("MENU    COM", {}), Entry("menu    com", {}), Entry("MENU    COM", {}),
      Entry("           ", {}),              // all blanks: "." would be the folder itself
      Entry("A\tB     TXT", {}),             // a control byte
      Entry("../X    Y  ", {}),              // separators, as Extract already replaces them
      Entry("README     ", {}), Entry("README     ", {}),
  };
  std::vector<const CCARFile*> pointers;
  for (const CCARFile& file : files) pointers.push_back(&file);
#ifdef _WIN32
  // No name ends in a dot on Windows: an empty extension leaves none.
  const std::vector<std::string> expected{"MENU.COM", "menu-2.com", "MENU-3.COM", "_",
                                          "A_B.TXT",  ".._X.Y",     "README",     "README-2"};
#else
  const std::vector<std::string> expected{"MENU.COM", "menu-2.com", "MENU-3.COM", "_.",
                                          "A_B.TXT",  ".._X.Y",     "README.",    "README-2."};
#endif
  const std::vector<std::string> names = ExportNames(pointers);
  EXPECT_EQ(names, expected);
  for (const std::string& name : names) EXPECT_TRUE(IsSafePcName(name)) << name;
}

TEST(ExportFiles, WritesEachFileUnderItsNameIntoTheFolderDatedByTheEntry) {
  TempDir dir;
  const CCARFile a = Entry("MENU    COM", {1, 2}, 0x48, {3, 4, 85}, {23, 59, 58});
  // Day 0 names no moment: the file is dated when it is written, as any new file is.
  const CCARFile b = Entry("MENU    COM", {3}, 0x48, {0, 4, 25});
  const std::vector<std::string> paths = WriteExportFiles(dir.Path(), {&a, &b});
  ASSERT_EQ(paths, (std::vector<std::string>{dir.File("MENU.COM"), dir.File("MENU-2.COM")}));
  EXPECT_EQ(ReadBytes(paths[0]), a.data);
  EXPECT_EQ(ReadBytes(paths[1]), b.data);
  const std::optional<LocalTime> dated = files::LastWriteTime(paths[0]);
  ASSERT_TRUE(dated);
  EXPECT_EQ(std::tie(dated->year, dated->month, dated->day, dated->hour, dated->minute, dated->second),
            std::make_tuple(1985, 4, 3, 23, 59, 58));
  const std::optional<LocalTime> now = files::LastWriteTime(paths[1]);
  ASSERT_TRUE(now);
  EXPECT_GE(now->year, CurrentLocalTime().year - 1);
}

TEST_F(DocumentTest, PastedEntriesKeepTheirNameDateTimeAndStatus) {
  Load(ImageBuilder().File("MENU    COM", 10));
  const int inserted = InsertEntries(doc, {Entry("GAME    BAS", {7, 7, 7}, 0x49)});
  EXPECT_EQ(inserted, 1);
  const CCARFile* game = doc.m_car.FindFile("GAME    BAS");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->status, 0x49);
  EXPECT_EQ(game->date, (std::array<std::uint8_t, 3>{24, 12, 26}));
  EXPECT_EQ(game->time, (std::array<std::uint8_t, 3>{8, 30, 15}));
  EXPECT_EQ(game->size, 3u);
  EXPECT_TRUE(doc.m_car.IsUserBank(game->bank));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.selected, game);
}

TEST_F(DocumentTest, PastedEntriesMeetTheQuestionsAndLimitsOfInsertion) {
  Load(ImageBuilder().File(TestFile{"GAME    BAS", {1}, 15, 8, {1, 1, 25}}));
  // An older entry of the same name: both replacement questions; No to the second keeps the file.
  host.Answer(MsgId::ReplaceExisting, Answer::Yes).Answer(MsgId::ReplaceNewer, Answer::No);
  EXPECT_EQ(InsertEntries(doc, {Entry("GAME    BAS", {2}, 0x48, {1, 1, 24}), Entry("NEXT    BAS", {3})}), 0);
  EXPECT_EQ(host.Texts(), (std::vector<std::string>{"File GAME    BAS already exists !\nDo you want to replace it ?",
                                                    "Do you want to replace the newer file GAME    BAS ?"}));
  EXPECT_EQ(doc.m_car.FindFile("NEXT    BAS"), nullptr);   // the first refusal ends the paste
  EXPECT_FALSE(doc.IsModified());

  host.ClearRecord();
  EXPECT_EQ(InsertEntries(doc, {Entry("BIG     DAT", std::vector<std::uint8_t>(kBankBody + 1))}), 0);
  EXPECT_EQ(host.Texts(), std::vector<std::string>{"File BIG     DAT is too large !"});

  // A newer entry replaces the file after the one question, and brings its own status.
  host.ClearRecord();
  host.Answer(MsgId::ReplaceExisting, Answer::Yes);
  EXPECT_EQ(InsertEntries(doc, {Entry("GAME    BAS", {9}, 0x4A)}), 1);
  EXPECT_EQ(doc.m_car.FindFile("GAME    BAS")->status, 0x4A);
  EXPECT_EQ(doc.m_car.GetFileCount(), 1);
}

}  // namespace
