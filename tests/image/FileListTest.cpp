// A new image's defaults, its layout numbers, and the operations on its file list.
#include <gtest/gtest.h>

#include "ImageFixture.h"

namespace {

std::unique_ptr<CCAR> WithFiles(const std::vector<std::string>& names) {
  auto car = std::make_unique<CCAR>();
  for (const auto& name : names) car->AppendFile(MakeFile(name));
  return car;
}

}  // namespace

TEST(Image, NewImageHasTheDefaults) {
  CCAR car;
  EXPECT_EQ(car.GetType(), 2);
  EXPECT_EQ(car.GetLastBank(), 15);
  EXPECT_EQ(car.GetImageSize(), 131072u);
  EXPECT_EQ(car.kernelFree0, 3312);
  EXPECT_EQ(car.kernelFree3, 0);
  EXPECT_TRUE(car.image.empty());
  EXPECT_EQ(car.GetFileCount(), 0);
}

TEST(Image, TypeAndLastBankGiveSizeAndBankOffsets) {
  CCAR car;
  car.SetType(0, false);
  EXPECT_EQ(car.GetLastBank(), 7);
  EXPECT_EQ(car.GetImageSize(), 65536u);
  EXPECT_EQ(car.BankOffset(0), 57344u);
  EXPECT_EQ(car.BankOffset(7), 0u);
  EXPECT_EQ(car.DirectoryOffset(), 40960u);

  car.SetType(2, false);
  car.SetLastBank(31);
  car.SetType(2, true);
  EXPECT_EQ(car.GetLastBank(), 31);
  EXPECT_EQ(car.BankOffset(0), 253952u);
  EXPECT_EQ(car.BankOffset(31), 0u);

  car.SetType(1, true);
  EXPECT_EQ(car.BankOffset(5), 5 * kBankSize);
  EXPECT_EQ(car.SetType(4, false), 4);
  EXPECT_EQ(car.GetLastBank(), 0);   // no default for the other types
  car.SetLastBank(63);
  EXPECT_EQ(car.BankOffset(63), 63 * kBankSize);
  car.SetLastBank(0);
  car.SetType(1, true);
  EXPECT_EQ(car.GetLastBank(), 15);   // 0 restores the default
}

TEST(Image, BanksOutsideTheImageHaveNoPlaceInIt) {
  CCAR car;
  car.SetType(2, false);
  EXPECT_TRUE(car.HasBank(15));
  EXPECT_FALSE(car.HasBank(16));
  EXPECT_FALSE(car.HasBank(kNoBank));
  EXPECT_GE(car.BankOffset(16), car.GetImageSize());   // never a wrapped offset
  car.SetType(0, false);
  EXPECT_TRUE(car.HasBank(7));
  EXPECT_FALSE(car.HasBank(8));
  EXPECT_GE(car.BankOffset(8), car.GetImageSize());
}

TEST(FileList, GetFileAndFindFile) {
  auto car = WithFiles({"MENU    COM", "menu    com", "DATA    BIN"});
  EXPECT_EQ(car->GetFile(0)->name, "MENU    COM");
  EXPECT_EQ(car->GetFile(2)->name, "DATA    BIN");
  EXPECT_EQ(car->GetFile(3), nullptr);
  EXPECT_EQ(car->GetFile(-1), nullptr);
  EXPECT_EQ(car->FindFile("menu    com"), car->GetFile(1));
  EXPECT_EQ(car->FindFile("MENU    COM"), car->GetFile(0));
  EXPECT_EQ(car->FindFile("Menu    Com"), nullptr);
  EXPECT_EQ(car->FindFile("MENU"), nullptr);   // all 11 characters count
  EXPECT_EQ(car->IndexOf(car->GetFile(2)), 2);
  EXPECT_EQ(car->IndexOf(nullptr), -1);
}

TEST(FileList, MoveToTopKeepsTheOrderOfTheOthers) {
  const std::vector<std::string> abcde{"A", "B", "C", "D", "E"};
  const std::pair<int, std::vector<std::string>> cases[] = {
      {3, {"D", "A", "B", "C", "E"}},
      {4, {"E", "A", "B", "C", "D"}},
      {0, abcde},
      {5, abcde},    // invalid: nothing happens
      {-1, abcde},
  };
  for (const auto& [index, expected] : cases) {
    auto car = WithFiles(abcde);
    const CCARFile* moved = car->GetFile(index);
    car->MoveToTop(index);
    EXPECT_EQ(Names(*car), expected) << index;
    if (moved) {
      EXPECT_EQ(car->GetFile(0), moved);   // the same object, not a copy
    }
  }
}

TEST(FileList, RemoveFileOnlyRemovesFilesOfTheList) {
  auto car = WithFiles({"A", "B", "C"});
  CCARFile stranger;
  stranger.name = "S";
  EXPECT_EQ(car->RemoveFile(&stranger), 1);
  EXPECT_EQ(stranger.name, "S");
  EXPECT_EQ(car->GetFileCount(), 3);
  EXPECT_EQ(car->RemoveFile(car->GetFile(1)), 0);
  EXPECT_EQ(Names(*car), (std::vector<std::string>{"A", "C"}));

  car->RemoveAllFiles();
  EXPECT_EQ(car->GetFileCount(), 0);
  EXPECT_EQ(car->RemoveFile(nullptr), 1);
}
