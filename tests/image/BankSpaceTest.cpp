// Space per bank, the totals, bank kinds and the three sorts of the directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "ImageFixture.h"

TEST(BankSpace, CapacityAndReservedAreaOfEachBankRole) {
  CCAR car;
  car.kernelFree0 = 3312;
  car.kernelFree3 = 1000;
  for (int i = 0; i < 10; ++i) car.AppendFile(MakeFile("F" + std::to_string(i), 100, 15));
  struct Row { std::uint8_t bank; int capacity; int reserved; };
  for (const Row& row : {Row{0, 3312, 4864}, Row{1, 0, 8192}, Row{2, 7923, 253}, Row{3, 1000, 7176}, Row{4, 8176, 0},
                         Row{15, 8176, 0}, Row{200, 8176, 0}}) {
    EXPECT_EQ(car.BankCapacity(row.bank), row.capacity) << int(row.bank);
    EXPECT_EQ(car.BankReserved(row.bank), row.reserved) << int(row.bank);
  }
  EXPECT_EQ(car.BankFree(2), 7923);
  EXPECT_EQ(car.BankFree(15), 8176 - 1000);

  // Every entry takes room in bank 2, placed or not.
  car.AppendFile(MakeFile("UNPLACED", 50, kNoBank));
  EXPECT_EQ(car.BankCapacity(2), 7900);
  EXPECT_EQ(car.BankFree(2), 7900);
  car.AppendFile(MakeFile("IN BANK 2", 100, 2));
  EXPECT_EQ(car.BankFree(2), 7877 - 100);
}

TEST(BankSpace, OverFullBankHasNegativeFreeCount) {
  CCAR car;
  car.AppendFile(MakeFile("A", 8000, 16));
  car.AppendFile(MakeFile("B", 500, 16));
  EXPECT_EQ(car.BankFree(16), -324);
  EXPECT_EQ(car.BankFree(1), 0);
}

TEST(BankSpace, UserBanksAndBankKinds) {
  CCAR car;
  for (LayoutType type : {LayoutType::Type1, LayoutType::Type2, LayoutType::Type3}) {
    car.SetType(type, false);
    EXPECT_FALSE(car.IsUserBank(14));
    EXPECT_TRUE(car.IsUserBank(15));
    EXPECT_TRUE(car.IsUserBank(16));
    EXPECT_TRUE(car.IsUserBank(kNoBank));
    EXPECT_EQ(car.BankKind(15), "User");
    EXPECT_EQ(car.BankKind(14), "Sys");
    EXPECT_EQ(car.BankKind(kNoBank), "None");
  }
  car.SetType(LayoutType::Type0, false);
  for (int bank = 0; bank <= 255; ++bank) {
    EXPECT_FALSE(car.IsUserBank(static_cast<std::uint8_t>(bank)));
    EXPECT_EQ(car.BankKind(static_cast<std::uint8_t>(bank)), bank == 255 ? "None" : "Sys");
  }
}

TEST(BankSpace, TotalsCountUnplacedFilesAsUsingSpace) {
  auto loaded = LoadImage(ImageBuilder(1).Marker3(4000).File("A", 1000, 15).File("B", 200, 0));
  CCAR& car = *loaded->car;
  car.AppendFile(MakeFile("LOOSE", 500, kNoBank));
  std::int64_t sumOfFree = 0;
  for (int bank = 0; bank <= car.GetLastBank(); ++bank) sumOfFree += car.BankFree(static_cast<std::uint8_t>(bank));
  EXPECT_EQ(car.TotalFileBytes(), 1700);
  EXPECT_EQ(car.UnallocatedBytes(), 500);
  EXPECT_EQ(car.TotalFree(), sumOfFree - 500);
  EXPECT_EQ(car.TotalCapacity(), 3312 + 0 + (8176 - 23 * 4) + 4171 + 12 * 8176);
}

TEST(BankSpace, UserAreaFreeLeavesOutOverFullBanks) {
  CCAR car;
  car.AppendFile(MakeFile("FULL", 9000, 15));   // over-full: adds nothing, takes nothing away
  car.AppendFile(MakeFile("SYS", 100, 4));      // not a user bank
  car.AppendFile(MakeFile("LOOSE", 100, kNoBank));
  EXPECT_EQ(car.UserAreaFree(), 0);             // banks 15 only in a 16-bank image

  car.SetLastBank(17);
  car.AppendFile(MakeFile("SOME", 176, 16));
  EXPECT_EQ(car.UserAreaFree(), 8000 + 8176);
  car.SetType(LayoutType::Type0, false);
  EXPECT_EQ(car.UserAreaFree(), 0);
}

TEST(Sort, ByNameIgnoresCaseAndPutsMenuFirst) {
  const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{"b       COM", "MENU    COM", "A       COM"}, {"MENU    COM", "A       COM", "b       COM"}},
      // Equal without regard to case: the earlier one stays first.
      {{"abc", "ABC", "Abc"}, {"abc", "ABC", "Abc"}},
      // Letters fold to lower case, so '_' (between the cases) sorts before letters.
      {{"A", "_", "a1"}, {"_", "A", "a1"}},
      // Only the exact name moves to the head; a prefix sorts first.
      {{"menu    com", "MENU", "ZZZ", "MENU    COM"}, {"MENU    COM", "MENU", "menu    com", "ZZZ"}},
      // Long names: a case difference early does not decide, a later letter does.
      {{"AbcdefgZ", "abcdefgA", "abcdefghIJK", "ABCDEFGHijj", "abcdefgh"},
       {"abcdefgA", "abcdefgh", "ABCDEFGHijj", "abcdefghIJK", "AbcdefgZ"}},
  };
  for (const auto& [names, expected] : cases) {
    CCAR car;
    for (const auto& name : names) car.AppendFile(MakeFile(name));
    car.Sort(SortKey::Name);
    EXPECT_EQ(Names(car), expected);
  }
}

TEST(Sort, ByBankAndBySizeAreStable) {
  CCAR car;
  car.AppendFile(MakeFile("A", 10, kNoBank));
  car.AppendFile(MakeFile("B", 30, 16));
  car.AppendFile(MakeFile("C", 10, 15));
  car.AppendFile(MakeFile("D", 30, 15));
  car.Sort(SortKey::Bank);
  EXPECT_EQ(Names(car), (std::vector<std::string>{"C", "D", "B", "A"}));
  car.Sort(SortKey::Size);
  EXPECT_EQ(Names(car), (std::vector<std::string>{"D", "B", "C", "A"}));
}

TEST(BankSpace, UsageInOnePassAgreesWithBankFree) {
  CCAR car;
  car.SetLastBank(20);
  car.AppendFile(MakeFile("A", 8000, 15));
  car.AppendFile(MakeFile("B", 500, 15));   // bank 15 over-full
  car.AppendFile(MakeFile("C", 3000, 16));
  car.AppendFile(MakeFile("D", 100, 2));
  car.AppendFile(MakeFile("E", 700, kNoBank));
  const CCAR::BankBytes used = car.BankUsage();
  for (int bank = 0; bank <= 255; ++bank) {
    const auto b = static_cast<std::uint8_t>(bank);
    EXPECT_EQ(car.BankFree(b, used), car.BankFree(b)) << bank;
  }
  EXPECT_EQ(used[kNoBank], 700);
}

TEST(BankSpace, FirstUserBankWithRoomTakesTheLowestThatFits) {
  CCAR car;
  car.SetLastBank(18);
  car.AppendFile(MakeFile("FULL", 9000, 15));   // over-full: never chosen, however small the file
  car.AppendFile(MakeFile("HALF", 4176, 16));
  car.AppendFile(MakeFile("SYS", 10, 4));       // system banks never take a file
  struct Row { std::uint32_t size; std::uint8_t bank; };
  for (const Row& row : {Row{0, 16}, Row{4000, 16}, Row{4001, 17}, Row{8176, 17}, Row{8177, kNoBank}}) {
    EXPECT_EQ(car.FirstUserBankWithRoom(row.size), row.bank) << row.size;
  }
  car.SetType(LayoutType::Type0, false);
  EXPECT_EQ(car.FirstUserBankWithRoom(1), kNoBank);
}

namespace {
// What Sort made of a list before it looked at the order first: a stable sort every time, then
// the first "MENU    COM" in front for the name order.
void SortAlways(std::vector<std::string>& names, SortKey key, const CCAR& sizesAndBanks) {
  std::vector<std::unique_ptr<CCARFile>> files;
  for (const auto& name : names) {
    const CCARFile* model = sizesAndBanks.FindFile(name);
    files.push_back(MakeFile(name, model->size, model->bank));
  }
  const auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::stable_sort(files.begin(), files.end(), [&](const auto& a, const auto& b) {
    if (key == SortKey::Bank) return a->bank < b->bank;
    if (key == SortKey::Size) return a->size > b->size;
    return lower(a->name) < lower(b->name);
  });
  if (key == SortKey::Name) {
    const auto menu = std::find_if(files.begin(), files.end(), [](const auto& f) { return f->name == kMenuComName; });
    if (menu != files.end()) std::rotate(files.begin(), menu, menu + 1);
  }
  names.clear();
  for (const auto& file : files) names.push_back(file->name);
}
}  // namespace

// Files added one by one in every order of a small set (names equal but for case, the menu,
// equal sizes and banks) give the list that a full sort after each addition gave.
TEST(Sort, AddingInOrderMatchesSortingAfterEachFile) {
  CCAR model;
  const std::vector<std::string> pool = {"MENU    COM", "b", "A", "a", "menu    com", "C"};
  const std::uint32_t sizes[] = {10, 30, 10, 20, 30, 10};
  const std::uint8_t banks[] = {15, kNoBank, 16, 15, 16, 17};
  for (std::size_t i = 0; i < pool.size(); ++i) model.AppendFile(MakeFile(pool[i], sizes[i], banks[i]));

  for (SortKey key : {SortKey::Name, SortKey::Bank, SortKey::Size}) {
    std::vector<std::string> order = pool;
    std::sort(order.begin(), order.end());
    do {
      CCAR car;
      std::vector<std::string> expected;
      for (const auto& name : order) {
        const CCARFile* file = model.FindFile(name);
        car.AppendFileSorted(MakeFile(name, file->size, file->bank), key);
        expected.push_back(name);
        SortAlways(expected, key, model);
        ASSERT_EQ(Names(car), expected) << "key " << static_cast<int>(key);
      }
      car.Sort(key);   // a sorted list stays as it is
      ASSERT_EQ(Names(car), expected);
    } while (std::next_permutation(order.begin(), order.end()));
  }
}
