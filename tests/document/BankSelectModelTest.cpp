// The bank selection rules without a window: which banks are listed, which one is pre-selected,
// and the texts of the items and of the free bytes.
#include <gtest/gtest.h>

#include "document/BankSelectModel.h"
#include "support/ImageBuilder.h"

namespace {
CCAR& Load(CCAR& car, const ImageBuilder& builder) {
  EXPECT_TRUE(builder.LoadInto(car));
  return car;
}

TEST(BankSelect, OnlyBanksThatFitAreListedAndTheTightestIsChosen) {
  // Banks 4 to 14 full, bank 0 with 312 free, bank 2 with 510 free, bank 15 with 2000 free.
  ImageBuilder builder;
  for (int bank = 4; bank <= 14; ++bank) builder.File("FULL" + std::to_string(bank) + "   DAT", kBankBody, bank);
  builder.File("BANK0   DAT", 3000, 0).File("BANK15  DAT", kBankBody - 2000, 15);
  const int directory = kEntrySize * (11 + 3 + 1);
  builder.File("BANK2   DAT", kBankBody - directory - 510, 2);
  CCAR car;
  CBankSelectModel model(Load(car, builder), 500);
  EXPECT_EQ(model.Items(), (std::vector<std::string>{"None", " F (User)"}));
  EXPECT_EQ(model.m_nSelectedBank, 15);
  EXPECT_EQ(model.InitialItem(), 1);
  EXPECT_EQ(model.FreeText(" F (User)"), "2000 bytes free");
  EXPECT_EQ(model.FreeText("None"), "");
  EXPECT_EQ(model.ItemOfBank(15), 1);
  EXPECT_EQ(model.ItemOfBank(2), -1);   // 510 - 500 leaves no room for the new entry
  EXPECT_EQ(model.ItemOfBank(kNoBank), 0);
}

TEST(BankSelect, SizeZeroListsEveryBankAndPrefersTheFullKernelBank) {
  CCAR car;
  CBankSelectModel model(Load(car, ImageBuilder(1, 16)), 0);
  const std::vector<std::string> expected{"None", " 0 ", " 1 ", " 2 ", " 3 ", " 4 ", " 5 ", " 6 ", " 7 ", " 8 ", " 9 ",
                                          " A ", " B ", " C ", " D ", " E ", " F (User)", "10 (User)"};
  EXPECT_EQ(model.Items(), expected);
  EXPECT_EQ(model.m_nSelectedBank, 1);   // 0 free bytes; bank 3 too, but bank 1 comes first
  EXPECT_EQ(CBankSelectModel::BankOfItem("10 (User)"), 16);
  EXPECT_EQ(CBankSelectModel::BankOfItem("None"), kNoBank);
}

TEST(BankSelect, OnEqualLeftoversTheLowerBankStaysChosen) {
  // Banks 4 and 9 both keep 100 bytes after 500 more; every other bank keeps more.
  CCAR car;
  CBankSelectModel model(
      Load(car, ImageBuilder().File("FOUR    DAT", kBankBody - 600, 4).File("NINE    DAT", kBankBody - 600, 9)), 500);
  EXPECT_EQ(model.m_nSelectedBank, 4);
  EXPECT_EQ(model.Items()[static_cast<std::size_t>(model.InitialItem())], " 4 ");
}
}  // namespace
