// Assembling and writing a whole image: data packing, directory, kernel banks, trailers, and the
// failures that write nothing.
#include <gtest/gtest.h>

#include <ctime>
#include <cstring>

#include "support/FileEdit.h"
#include "ImageFixture.h"
#include "image/Clock.h"
#include "image/ReadBack.h"

namespace {

constexpr std::size_t kHeaderStampAt = 17;   // date and time bytes of the directory header

class CountingSink : public ByteSink {
 public:
  void Write(std::span<const std::uint8_t> bytes) override {
    ++writes;
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  std::uint64_t Length() const override { return data.size(); }
  int writes = 0;
  std::vector<std::uint8_t> data;
};

std::vector<std::uint8_t> Saved(CCAR& car) {
  CountingSink sink;
  EXPECT_TRUE(car.Save(sink));
  EXPECT_EQ(sink.writes, 1);
  return sink.data;
}

const std::uint8_t* BankIn(const std::vector<std::uint8_t>& bytes, const CCAR& car, std::uint8_t bank) {
  return bytes.data() + car.BankOffset(bank);
}

std::uint16_t WordAt(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

bool AllFF(const std::uint8_t* begin, std::size_t count) {
  return std::all_of(begin, begin + count, [](std::uint8_t b) { return b == 0xFF; });
}

std::array<std::uint8_t, 3> Today() {
  const std::tm local = LocalTimeOf(static_cast<std::int64_t>(std::time(nullptr)));
  return {static_cast<std::uint8_t>(local.tm_mday), static_cast<std::uint8_t>(local.tm_mon + 1),
          static_cast<std::uint8_t>(local.tm_year % 100)};
}

}  // namespace

// The builder writes images from the format's rules alone; saving what was loaded must give the
// same bytes, save for the stamp of the directory header.
TEST(Save, ReproducesAnImageItLoaded) {
  const ImageBuilder builders[] = {
      ImageBuilder(0).File("MENU    COM", 3000, 0).File("CONFIG  SYS", 50, 2).File("A       BIN", 8176, 4).File("B       BIN", 20, 7),
      ImageBuilder(1).Marker3(2000).File("MENU    COM", 300, 15).File("K3      BIN", 6171, 3).File("Z       BIN", 0, 15).File("D       DAT", 100, 15),
      ImageBuilder(2).Marker0(1000).File("X       COM", 7148, 0).File("Y       COM", 8000, 2).File("Q       COM", 1, 14),
      ImageBuilder(2, 40).File("FAR     BIN", 8000, 40).File("NEAR    BIN", 10, 15),
  };
  for (const auto& builder : builders) {
    const std::vector<std::uint8_t> expected = builder.Build();
    auto loaded = LoadBytes(expected);
    ASSERT_TRUE(loaded->ok);
    SCOPED_TRACE(TypeNumber(loaded->car->GetType()));
    const auto before = Today();
    std::vector<std::uint8_t> saved = Saved(*loaded->car);
    const auto after = Today();
    ASSERT_EQ(saved.size(), expected.size());

    std::uint8_t* stamp = saved.data() + loaded->car->DirectoryOffset() + kHeaderStampAt;
    const std::array<std::uint8_t, 3> date{stamp[0], stamp[1], stamp[2]};
    EXPECT_TRUE(date == before || date == after);
    std::memcpy(stamp, expected.data() + loaded->car->DirectoryOffset() + kHeaderStampAt, 6);
    EXPECT_EQ(saved, expected);
    // Saving does not touch what was read, nor the header kept from it.
    EXPECT_EQ(loaded->car->Image(), expected);
    EXPECT_EQ(loaded->car->Header().date, (std::array<std::uint8_t, 3>{5, 9, 10}));
  }
}

TEST(Save, PacksEachBanksFilesInDirectoryOrderAndSetsOffsets) {
  auto loaded = LoadImage(ImageBuilder(1, 31));
  CCAR& car = *loaded->car;
  car.AppendFile(MakeFile("FIRST   BIN", 100, 20));
  car.AppendFile(MakeFile("OTHER   BIN", 30, 16));
  car.AppendFile(MakeFile("SECOND  BIN", 40, 20));
  for (int i = 0; i < 7; ++i) car.AppendFile(MakeFile("DIR" + std::to_string(i) + "    BIN", 5, 2));
  EditFile(car, *car.GetFile(1), [](CCARFile& file) { file.offset = 999; });   // whatever was read is replaced

  const std::vector<std::uint8_t> saved = Saved(car);
  EXPECT_EQ(car.GetFile(0)->offset, 0);
  EXPECT_EQ(car.GetFile(1)->offset, 0);
  EXPECT_EQ(car.GetFile(2)->offset, 100);
  // Ten placed files: a directory of 253 bytes, behind which bank 2's data starts.
  const std::uint8_t* directory = BankIn(saved, car, 2);
  EXPECT_EQ(WordAt(directory + 3), 253);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(car.GetFile(3 + i)->offset, 253 + 5 * i);

  const std::uint8_t* bank20 = BankIn(saved, car, 20);
  EXPECT_TRUE(std::all_of(bank20, bank20 + 100, [](auto b) { return b == 'F'; }));
  EXPECT_TRUE(std::all_of(bank20 + 100, bank20 + 140, [](auto b) { return b == 'S'; }));
  EXPECT_TRUE(AllFF(bank20 + 140, kBankBody - 140));
  EXPECT_TRUE(std::all_of(directory + 253, directory + 288, [](auto b) { return b == 'D'; }));

  // The second entry of bank 20 points at it.
  const std::uint8_t* third = directory + 3 * kEntrySize;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(third + 6), 11), "SECOND  BIN");
  EXPECT_EQ(WordAt(third + 1), (100 | (20 << 13)) & 0xFFFF);
  EXPECT_EQ(third[5], 20);
}

TEST(Save, WritesTheHeaderAndEntriesOnlyForPlacedFiles) {
  auto loaded = LoadImage(ImageBuilder(1));
  CCAR& car = *loaded->car;
  car.AppendFile(MakeFile("PLACED  COM", 10, 15));
  car.AppendFile(MakeFile("NOBANK  COM", 10, kNoBank));
  car.AppendFile(MakeFile("BEYOND  COM", 10, 16));   // the image's last bank is 15
  car.AppendFile(MakeFile("INDIR   COM", 10, 2));

  const std::vector<std::uint8_t> saved = Saved(car);
  const std::uint8_t* directory = BankIn(saved, car, 2);
  EXPECT_EQ(directory[0], 8);
  EXPECT_EQ(WordAt(directory + 1), 0x4000);
  EXPECT_EQ(WordAt(directory + 3), 3 * kEntrySize);
  EXPECT_EQ(directory[5], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(directory + 6), 11), "MAIN       ");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(directory + kEntrySize + 6), 11), "PLACED  COM");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(directory + 2 * kEntrySize + 6), 11), "INDIR   COM");
  // The area reserved for all four entries stays 0xFF where no entry covers it; data follows it.
  EXPECT_TRUE(AllFF(directory + 3 * kEntrySize, 2 * kEntrySize));
  EXPECT_EQ(car.GetFile(3)->offset, 5 * kEntrySize);
  EXPECT_EQ(directory[5 * kEntrySize], 'I');
}

TEST(Save, KernelBanksAndTrailersComeFromTheImageAndFreeAreasFromTheFiles) {
  auto loaded = LoadImage(ImageBuilder(2).Marker0(1000).Marker3(3000).File("OLD     BIN", 500, 4));
  CCAR& car = *loaded->car;
  ASSERT_TRUE(loaded->ok);
  std::vector<std::uint8_t> read = car.Image();
  // Whatever the image held in the free areas is not carried over; a changed bank-1 trailer is.
  auto poke = [&](std::uint8_t bank, std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> image = car.Image();
    image[car.BankOffset(bank) + at] = value;
    car.SetImage(std::move(image));
  };
  poke(0, 8176 - 7148, 0x11);   // first free byte behind the bank-0 kernel
  poke(3, 8176 - 5171, 0x22);
  poke(2, 300, 0x33);
  poke(4, 600, 0x44);
  poke(1, 8176, 0x55);
  car.RemoveAllFiles();

  const std::vector<std::uint8_t> saved = Saved(car);
  for (std::uint8_t bank : {0, 3}) {
    const int kernel = car.BankReserved(bank);
    EXPECT_TRUE(std::equal(BankIn(saved, car, bank), BankIn(saved, car, bank) + kernel, read.begin() + car.BankOffset(bank)));
    EXPECT_TRUE(AllFF(BankIn(saved, car, bank) + kernel, kBankBody - kernel));
  }
  EXPECT_TRUE(std::equal(BankIn(saved, car, 1), BankIn(saved, car, 1) + kBankBody, read.begin() + car.BankOffset(1)));
  EXPECT_TRUE(AllFF(BankIn(saved, car, 2) + kEntrySize, kBankBody - kEntrySize));
  EXPECT_TRUE(AllFF(BankIn(saved, car, 4), kBankBody));

  std::array<std::uint8_t, 16> trailer = ImageBuilder::Trailer();
  trailer[0] = 0x55;
  for (int bank = 0; bank <= 15; ++bank) {
    trailer[kTrailerBankByte] = static_cast<std::uint8_t>(bank);
    const std::uint8_t* at = BankIn(saved, car, static_cast<std::uint8_t>(bank)) + kBankBody;
    EXPECT_TRUE(std::equal(trailer.begin(), trailer.end(), at)) << bank;
  }
}

TEST(Save, ImageNotYetReadGivesFFWhereTheKernelWouldBeAndIsNotWritten) {
  CCAR car;   // type 2, 16 banks, kernelFree0 3312, no image read
  car.AppendFile(MakeFile("NEW     COM", 10, 15));
  car.AppendFile(MakeFile("LOW     COM", 10, 0));
  // Without "KRV" in bank 0 no reader would take the bytes for an image.
  MemorySink sink;
  EXPECT_THROW(car.Save(sink), ReadBackError);
  EXPECT_EQ(sink.Length(), 0u);
  const std::vector<std::uint8_t> saved = car.Assemble().value();
  ASSERT_EQ(saved.size(), 131072u);
  EXPECT_TRUE(AllFF(BankIn(saved, car, 0), 8176 - 3312));
  EXPECT_EQ(BankIn(saved, car, 0)[8176 - 3312], 'L');
  EXPECT_TRUE(AllFF(BankIn(saved, car, 1), kBankBody));
  EXPECT_TRUE(AllFF(BankIn(saved, car, 3), kBankBody));
  for (int bank = 0; bank <= 15; ++bank) {
    const std::uint8_t* trailer = BankIn(saved, car, static_cast<std::uint8_t>(bank)) + kBankBody;
    EXPECT_EQ(trailer[kTrailerBankByte], bank);
    EXPECT_TRUE(AllFF(trailer, kTrailerBankByte));
    EXPECT_TRUE(AllFF(trailer + kTrailerBankByte + 1, kTrailerSize - kTrailerBankByte - 1));
  }
}

struct OverflowCase {
  const char* what;
  std::vector<std::pair<std::uint32_t, std::uint8_t>> files;   // size, bank
  bool fits;
};

TEST(Save, FailsWritingNothingWhenABankOverflows) {
  const OverflowCase cases[] = {
      {"a full bank", {{8176, 15}}, true},
      {"one byte too many", {{8177, 15}}, false},
      {"the second file runs over", {{8000, 15}, {177, 15}}, false},
      {"an empty file right at the end", {{8176, 15}, {0, 15}}, true},
      {"bank 0 behind the kernel", {{3312, 0}}, true},
      {"bank 0 one byte more", {{3313, 0}}, false},
      {"bank 1 takes no data", {{1, 1}}, false},
      {"bank 3 without kernel space", {{1, 3}}, false},
      {"an empty file in bank 3", {{0, 3}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto loaded = LoadImage(ImageBuilder(1));
    CCAR& car = *loaded->car;
    for (const auto& [size, bank] : c.files) car.AppendFile(MakeFile("F" + std::to_string(car.GetFileCount()) + "      BIN", size, bank));
    for (const CCARFile& file : car.Files()) EditFile(car, file, [](CCARFile& edited) { edited.offset = 4321; });

    CountingSink sink;
    EXPECT_EQ(car.Save(sink), c.fits);
    EXPECT_EQ(sink.writes, c.fits ? 1 : 0);
    if (!c.fits) {
      EXPECT_FALSE(car.Assemble().has_value());
      for (const CCARFile& file : car.Files()) EXPECT_EQ(file.offset, 4321);   // no offset is handed out
    }
  }
}

TEST(Save, FailsWhenThePlacedEntriesWouldRunPastTheDirectoryBank) {
  // 354 entries and the header fill 8165 of bank 2's 8176 bytes; one more would run into the
  // trailer.
  for (int count : {354, 355}) {
    SCOPED_TRACE(count);
    auto loaded = LoadImage(ImageBuilder(1));
    for (int i = 0; i < count; ++i) loaded->car->AppendFile(MakeFile("F" + std::to_string(i), 0, 15));
    MemorySink sink;
    EXPECT_EQ(loaded->car->Save(sink), count == 354);
    EXPECT_EQ(sink.Length(), count == 354 ? 131072u : 0u);
  }
}

TEST(Save, OtherTypesAreLaidOutLikeTypeOneOnceTheyHaveALastBank) {
  auto loaded = LoadImage(ImageBuilder(1, 31).File("A       BIN", 10, 31));
  CCAR& car = *loaded->car;
  car.SetType(LayoutType::Type3, false);
  EXPECT_EQ(car.GetLastBank(), 0);
  MemorySink nothing;
  EXPECT_FALSE(car.Save(nothing));   // no banks to hold the kernel and the directory
  EXPECT_EQ(nothing.Length(), 0u);

  car.SetLastBank(31);
  EXPECT_EQ(car.BankOffset(31), 31 * kBankSize);
  const std::vector<std::uint8_t> saved = Saved(car);
  EXPECT_EQ(saved.size(), 32 * kBankSize);
  EXPECT_EQ(std::memcmp(saved.data(), "KRV", 3), 0);
  EXPECT_TRUE(std::equal(car.GetFile(0)->data.begin(), car.GetFile(0)->data.end(), saved.begin() + 31 * kBankSize));
}

TEST(Save, WriteErrorsReachTheCaller) {
  class FailingSink : public ByteSink {
   public:
    void Write(std::span<const std::uint8_t>) override { throw FileError("out.rom", "disk full"); }
    std::uint64_t Length() const override { return 0; }
  } sink;
  CCAR car;
  EXPECT_THROW(car.Save(sink), FileError);
}

// Bank 1 is all kernel, so a file of no bytes is the only one it can hold; its entry must still
// name bank 1 when the image is read back, and no byte of the kernel bank may change.
TEST(Save, AnEmptyFileInBank1KeepsItsBankAndTheKernel) {
  auto loaded = LoadImage(ImageBuilder(1).File("MENU    COM", 10, 15));
  CCAR& car = *loaded->car;
  car.AppendFile(MakeFile("EMPTY   BIN", 0, 1));
  const std::vector<std::uint8_t> before(car.Image().begin() + car.BankOffset(1),
                                         car.Image().begin() + car.BankOffset(1) + kBankBody);
  const std::vector<std::uint8_t> bytes = Saved(car);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), BankIn(bytes, car, 1)));

  CCAR again;
  ASSERT_TRUE(again.Load(MemorySource(bytes), true).Loaded());
  ASSERT_EQ(again.GetFileCount(), 2);
  const CCARFile* empty = again.FindFile("EMPTY   BIN");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->bank, 1);
  EXPECT_EQ(empty->size, 0u);
  EXPECT_EQ(again.FindFile("MENU    COM")->bank, kFirstUserBank);
}
