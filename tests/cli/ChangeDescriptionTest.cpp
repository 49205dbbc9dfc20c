// What krvtool prints for a dry run: the files a command added, removed or changed.
#include <gtest/gtest.h>

#include "cli/Session.h"

namespace {
// Builds small snapshots in memory and compares the lines DescribeChanges makes from them word for
// word, with BankNumberText checked on its own. State fills a file with as many 0x41 bytes as its
// size, so two files built alike differ only where a test alters them.
FileState State(std::string name, std::uint32_t size, std::uint8_t bank = 15) {
  FileState file;
  file.name = std::move(name);
  file.size = size;
  file.bank = bank;
  file.data.assign(size, 0x41);
  return file;
}

TEST(ChangeDescriptionTest, AddedRemovedAndChangedFilesInNameOrder) {
  const Snapshot before{State("ZED     TXT", 10), State("MENU    COM", 100), State("OLD     DAT", 5)};
  FileState moved = State("MENU    COM", 120, kNoBank);
  FileState touched = State("ZED     TXT", 10);
  // The size stays 10, so the altered byte can only show as "data". MENU grows from 100 to 120
  // bytes, yet its line names the size and not the data.
  touched.data[3] = 0;
  touched.status = 1;
  touched.date = {2, 1, 20};
  // Neither snapshot is in name order. The removed file comes last, although OLD sorts before ZED.
  const Snapshot after{touched, State("NEW     BIN", 7, 3), moved};
  EXPECT_EQ(DescribeChanges(before, after), (std::vector<std::string>{
                                                "~ \"MENU    COM\": size 100 -> 120, bank 15 -> None",
                                                "+ \"NEW     BIN\": 7 bytes, bank 3",
                                                "~ \"ZED     TXT\": data, status, date",
                                                "- \"OLD     DAT\"",
                                            }));
}

TEST(ChangeDescriptionTest, NothingChangedSaysNothing) {
  const Snapshot same{State("A          ", 1), State("B          ", 2, kNoBank)};
  EXPECT_TRUE(DescribeChanges(same, same).empty());
  EXPECT_TRUE(DescribeChanges({}, {}).empty());
}

TEST(ChangeDescriptionTest, BankNumbersAreDecimal) {
  EXPECT_EQ(BankNumberText(0), "0");
  EXPECT_EQ(BankNumberText(31), "31");
  EXPECT_EQ(BankNumberText(kNoBank), "None");
}
}  // namespace
