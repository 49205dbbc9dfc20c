// The ROM information summary, statistics and bank usage read from synthetic images.
#include <gtest/gtest.h>

#include "document/RomInfo.h"
#include "support/ImageBuilder.h"

namespace {
// Loads the builder's bytes the way an open does, with the directory.
void LoadInto(CCAR& car, const ImageBuilder& builder) {
  // The bytes stay in a named vector so that they outlive the source that Load reads from.
  // ASSERT_TRUE needs a void function and returns from this helper alone, so after a failed load
  // the calling test still runs on.
  const std::vector<std::uint8_t> bytes = builder.Build();
  ASSERT_TRUE(car.Load(MemorySource(bytes), true).Loaded());
}

TEST(RomInfoTest, ImageTypeTextNamesTheLayoutAndTheSizeInKilobytes) {
  struct Case {
    int type;
    std::uint8_t lastBank;
    const char* text;
  };
  const Case cases[] = {
      {2, 15, "KorvanDOS X / intKRV 128kB"},
      {1, 63, "Maxflash/Turbo Freezer/SicCart/Ultimate/SIDE 512kB"},
      {0, 7, "KorvanDOS X 4.2x 64kB"},
  };
  // The size in each text is (lastBank + 1) banks of 8 kB: 15 gives 128, 63 gives 512 and 7 gives
  // 64.
  for (const Case& c : cases) {
    CCAR car;
    LoadInto(car, ImageBuilder(c.type, c.lastBank));
    EXPECT_EQ(ImageTypeText(car), c.text) << "type " << c.type;
  }
  // A type number without a name comes back as its own digits.
  EXPECT_EQ(ImageTypeName(4), "4");
}

TEST(RomInfoTest, SummaryOfAnImageWithTenFiles) {
  ImageBuilder builder;
  builder.ImageDate(5, 9, 10, 25, 3, 7);   // an hour of 25 is shown as 01
  for (int i = 0; i < 10; ++i) builder.File("FILE" + std::to_string(i) + "   COM", 100, 15);
  CCAR car;
  LoadInto(car, builder);

  const RomInfo info = CollectRomInfo(car, "/images/demo.rom");
  EXPECT_EQ(info.summary.romFile, "/images/demo.rom");
  EXPECT_EQ(info.summary.created, " 5-09-10 01:03:07");
  // The directory bank's 8130 bytes less 23 for each of the nine files after the first leave 7923;
  // 344 entries take 7912, and the odd 11 bytes do not count.
  EXPECT_EQ(info.summary.freeDirectoryEntries, 344);   // 7923 / 23
  EXPECT_EQ(info.summary.freeUserBytes, 8176 - 1000);
  EXPECT_EQ(info.statistics.fileCount, 10);
  EXPECT_EQ(info.statistics.totalFree, car.TotalCapacity() - 1000);
  EXPECT_EQ(info.statistics.unallocatedBytes, 0);

  const std::vector<LabelledText> summary = SummaryFields(info.summary);
  // Stops the test here on a wrong size, since the checks below index up to 4.
  ASSERT_EQ(summary.size(), 5u);
  EXPECT_EQ(summary[3], LabelledText("Free directory entries:", "344"));
  EXPECT_EQ(summary[4].first, "Free bytes in user area (max):");
  EXPECT_EQ(StatisticsFields(info.statistics)[3], LabelledText("Unallocated bytes:", "0"));
}

TEST(RomInfoTest, BankUsageHasOneLinePerBankWithHexNumbers) {
  CCAR car;
  // BIG takes 824 bytes, so bank 26 (hex 1A) keeps 8176 - 824 = 7352; A leaves 7676 in bank 15.
  LoadInto(car, ImageBuilder(1, 31).File("BIG     DAT", 9000 - 8176, 26).File("A       COM", 500, 15));
  const RomInfo info = CollectRomInfo(car, "");
  ASSERT_EQ(info.banks.size(), 32u);
  EXPECT_EQ(BankUsageText(info.banks[0]), "Bank 0: 3312 of 3312\n");
  // A bank without room for files still gets its line.
  EXPECT_EQ(BankUsageText(info.banks[1]), "Bank 1: 0 of 0\n");
  EXPECT_EQ(BankUsageText(info.banks[15]), "Bank F: 7676 of 8176\n");
  EXPECT_EQ(BankUsageText(info.banks[26]), "Bank 1A: 7352 of 8176\n");
}

TEST(RomInfoTest, OverfullAndKernelOnlyImagesShowNoFreeRoom) {
  CCAR type0;
  LoadInto(type0, ImageBuilder(0));
  EXPECT_EQ(CollectRomInfo(type0, "").summary.freeUserBytes, 0);   // no user bank at all

  // An over-full directory bank gives no free entries, not a negative count.
  CCAR car;
  // 8200 bytes in a bank that holds 8130 overrun it by 70. BankFree and the usage line keep the
  // sign; only the count of entries stops at zero.
  LoadInto(car, ImageBuilder().File("FULL    DAT", 8200, 2));
  EXPECT_LT(car.BankFree(kDirectoryBank), 0);
  EXPECT_EQ(FreeDirectoryEntries(car), 0);
  EXPECT_EQ(BankUsageText(CollectRomInfo(car, "").banks[2]), "Bank 2: -70 of 8130\n");
}
}  // namespace
