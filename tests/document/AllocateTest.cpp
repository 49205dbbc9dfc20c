// The Allocate banks command: enabled only while files lack a bank; fills the chosen bank.
#include <gtest/gtest.h>

#include "DocumentTestFixture.h"

namespace {

using AllocateTest = DocumentTest;

TEST_F(AllocateTest, TheCommandIsEnabledOnlyWhileSomeFileHasNoBank) {
  Load(ImageBuilder().File("MENU    COM", 10));
  EXPECT_FALSE(doc.CanAllocateBanks());
  // The command is called although it is disabled: it must return before it asks the host for a
  // bank.
  doc.OnAllocateBanks();
  EXPECT_TRUE(host.bankRequests.empty());
  AddFile("LOOSE   DAT", 1, kNoBank);
  EXPECT_TRUE(doc.CanAllocateBanks());
}

TEST_F(AllocateTest, TheChosenBankIsFilledByBestFitAndTheDocumentMarkedModified) {
  Load(ImageBuilder(2, 31).File("MENU    COM", 10));
  AddFile("SIXTY   DAT", 60, kNoBank);
  AddFile("NINETY  DAT", 90, kNoBank);
  host.Bank(std::uint8_t{16});

  doc.OnAllocateBanks();
  EXPECT_EQ(host.bankRequests, std::vector<std::uint16_t>{0});
  // The two loose files need 150 bytes together, so both fit in bank 16. MENU     COM already has
  // a bank and must stay in 15.
  EXPECT_EQ(doc.m_car.FindFile("SIXTY   DAT")->bank, 16);
  EXPECT_EQ(doc.m_car.FindFile("NINETY  DAT")->bank, 16);
  EXPECT_EQ(doc.m_car.FindFile("MENU    COM")->bank, 15);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.updates, 1);
}

TEST_F(AllocateTest, NoneUnplacesEveryFileAndCancelChangesNothing) {
  Load(ImageBuilder().File("MENU    COM", 10));
  AddFile("LOOSE   DAT", 1, kNoBank);
  // The answers are used in order: the first call gets no value, which is Cancel, and the second
  // gets kNoBank, which is None.
  host.Bank(std::nullopt).Bank(kNoBank);

  doc.OnAllocateBanks();
  EXPECT_EQ(doc.m_car.FindFile("MENU    COM")->bank, 15);
  // AddFile does not set the modified flag, so a flag set later comes from the command alone.
  EXPECT_FALSE(doc.IsModified());

  doc.OnAllocateBanks();
  // None also takes the bank from a file that was already placed.
  EXPECT_EQ(doc.m_car.FindFile("MENU    COM")->bank, kNoBank);
  EXPECT_TRUE(doc.IsModified());
}

}  // namespace
