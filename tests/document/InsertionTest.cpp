// InsertFile: naming, the CONFIG.SYS end byte, the size and directory limits, the replacement
// questions and age test, placement; the Insert new file command; RefitFile.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/Platform.h"

#include <optional>

#include "DocumentTestFixture.h"
#include "document/FileProperties.h"
#include "platform/Files.h"

namespace {

using InsertionTest = DocumentTest;

// Banks 15 to 19 of a 32-bank image filled to the last byte.
ImageBuilder WithFullBanks15To19() {
  ImageBuilder builder(2, 31);
  // A file of kBankBody bytes leaves no byte free, so a search for room that starts at bank 15 has
  // to go on to bank 20.
  for (int bank = 15; bank <= 19; ++bank) builder.File("FULL" + std::to_string(bank) + "  DAT", kBankBody, static_cast<std::uint8_t>(bank));
  return builder;
}

TEST_F(InsertionTest, ANewFileGoesToTheLowestUserBankWithRoomAndIsSelected) {
  Load(ImageBuilder(2, 31).File("AAA     COM", 8000, 15).File("ZZZ     COM", 100, 16));
  const std::string path = PcFile("menu.com", 500, 2024, 6, 1, 13, 14, 15);

  const CCARFile* file = doc.InsertFile(path, false).file;
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->name, "MENU    COM");
  EXPECT_EQ(file->bank, 16);
  EXPECT_EQ(file->size, 500u);
  EXPECT_EQ(file->data, std::vector<std::uint8_t>(500, 0x41));
  EXPECT_EQ(file->status, 8);
  EXPECT_EQ(file->date, (std::array<std::uint8_t, 3>{1, 6, 24}));
  EXPECT_EQ(file->time, (std::array<std::uint8_t, 3>{13, 14, 15}));
  // Auto sort puts "MENU    COM" first; the view is refreshed, then the new row selected.
  EXPECT_EQ(Names().front(), "MENU    COM");
  EXPECT_EQ(view.selected, file);
  EXPECT_EQ(view.selectedAfterUpdates, 1);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(doc.IsModified());   // the caller marks it
}

// Insertions keep what they know of the list's order and names from one to the next. A rename
// in the file properties changes both behind their back: the next insertion must still sort the
// whole list and find the file under its new name.
TEST_F(InsertionTest, AfterARenameTheNextInsertionsSortAndReplaceByTheNewName) {
  Load(ImageBuilder(2, 31).File("OLD     COM", 10, 15));
  ASSERT_NE(doc.InsertFile(PcFile("first.com", 10), true).file, nullptr);
  FileProperties renaming(doc.m_car, *doc.m_car.FindFile("OLD     COM"));
  renaming.SetName("AAA");
  ASSERT_EQ(renaming.Accept(host), FileProperties::OkResult::Accepted);
  ASSERT_EQ(Names(), (std::vector<std::string>{"FIRST   COM", "AAA     COM"}));

  EXPECT_EQ(doc.InsertFile(PcFile("zzz.com", 10), true).result, InsertResult::Inserted);
  EXPECT_EQ(Names(), (std::vector<std::string>{"AAA     COM", "FIRST   COM", "ZZZ     COM"}));
  EXPECT_EQ(doc.InsertFile(PcFile("aaa.com", 20), true).result, InsertResult::Replaced);
  EXPECT_EQ(doc.InsertFile(PcFile("old.com", 30), true).result, InsertResult::Inserted);
  EXPECT_EQ(Names(), (std::vector<std::string>{"AAA     COM", "FIRST   COM", "OLD     COM", "ZZZ     COM"}));
  EXPECT_EQ(doc.m_car.FindFile("AAA     COM")->size, 20u);
}

TEST_F(InsertionTest, RomNameOverridesThePathAndWithoutAutoSortTheFileIsAppended) {
  Load(ImageBuilder().File("ZZZ     COM", 10));
  doc.OnAutoSort();
  const CCARFile* file = doc.InsertFile(PcFile("whatever.bin", 10), true, std::string("dir\\start.exe")).file;
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Names(), (std::vector<std::string>{"ZZZ     COM", "START   EXE"}));
}

// A long PC name is kept long until the entry cuts it to 11 characters: two names that agree in
// those 11 are one name, so the second replaces the first instead of saving the name twice.
TEST_F(InsertionTest, TwoLongNamesAlikeInTheirFirst11CharactersAreOneName) {
  Load(ImageBuilder());
  ASSERT_NE(doc.InsertFile(PcFile("abcdefghij.com", 10, 2024, 6, 1, 12, 0, 0), true).file, nullptr);
  const CCARFile* second = doc.InsertFile(PcFile("abcdefghij.cxx", 20, 2024, 6, 2, 12, 0, 0), true).file;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(doc.m_car.GetFileCount(), 1);
  EXPECT_EQ(second->size, 20u);
  EXPECT_EQ(doc.m_car.FindFile("ABCDEFGHIJC"), second);
}

TEST_F(InsertionTest, AFileThatCannotBeOpenedIsPassedOverSilently) {
  Load(ImageBuilder());
  EXPECT_EQ(doc.InsertFile(dir.File("missing.com"), false).file, nullptr);
  EXPECT_EQ(doc.InsertFile("", true).file, nullptr);
  EXPECT_EQ(doc.InsertFile(dir.Path(), false).file, nullptr);
#if KRV_POSIX_FIXTURES
  // Neither a FIFO without a writer nor a device is waited for or read: they are no PC files.
  ASSERT_EQ(::mkfifo(dir.File("fifo.com").c_str(), 0600), 0);
  EXPECT_EQ(doc.InsertFile(dir.File("fifo.com"), false).file, nullptr);
  EXPECT_EQ(doc.InsertFile("/dev/zero", false).file, nullptr);
#endif
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(doc.m_car.GetFileCount(), 0);
}

TEST_F(InsertionTest, TheOutcomeNamesHowEachInsertionEnded) {
  struct Case {
    const char* what;
    std::string pcName;
    std::size_t size;
    int year;
    std::optional<Answer> replaceExisting;   // the user's answer, when not quiet
    InsertResult result;
  };
  // The image holds MENU.COM of 2024 in a user bank and DOS.SYS in a kernel bank.
  const Case cases[] = {
      {"new name", "new.com", 10, 2024, std::nullopt, InsertResult::Inserted},
      {"newer copy, quiet", "menu.com", 10, 2025, std::nullopt, InsertResult::Replaced},
      {"older copy, quiet", "menu.com", 10, 2023, std::nullopt, InsertResult::SkippedNotNewer},
      {"user says no", "menu.com", 10, 2025, Answer::No, InsertResult::Declined},
      {"larger than a bank", "big.com", kBankBody + 1, 2024, std::nullopt, InsertResult::Refused},
      {"kernel-area name", "dos.sys", 10, 2030, std::nullopt, InsertResult::Refused},
      {"no such PC file", "", 0, 2024, std::nullopt, InsertResult::Unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(ImageBuilder().File({"MENU    COM", {1, 2, 3}, 15, 8, {1, 1, 24}, {12, 0, 0}}).File("DOS     SYS", 100, 4));
    const std::string path = c.pcName.empty() ? dir.File("missing.com") : PcFile(c.pcName, c.size, c.year, 1, 1);
    if (c.replaceExisting) host.Answer(MsgId::ReplaceExisting, *c.replaceExisting);

    const InsertOutcome outcome = doc.InsertFile(path, !c.replaceExisting);
    EXPECT_EQ(outcome.result, c.result);
    const bool wentIn = c.result == InsertResult::Inserted || c.result == InsertResult::Replaced;
    ASSERT_EQ(outcome.file != nullptr, wentIn);
    if (wentIn) {
      EXPECT_GE(doc.m_car.IndexOf(outcome.file), 0);
    }
    // Only a refusal says something; a decline has shown its question and nothing more.
    EXPECT_EQ(host.messages.size(), c.result == InsertResult::Refused || c.replaceExisting ? 1u : 0u);
  }
}

struct ConfigCase {
  const char* pcName;
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> stored;
};

TEST_F(InsertionTest, ConfigSysAlwaysEndsWithTheEndOfLineByteAndNoOtherFileIsChanged) {
  const ConfigCase cases[] = {
      {"config.sys", {'A', kEndOfLine}, {'A', kEndOfLine}},
      {"config.sys", {'A', 'B'}, {'A', 'B', kEndOfLine}},
      {"config.sys", {}, {kEndOfLine}},
      {"config.txt", {'A', 'B'}, {'A', 'B'}},
  };
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.pcName);
    Load(ImageBuilder());
    const CCARFile* file = doc.InsertFile(PcFile(c.pcName, c.bytes), true).file;
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->data, c.stored);
    EXPECT_EQ(file->size, c.stored.size());
  }
}

struct SizeCase {
  const char* pcName;
  std::size_t size;
  bool fits;
};

TEST_F(InsertionTest, AFileMayFillOneBankBodyAndNoMore) {
  const SizeCase cases[] = {
      {"full.dat", kBankBody, true},
      {"over.dat", kBankBody + 1, false},
      {"config.sys", kBankBody, false},   // its end byte makes it one too many
      {"huge.dat", 10 * kBankSize, false},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.pcName);
    Load(ImageBuilder());
    const CCARFile* file = doc.InsertFile(PcFile(c.pcName, c.size), true).file;
    EXPECT_EQ(file != nullptr, c.fits);
    if (!c.fits) {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0], (Message{MsgId::FileTooLarge, "File " + MakeRomName(c.pcName) + " is too large !",
                                           Icon::Error, Buttons::Ok, Answer::Ok}));
      EXPECT_EQ(doc.m_car.GetFileCount(), 0);
    }
  }
}

TEST_F(InsertionTest, TheTotalFreeLimitAppliesOnlyWhileTheTotalIsNotNegative) {
  Load(ImageBuilder());
  const CCARFile& loose = AddFile("LOOSE   DAT", 0, kNoBank);
  doc.m_car.SetSize(loose, static_cast<std::uint32_t>(doc.m_car.TotalCapacity() - 100));
  EXPECT_EQ(doc.InsertFile(PcFile("big.dat", 101), true).file, nullptr);
  EXPECT_EQ(host.Texts(), std::vector<std::string>{"File BIG     DAT is too large !"});

  host.ClearRecord();
  doc.m_car.SetSize(loose, static_cast<std::uint32_t>(doc.m_car.TotalCapacity() + 1000));
  EXPECT_NE(doc.InsertFile(PcFile("big.dat", 101), true).file, nullptr);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(InsertionTest, TheDirectoryTakesAtMost354Files) {
  for (int existing : {353, 354}) {
    SCOPED_TRACE(existing);
    Load(ImageBuilder());
    for (int i = 0; i < existing; ++i) AddFile("F" + std::to_string(i), 0, 15);
    const CCARFile* file = doc.InsertFile(PcFile("next.com", 10), true).file;
    EXPECT_EQ(file != nullptr, existing == 353);
    EXPECT_EQ(host.Texts(), existing == 353 ? std::vector<std::string>{}
                                            : std::vector<std::string>{"No room for directory entry !"});
  }
}

struct AgeCase {
  // The image file's stamp in its stored form: day, month, two-digit year, then hour, minute,
  // second. The PC file's stamp below is in full calendar form.
  std::array<std::uint8_t, 3> oldDate, oldTime;
  int year, month, day, hour, minute, second;
  bool newer;
};

TEST_F(InsertionTest, QuietModeReplacesOnlyWithANewerPcFile) {
  const AgeCase cases[] = {
      {{1, 1, 99}, {12, 0, 0}, 2000, 1, 1, 12, 0, 0, true},      // year 00 counts as 2000
      {{1, 1, 24}, {12, 0, 0}, 2024, 1, 1, 12, 0, 1, true},      // one second later
      {{1, 1, 24}, {12, 0, 0}, 2024, 1, 1, 12, 0, 0, false},     // identical
      {{1, 1, 24}, {12, 0, 0}, 2023, 12, 31, 23, 59, 59, false},
      {{1, 1, 69}, {0, 0, 0}, 1999, 12, 31, 0, 0, 0, false},     // 2069 after 1999
      {{1, 1, 70}, {0, 0, 0}, 1971, 1, 1, 0, 0, 0, true},        // year 70 counts as 1970
  };
  for (const AgeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    TestFile old{"MENU    COM", std::vector<std::uint8_t>(30, 1), 15, 0x88, c.oldDate, c.oldTime};
    Load(ImageBuilder().File(old));
    doc.SetModifiedFlag(false);
    const std::string path = PcFile("menu.com", 40, c.year, c.month, c.day, c.hour, c.minute, c.second);

    const CCARFile* file = doc.InsertFile(path, true).file;
    EXPECT_EQ(file != nullptr, c.newer);
    EXPECT_TRUE(host.messages.empty());
    ASSERT_EQ(doc.m_car.GetFileCount(), 1);
    EXPECT_EQ(doc.m_car.GetFile(0)->size, c.newer ? 40u : 30u);
    EXPECT_EQ(doc.m_car.GetFile(0)->status, 0x88);   // a replacement keeps the old status
    EXPECT_EQ(doc.IsModified(), c.newer);
  }
}

TEST_F(InsertionTest, InteractiveReplacementAsksOnceForAnOlderImageFileAndTwiceOtherwise) {
  Load(ImageBuilder().File({"MENU    COM", {1, 2, 3}, 15, 8, {1, 1, 24}, {12, 0, 0}}));
  const std::string newer = PcFile("menu.com", 10, 2025, 1, 1);
  host.Answer(MsgId::ReplaceExisting, Answer::Yes);
  ASSERT_NE(doc.InsertFile(newer, false).file, nullptr);
  ASSERT_EQ(host.messages.size(), 1u);
  const Message replace{MsgId::ReplaceExisting, "File MENU    COM already exists !\nDo you want to replace it ?", Icon::Warning,
                        Buttons::YesNo, Answer::Yes};
  EXPECT_EQ(host.messages[0], replace);

  host.ClearRecord();
  const std::string same = PcFile("menu.com", 20, 2025, 1, 1);
  host.Answer(MsgId::ReplaceExisting, Answer::Yes).Answer(MsgId::ReplaceNewer, Answer::Yes);
  ASSERT_NE(doc.InsertFile(same, false).file, nullptr);
  EXPECT_EQ(host.messages, (std::vector<Message>{replace, {MsgId::ReplaceNewer, "Do you want to replace the newer file MENU    COM ?",
                                                            Icon::Warning, Buttons::YesNo, Answer::Yes}}));
  EXPECT_EQ(doc.m_car.GetFileCount(), 1);
  EXPECT_EQ(doc.m_car.GetFile(0)->size, 20u);
}

TEST_F(InsertionTest, AnsweringNoToEitherQuestionKeepsTheImageFile) {
  for (MsgId refused : {MsgId::ReplaceExisting, MsgId::ReplaceNewer}) {
    Load(ImageBuilder().File({"MENU    COM", {1, 2, 3}, 15, 8, {1, 1, 24}, {12, 0, 0}}));
    doc.SetModifiedFlag(false);
    if (refused == MsgId::ReplaceNewer) host.Answer(MsgId::ReplaceExisting, Answer::Yes);
    host.Answer(refused, Answer::No);
    EXPECT_EQ(doc.InsertFile(PcFile("menu.com", 10, 2020, 1, 1), false).file, nullptr);
    EXPECT_EQ(doc.m_car.GetFile(0)->data, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(doc.IsModified());
  }
}

TEST_F(InsertionTest, AFileOfThatNameOutsideTheUserBanksIsNeverReplaced) {
  Load(ImageBuilder().File("DOS     SYS", 100, 4));
  EXPECT_EQ(doc.InsertFile(PcFile("dos.sys", 10, 2030, 1, 1), false).file, nullptr);
  EXPECT_EQ(host.Texts(), std::vector<std::string>{"File already exists !"});
  EXPECT_EQ(doc.m_car.GetFile(0)->size, 100u);
}

TEST_F(InsertionTest, ATypeZeroImageHasNoUserBank) {
  Load(ImageBuilder(0).File("DOS     SYS", 100, 4));
  EXPECT_EQ(doc.InsertFile(PcFile("new.com", 10), true).file, nullptr);
  EXPECT_EQ(doc.InsertFile(PcFile("dos.sys", 10, 2030, 1, 1), true).file, nullptr);
  EXPECT_EQ(host.Texts(), (std::vector<std::string>{"No room for file NEW     COM in user bank !", "File already exists !"}));
  EXPECT_EQ(doc.m_car.GetFileCount(), 1);
}

TEST_F(InsertionTest, AReplacementGoesToTheFirstUserBankWithRoomWhichMayBeItsOwn) {
  Load(WithFullBanks15To19().File("DATA    BIN", 100, 20));
  const CCARFile* file = doc.InsertFile(PcFile("data.bin", 200, 2030, 1, 1), true).file;
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->bank, 20);

  Load(ImageBuilder(2, 31).File("FULL    DAT", 7000, 15).File("DATA    BIN", 100, 20));
  file = doc.InsertFile(PcFile("data.bin", 200, 2030, 1, 1), true).file;
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->bank, 15);
}

TEST_F(InsertionTest, AReplacementWithoutRoomPutsTheOldFileBackExactlyWhereItWas) {
  // A 16-bank image has one user bank; after taking out the old file it has 176 bytes free.
  const std::vector<std::uint8_t> oldData(100, 0x77);
  Load(ImageBuilder()
           .File("AAA     DAT", 4000)
           .File({"MENU    COM", oldData, 15, 0x8A, {1, 1, 20}, {12, 0, 0}})
           .File("ZZZ     DAT", 4000));
  const std::vector<std::string> namesBefore = Names();
  doc.SetModifiedFlag(false);

  EXPECT_EQ(doc.InsertFile(PcFile("menu.com", 200, 2030, 1, 1), true).file, nullptr);
  EXPECT_EQ(host.Texts(), std::vector<std::string>{"No room for file MENU    COM in user bank !"});
  EXPECT_EQ(Names(), namesBefore);
  const CCARFile* kept = doc.m_car.GetFile(1);
  EXPECT_EQ(kept->data, oldData);
  EXPECT_EQ(kept->size, 100u);
  EXPECT_EQ(kept->bank, 15);
  EXPECT_EQ(kept->status, 0x8A);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(view.updates, 0);
}

// The same image: the old file's 100 bytes are free for its replacement, so 150 fit its own bank
// and only 200 are refused.
TEST_F(InsertionTest, AReplacementMayUseTheBytesOfTheFileItReplaces) {
  const struct {
    std::size_t size;
    bool fits;
  } cases[] = {{150, true}, {176, true}, {177, false}, {200, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    Load(ImageBuilder()
             .File("AAA     DAT", 4000)
             .File({"MENU    COM", std::vector<std::uint8_t>(100, 0x77), 15, 0x8A, {1, 1, 20}, {12, 0, 0}})
             .File("ZZZ     DAT", 4000));
    doc.SetModifiedFlag(false);
    host.ClearRecord();

    const InsertOutcome outcome = doc.InsertFile(PcFile("menu.com", c.size, 2030, 1, 1), true);
    EXPECT_EQ(outcome.result, c.fits ? InsertResult::Replaced : InsertResult::Refused);
    // A replacement goes where auto sort puts it, "MENU    COM" first; a refusal changes nothing.
    const std::vector<std::string> replaced{"MENU    COM", "AAA     DAT", "ZZZ     DAT"};
    const std::vector<std::string> kept{"AAA     DAT", "MENU    COM", "ZZZ     DAT"};
    EXPECT_EQ(Names(), c.fits ? replaced : kept);
    const CCARFile& menu = *doc.m_car.FindFile("MENU    COM");
    EXPECT_EQ(menu.size, c.fits ? c.size : 100u);
    EXPECT_EQ(menu.bank, 15);
    const std::vector<std::string> noRoom{"No room for file MENU    COM in user bank !"};
    EXPECT_EQ(host.Texts(), c.fits ? std::vector<std::string>{} : noRoom);
    EXPECT_EQ(doc.IsModified(), c.fits);
  }
}

TEST_F(InsertionTest, InsertCommandStopsAtTheFirstFailureAndAlwaysMarksModified) {
  Load(ImageBuilder());
  // The second file is one byte too large for a bank. The third would fit, so its absence below
  // shows that the command stopped and did not merely skip the bad one.
  const std::string first = PcFile("one.com", 10), second = PcFile("two.com", kBankBody + 1), third = PcFile("three.com", 10);
  host.OpenFiles({first, second, third});

  doc.OnInsertNewFile();
  ASSERT_EQ(host.fileDialogs.size(), 1u);
  const FileDialogRequest& request = host.fileDialogs[0];
  EXPECT_EQ(request.id, FileDialogId::InsertFiles);
  EXPECT_TRUE(request.multiSelect);
  EXPECT_TRUE(request.defaultExt.empty());
  EXPECT_TRUE(request.initialName.empty());
  ASSERT_EQ(request.filters.size(), 1u);
  EXPECT_EQ(request.filters[0].label, "All files");
  EXPECT_EQ(request.filters[0].pattern, "*.*");
  EXPECT_EQ(Names(), std::vector<std::string>{"ONE     COM"});
  EXPECT_EQ(host.Texts(), std::vector<std::string>{"File TWO     COM is too large !"});
  // Marked although the command ended in a failure, because the first file had gone in by then.
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(InsertionTest, CancellingTheInsertDialogChangesNothing) {
  Load(ImageBuilder());
  // An empty list of paths stands for the cancelled dialog.
  host.OpenFiles({});
  doc.OnInsertNewFile();
  EXPECT_FALSE(doc.IsModified());
}

using RefitTest = DocumentTest;

TEST_F(RefitTest, AFileGrowsInPlaceWhileItsBankHasRoomElseMovesToTheFirstUserBankWithRoom) {
  // Bank 20 holds the 100-byte file and has 50 bytes free; bank 16 has 160 free.
  const int fill20 = kBankBody - 150, fill16 = kBankBody - 160;
  struct Case {
    std::uint32_t newSize;
    std::uint8_t bank;
  } cases[] = {{150, 20}, {0, 20}, {151, 16}, {160, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newSize);
    Load(ImageBuilder(2, 31)
             .File("FILL15  DAT", kBankBody, 15)
             .File("FILL16  DAT", static_cast<std::uint32_t>(fill16), 16)
             .File("FILL20  DAT", static_cast<std::uint32_t>(fill20), 20)
             .File("TEXT    TXT", 100, 20));
    for (int bank = 17; bank <= 19; ++bank) AddFile("FULL" + std::to_string(bank), kBankBody, static_cast<std::uint8_t>(bank));
    for (int bank = 21; bank <= 31; ++bank) AddFile("FULL" + std::to_string(bank), kBankBody, static_cast<std::uint8_t>(bank));
    const CCARFile& file = *doc.m_car.FindFile("TEXT    TXT");
    EXPECT_EQ(doc.RefitFile(file, c.newSize), c.bank);
    EXPECT_EQ(file.bank, c.bank);
    EXPECT_EQ(file.size, 100u);   // the caller replaces the data
    EXPECT_TRUE(host.messages.empty());
  }
}

TEST_F(RefitTest, NoRoomAnywhereKeepsTheBankAndSaysSo) {
  Load(ImageBuilder().File("FILL    DAT", 8000).File("TEXT    TXT", 100));
  const CCARFile& file = *doc.m_car.FindFile("TEXT    TXT");
  EXPECT_EQ(doc.RefitFile(file, 300), kNoBank);
  EXPECT_EQ(file.bank, 15);
  EXPECT_EQ(host.Texts(), std::vector<std::string>{"No room for file TEXT    TXT in user bank !"});
}

TEST_F(RefitTest, AnUnplacedFileThatFitsTheRoomForUnplacedFilesStaysWithoutABankSilently) {
  Load(ImageBuilder());
  const CCARFile& file = AddFile("LOOSE   TXT", 100, kNoBank);
  EXPECT_EQ(doc.RefitFile(file, 500), kNoBank);
  EXPECT_EQ(file.bank, kNoBank);
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
