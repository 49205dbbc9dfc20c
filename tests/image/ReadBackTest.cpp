// The read-back check before a write, and the offsets that keep every entry in its own bank.
#include <gtest/gtest.h>

#include "ImageFixture.h"
#include "image/ReadBack.h"

namespace {

// An empty file whose bank is already full, or whose bank's reserved area reaches past the
// bank (bank 1 is all kernel; bank 2's directory counts files without a bank too), used to get
// an offset of 8192 or more that carried into the bank bits of its entry.
TEST(ReadBack, AnEmptyFileKeepsItsBankWhateverItsBankReserves) {
  struct Case {
    const char* what;
    int unbanked;   // files without a bank, which the directory's reserved length counts
    std::uint8_t bank;
  };
  const Case cases[] = {
      {"bank 2 under a directory of 401 entries", 100, 2},
      {"bank 2 under a directory of 2000 entries", 1699, 2},
      {"bank 1, all kernel", 0, 1},
      {"a full user bank", 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto loaded = LoadImage(ImageBuilder(1).File("FULL    BIN", 8176, 15));
    CCAR& car = *loaded->car;
    for (int i = 0; i < 300; ++i) car.AppendFile(MakeFile("P" + std::to_string(i), 0, 15));
    for (int i = 0; i < c.unbanked; ++i) car.AppendFile(MakeFile("U" + std::to_string(i), 10));
    car.AppendFile(MakeFile("EMPTY   BIN", 0, c.bank));

    MemorySink sink;
    ASSERT_TRUE(car.Save(sink));
    auto again = LoadBytes(sink.Bytes());
    ASSERT_TRUE(again->ok);
    const CCARFile* empty = again->car->FindFile("EMPTY   BIN");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->bank, c.bank);
    EXPECT_LE(empty->offset, kBankBody);
  }
}

TEST(ReadBack, BytesThatWouldLoadAsAnotherImageAreRefused) {
  struct Case {
    const char* what;
    int type;
    std::uint8_t lastBank;
    const char* reason;
  };
  const Case cases[] = {
      {"64 KB forward: read as type 0", 1, 7, "would be read as layout type 0, not 1"},
      {"32 KB forward: read as 128 KB", 1, 3, "a file of 32768 bytes would be read as an image of 131072 bytes, not 32768"},
      // Bank 0 moved with the last bank, and took no magic along.
      {"32 KB backward", 2, 3, "its 32768 bytes would not be recognised as an image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto loaded = LoadImage(ImageBuilder(c.type).File("A       BIN", 10, 0));
    CCAR& car = *loaded->car;
    car.SetLastBank(c.lastBank);
    MemorySink sink;
    try {
      car.Save(sink);
      ADD_FAILURE() << "saved";
    } catch (const ReadBackError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
    EXPECT_EQ(sink.Length(), 0u);
  }
}

TEST(ReadBack, BytesWithoutTheMagicOrWithAnotherDirectoryAreRefused) {
  auto loaded = LoadImage(ImageBuilder(1).File("A       BIN", 10, 15).File("B       BIN", 10, 15));
  CCAR& car = *loaded->car;
  std::vector<std::uint8_t> bytes = car.Assemble().value();
  EXPECT_EQ(ReadBackProblem(car, bytes), std::nullopt);

  std::vector<std::uint8_t> noMagic = bytes;
  noMagic[0] = 'X';
  EXPECT_NE(ReadBackProblem(car, noMagic).value_or("").find("would not be recognised as an image"), std::string::npos);

  std::vector<std::uint8_t> otherBank = bytes;
  otherBank[car.DirectoryOffset() + 2 * kEntrySize + 5] = 16;   // B's bank byte
  EXPECT_NE(ReadBackProblem(car, otherBank).value_or("").find("entry 2 (\"B       BIN\", bank 15"), std::string::npos);

  // A file that begins with "KRV" at the start of a backward image's bank 15 would make every
  // reader take the image as forward.
  auto backward = LoadImage(ImageBuilder(2));
  auto file = MakeFile("KRV     BIN", 10, 15);
  file->data = {'K', 'R', 'V', 0, 0, 0, 0, 0, 0, 0};
  backward->car->AppendFile(std::move(file));
  MemorySink sink;
  EXPECT_THROW(backward->car->Save(sink), ReadBackError);
  EXPECT_EQ(sink.Length(), 0u);
}
}  // namespace
