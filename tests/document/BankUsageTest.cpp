// The per-bank numbers of the bank map, the bank usage list and krvtool, on synthetic images.
#include <gtest/gtest.h>

#include "document/BankUsage.h"
#include "support/ImageBuilder.h"

namespace {
// In every row free is capacity less used, and it goes below zero when the files exceed the bank.
// Capacity and reserved make 8176 together, except in bank 1, which is all kernel: 0 and 8192.
struct Expected {
  std::uint8_t bank;
  BankRole kind;
  int capacity;
  int reserved;
  std::int64_t used;
  int free;
  std::vector<std::string> files;
};

struct Case {
  const char* what;
  ImageBuilder image;
  std::size_t bankCount;
  std::vector<Expected> banks;   // the banks worth checking; every bank is checked against BankFree
};

TEST(BankUsageTest, NumbersOfEveryLayout) {
  // The directory takes 23 bytes for each file and for one entry more: seven files give 8 * 23 in
  // the first case, one file gives 2 * 23 in the last. G has bank 255, outside the 16 banks, so it
  // appears in no bank's list but still needs its entry.
  const std::vector<Case> cases = {
      {"type 2 with files in the kernel, directory, system and user banks",
       ImageBuilder(2).Marker3(8000).File("A       COM", 100, 0).File("B       DAT", 1000, 2).File("C       DAT", 50, 3)
           .File("D       DAT", 4000, 7).File("E       DAT", 300, 15).File("F       DAT", 200, 15).File("G       DAT", 9, 255),
       16,
       {{0, BankRole::Kernel, 3312, 4864, 100, 3212, {"A       COM"}},
        {1, BankRole::Kernel, 0, 8192, 0, 0, {}},
        {2, BankRole::Directory, 8176 - 8 * 23, 8 * 23, 1000, 8176 - 8 * 23 - 1000, {"B       DAT"}},
        {3, BankRole::Kernel, 171, 8005, 50, 121, {"C       DAT"}},
        {7, BankRole::System, 8176, 0, 4000, 4176, {"D       DAT"}},
        {14, BankRole::System, 8176, 0, 0, 8176, {}},
        {15, BankRole::User, 8176, 0, 500, 7676, {"E       DAT", "F       DAT"}}}},
      {"type 1 of 32 banks with an over-full user bank",
       ImageBuilder(1, 31).File("BIG     DAT", 8000, 20).File("MORE    DAT", 500, 20),
       32,
       {{20, BankRole::User, 8176, 0, 8500, -324, {"BIG     DAT", "MORE    DAT"}},
        {31, BankRole::User, 8176, 0, 0, 8176, {}}}},
      {"type 0: eight banks and no user bank",
       ImageBuilder(0).File("SYS     DAT", 700, 5),
       8,
       {{2, BankRole::Directory, 8176 - 2 * 23, 2 * 23, 0, 8176 - 2 * 23, {}},
        {5, BankRole::System, 8176, 0, 700, 7476, {"SYS     DAT"}},
        {7, BankRole::System, 8176, 0, 0, 8176, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCAR car;
    ASSERT_TRUE(c.image.LoadInto(car));
    const std::vector<BankUsage> banks = CollectBankUsage(car);
    ASSERT_EQ(banks.size(), c.bankCount);
    for (std::size_t b = 0; b < banks.size(); ++b) {
      // Position and bank number must agree, since the loop below picks its entry with
      // banks[e.bank].
      EXPECT_EQ(banks[b].bank, b);
      // This covers the banks the table leaves out too: the list must give the same free bytes and
      // capacity as the image's own functions.
      EXPECT_EQ(banks[b].free, car.BankFree(banks[b].bank)) << "bank " << b;
      EXPECT_EQ(banks[b].capacity, car.BankCapacity(banks[b].bank)) << "bank " << b;
    }
    for (const Expected& e : c.banks) {
      const BankUsage& usage = banks[e.bank];
      SCOPED_TRACE("bank " + std::to_string(e.bank));
      EXPECT_EQ(usage.kind, e.kind);
      EXPECT_EQ(usage.capacity, e.capacity);
      EXPECT_EQ(usage.reserved, e.reserved);
      EXPECT_EQ(usage.used, e.used);
      EXPECT_EQ(usage.free, e.free);
      EXPECT_EQ(usage.files, e.files);
      // Exactly zero free bytes is full, not over-full, as bank 1 of the first case shows.
      EXPECT_EQ(usage.Overfull(), e.free < 0);
      for (std::size_t i = 0; i < usage.files.size(); ++i) {
        // The names and the indexes run in parallel: entry i of both must mean the same file of
        // the image.
        EXPECT_EQ(car.GetFile(usage.fileIndexes[i])->name, usage.files[i]);
      }
    }
  }
}

TEST(BankUsageTest, FillFractionCountsTheKernelAndDirectoryParts) {
  CCAR car;
  // 4088 is half of the 8176 bytes of a bank, and 9000 is more than a whole one, so the fraction
  // must stop at 1.0.
  ASSERT_TRUE(ImageBuilder(1, 31).File("HALF    DAT", 4088, 15).File("OVER    DAT", 9000, 16).LoadInto(car));
  const std::vector<BankUsage> banks = CollectBankUsage(car);
  // A wrong count ends the test here, before the fixed indexes below could run past the end.
  ASSERT_EQ(banks.size(), 32u);
  EXPECT_DOUBLE_EQ(FillFraction(banks[1]), 1.0);                  // all kernel
  EXPECT_DOUBLE_EQ(FillFraction(banks[0]), 4864.0 / 8176.0);      // the kernel's part, no files
  EXPECT_DOUBLE_EQ(FillFraction(banks[2]), 69.0 / 8176.0);        // the directory of two files
  EXPECT_DOUBLE_EQ(FillFraction(banks[15]), 0.5);
  EXPECT_DOUBLE_EQ(FillFraction(banks[16]), 1.0);                 // over-full
  EXPECT_DOUBLE_EQ(FillFraction(banks[4]), 0.0);

  // A cell shows any use and any free byte: a few directory entries, a bank one byte short.
  struct Cell {
    BankUsage usage;
    int filled;
  };
  // Of 24 units, 69 / 8176 comes to about 0.2 and is raised to 1, while 8175 / 8176 comes to about
  // 23.997 and is held at 23. Only an unused bank gives 0, and only a bank with no free byte gives
  // 24.
  const Cell cells[] = {{banks[2], 1}, {banks[4], 0}, {banks[15], 12}, {banks[16], 24}, {banks[1], 24},
                        {BankUsage{20, BankRole::User, 8176, 0, 8175, 1, {}, {}}, 23}};
  for (const Cell& cell : cells) EXPECT_EQ(FilledWidth(cell.usage, 24), cell.filled) << "bank " << int{cell.usage.bank};
}

TEST(BankUsageTest, DescriptionNamesTheKindTheBytesAndTheFiles) {
  CCAR car;
  ImageBuilder image(1, 31);
  // Bank 26 is shown in hexadecimal as 1A. Its files add up to 8500 bytes, 324 more than the
  // capacity of 8176.
  image.File("BIG     DAT", 8000, 26).File("MORE    DAT", 500, 26);
  // The names run from F100 to F119: twenty files of one byte each.
  for (int i = 0; i < 20; ++i) image.File("F" + std::to_string(100 + i) + "    DAT", 1, 27);
  ASSERT_TRUE(image.LoadInto(car));
  const std::vector<BankUsage> banks = CollectBankUsage(car);
  EXPECT_EQ(BankDescription(banks[26]),
            "Bank 1A: User, over-full\nUsed: 8500 bytes\nFree: -324 bytes\nCapacity: 8176 bytes\n"
            "Files:\n  BIG     DAT\n  MORE    DAT");
  // Used counts the bytes of files only, so a bank that is all kernel shows 0 used as well as 0
  // free.
  EXPECT_EQ(BankDescription(banks[1]), "Bank 1: Kernel\nUsed: 0 bytes\nFree: 0 bytes\nCapacity: 0 bytes\nNo files");
  // A bank of many files lists the first of them and counts the rest.
  const std::string many = BankDescription(banks[27]);
  // F115 is the sixteenth name, so sixteen are listed and the other 4 of the twenty are only
  // counted.
  EXPECT_NE(many.find("\n  F115    DAT\n  and 4 more"), std::string::npos) << many;
}
}  // namespace
