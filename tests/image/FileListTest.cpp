// A new image's defaults, its layout numbers, and the operations on its file list.
#include <gtest/gtest.h>

#include <functional>

#include "ImageFixture.h"
#include "image/NameIndex.h"

namespace {

std::unique_ptr<CCAR> WithFiles(const std::vector<std::string>& names) {
  auto car = std::make_unique<CCAR>();
  for (const auto& name : names) car->AppendFile(MakeFile(name));
  return car;
}

}  // namespace

TEST(Image, NewImageHasTheDefaults) {
  CCAR car;
  EXPECT_EQ(car.GetType(), LayoutType::Type2);
  EXPECT_EQ(car.GetLastBank(), 15);
  EXPECT_EQ(car.GetImageSize(), 131072u);
  EXPECT_EQ(car.kernelFree0, 3312);
  EXPECT_EQ(car.kernelFree3, 0);
  EXPECT_TRUE(car.Image().empty());
  EXPECT_EQ(car.GetFileCount(), 0);
}

TEST(Image, TypeAndLastBankGiveSizeAndBankOffsets) {
  CCAR car;
  car.SetType(LayoutType::Type0, false);
  EXPECT_EQ(car.GetLastBank(), 7);
  EXPECT_EQ(car.GetImageSize(), 65536u);
  EXPECT_EQ(car.BankOffset(0), 57344u);
  EXPECT_EQ(car.BankOffset(7), 0u);
  EXPECT_EQ(car.DirectoryOffset(), 40960u);

  car.SetType(LayoutType::Type2, false);
  car.SetLastBank(31);
  car.SetType(LayoutType::Type2, true);
  EXPECT_EQ(car.GetLastBank(), 31);
  EXPECT_EQ(car.BankOffset(0), 253952u);
  EXPECT_EQ(car.BankOffset(31), 0u);

  car.SetType(LayoutType::Type1, true);
  EXPECT_EQ(car.BankOffset(5), 5 * kBankSize);
  EXPECT_EQ(car.SetType(LayoutType::Type4, false), LayoutType::Type4);
  EXPECT_EQ(car.GetLastBank(), 0);   // no default for the other types
  car.SetLastBank(63);
  EXPECT_EQ(car.BankOffset(63), 63 * kBankSize);
  car.SetLastBank(0);
  car.SetType(LayoutType::Type1, true);
  EXPECT_EQ(car.GetLastBank(), 15);   // 0 restores the default
}

TEST(Image, BanksOutsideTheImageHaveNoPlaceInIt) {
  CCAR car;
  car.SetType(LayoutType::Type2, false);
  EXPECT_TRUE(car.HasBank(15));
  EXPECT_FALSE(car.HasBank(16));
  EXPECT_FALSE(car.HasBank(kNoBank));
  EXPECT_GE(car.BankOffset(16), car.GetImageSize());   // never a wrapped offset
  car.SetType(LayoutType::Type0, false);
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

// A run of insertions keeps the list's names in an index, so that a name the list does not hold
// needs no walk, and the list answers whether it is in name order for the sort it may skip.
// After every operation both must be what the list itself says, or a sort would be skipped or a
// file to replace missed. The steps keep, break and restore the order, among them the loss of a
// "MENU    COM" in front with a second one behind it, and renames.
TEST(FileList, TheNameIndexAndTheNameOrderStayTrueAfterEveryOperation) {
  using Change = std::function<void(CCAR&)>;
  const std::vector<std::pair<const char*, Change>> steps = {
      {"appended in order", [](CCAR& car) {
         car.AppendFile(MakeFile("BETA    COM", 3));
         car.AppendFile(MakeFile("GAMMA   COM", 1));
       }},
      {"appended out of order", [](CCAR& car) { car.AppendFile(MakeFile("alpha   COM", 2)); }},
      {"appended sorted", [](CCAR& car) { car.AppendFileSorted(MakeFile("DELTA   COM", 5), SortKey::Name); }},
      {"a menu sorted to the front",
       [](CCAR& car) { car.AppendFileSorted(MakeFile("MENU    COM", 4), SortKey::Name); }},
      {"a second menu at the end", [](CCAR& car) { car.AppendFile(MakeFile("MENU    COM", 6)); }},
      {"the menu in front removed", [](CCAR& car) { car.RemoveFile(car.GetFile(0)); }},
      {"the other menu removed", [](CCAR& car) { car.RemoveFile(car.GetFile(car.GetFileCount() - 1)); }},
      {"sorted by size", [](CCAR& car) { car.Sort(SortKey::Size); }},
      {"sorted by name", [](CCAR& car) { car.Sort(SortKey::Name); }},
      {"moved to the top", [](CCAR& car) { car.MoveToTop(2); }},
      {"taken out", [](CCAR& car) { car.TakeFile(0); }},
      {"put back in the middle", [](CCAR& car) { car.InsertFileAt(1, MakeFile("ZULU    COM")); }},
      {"renamed", [](CCAR& car) { car.Rename(*car.GetFile(0), "OMEGA   COM"); }},
      {"replaced", [](CCAR& car) {
         CCARFile contents = *car.GetFile(1);
         contents.name = "HAND    COM";
         car.ReplaceFile(*car.GetFile(1), contents);
       }},
      {"some removed", [](CCAR& car) { car.RemoveFilesIf([](const CCARFile& file) { return file.name[0] == 'O'; }); }},
      {"emptied and refilled", [](CCAR& car) { car.RemoveAllFiles(); car.AppendFile(MakeFile("ONE     COM")); }},
      {"taken over", [](CCAR& car) {
         CCAR other;
         other.AppendFile(MakeFile("TWO     COM"));
         other.AppendFile(MakeFile("THREE   COM"));
         car.TakeContents(other);
       }},
      {"loaded", [](CCAR& car) {
         const std::vector<std::uint8_t> bytes = ImageBuilder().File("ZED     COM", 1).File("ABC     COM", 1).Build();
         ASSERT_TRUE(car.Load(MemorySource(bytes), true).Loaded());
       }},
  };
  CCAR car;
  NameIndex index;
  index.Find(car, "ANY     COM");   // built before the first change, then kept
  for (const auto& [what, change] : steps) {
    change(car);
    std::vector<std::string> names = Names(car);
    names.push_back("NOWHERE COM");
    names.push_back("OMEGA   COM");   // a name the list held before a rename or a removal
    for (const std::string& name : names) {
      EXPECT_EQ(index.Find(car, name), car.FindFile(name)) << what << ": " << name;
    }
    // The order as a sort of the same entries shows it.
    CCAR sorted;
    for (const CCARFile& file : car.Files()) sorted.AppendFile(std::make_unique<CCARFile>(file));
    sorted.Sort(SortKey::Name);
    EXPECT_EQ(car.IsSorted(SortKey::Name), Names(sorted) == Names(car)) << what;
  }
}
