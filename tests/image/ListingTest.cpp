// Status letters, the CSV line and the file list's column texts and sort.
#include <gtest/gtest.h>

#include "ImageFixture.h"
#include "image/Listing.h"

namespace {

// Builds a file that has a size but no data, which is enough for the listing functions. Dates are
// day, month, year and times are hour, minute, second.
CCARFile Dated(std::string name, std::uint32_t size, std::uint8_t bank, std::array<std::uint8_t, 3> date,
               std::array<std::uint8_t, 3> time, std::uint8_t status = 8) {
  CCARFile file;
  file.name = std::move(name);
  file.size = size;
  file.bank = bank;
  file.date = date;
  file.time = time;
  file.status = status;
  return file;
}

}  // namespace

TEST(Listing, StatusLettersFollowTheBitsInOrder) {
  // Bit 0 comes first and a clear bit leaves no gap: 13 is 1 + 4 + 8, which gives p, a and the
  // blank that stands for bit 3.
  const std::pair<std::uint8_t, std::string> cases[] = {
      {0, ""}, {8, " "}, {13, "pa "}, {0x81, "po"}, {255, "pha dsxo"}, {0x70, "dsx"},
  };
  for (const auto& [status, letters] : cases) EXPECT_EQ(StatusLetters(status), letters) << int(status);
}

TEST(Listing, CsvLine) {
  // The day is padded with a blank, but month, year and the parts of the time with zeros.
  EXPECT_EQ(CsvLine(Dated("MENU    COM", 1234, 15, {5, 9, 10}, {14, 3, 7})), "MENU    COM,1234,15, 5-09-10,14:03:07\n");
  EXPECT_EQ(CsvLine(Dated("LOOSE   BIN", 0, kNoBank, {25, 12, 99}, {0, 0, 0})), "LOOSE   BIN,0,255,25-12-99,00:00:00\n");
  // A name shorter than 11 characters is set to the right, here behind nine blanks.
  EXPECT_EQ(CsvLine(Dated("AB", 1, 16, {1, 1, 0}, {1, 2, 3})), "         AB,1,16, 1-01-00,01:02:03\n");
  // Damaged bytes are numbers of three digits, which widen their fields as printf does.
  EXPECT_EQ(CsvLine(Dated("ODD     BIN", 4294967295u, 200, {255, 100, 7}, {100, 5, 255})),
            "ODD     BIN,4294967295,200,255-100-07,100:05:255\n");
}

TEST(Listing, ColumnsOfAFileRow) {
  CCAR car;
  const auto columns = ListColumns(car, Dated("MENU    COM", 1234, 15, {5, 9, 10}, {14, 3, 7}, 0x81));
  // The name column puts a blank between the first eight characters and the last three, so MENU is
  // followed by five blanks.
  EXPECT_EQ(columns, (std::array<std::string, 6>{"MENU     COM", "1234", " 5-09-10", "14:03:07", "User", "po"}));
  EXPECT_EQ(ListColumns(car, Dated("AB      X  ", 0, kNoBank, {1, 1, 1}, {0, 0, 0}))[0], "AB       X  ");
  EXPECT_EQ(ListColumns(car, Dated("AB      X  ", 0, kNoBank, {1, 1, 1}, {0, 0, 0}))[4], "None");
  EXPECT_EQ(ListColumns(car, Dated("AB      X  ", 0, 3, {1, 1, 1}, {0, 0, 0}, 8))[4], "Sys");
  EXPECT_EQ(ListColumns(car, Dated("AB      X  ", 0, 3, {1, 1, 1}, {0, 0, 0}, 8))[5], " ");
  const auto damaged = ListColumns(car, Dated("ODD     BIN", 4294967295u, 200, {255, 100, 7}, {100, 5, 255}));
  EXPECT_EQ(damaged[1], "4294967295");
  EXPECT_EQ(damaged[2], "255-100-07");
  EXPECT_EQ(damaged[3], "100:05:255");
}

TEST(Listing, ColumnSortOrders) {
  const CCARFile older = Dated("Zeta    COM", 100, 16, {31, 12, 9}, {23, 0, 0}, 1);
  const CCARFile newer = Dated("ALPHA   COM", 200, kNoBank, {1, 1, 10}, {9, 59, 59}, 128);
  struct Case { int column; int sign; };   // sign of CompareRows(older, newer)
  // Columns 1 and 2 put the larger size and the later date first. In column 2 the year must
  // outweigh the day, as 31-12-09 is older than 1-01-10. Column 5 goes by the status number, since
  // by letters "p" would come after "o". Column 9 lies beyond the six columns and must still give
  // an order.
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{3, 1}, Case{4, -1}, Case{5, -1}, Case{9, 1}}) {
    const int result = CompareRows(older, newer, c.column);
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.column;
    // Swapped rows must give the opposite sign and a row must equal itself, or a sort using this
    // comparison would have no consistent order.
    const int reverse = CompareRows(newer, older, c.column);
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.column;
    EXPECT_EQ(CompareRows(older, older, c.column), 0) << c.column;
  }
  // The name column is case-sensitive and counts blanks.
  EXPECT_LT(CompareRows(Dated("B", 0, 15, {}, {}), Dated("a", 0, 15, {}, {}), 0), 0);
  // A blank (0x20) sorts before B (0x42).
  EXPECT_LT(CompareRows(Dated("A B", 0, 15, {}, {}), Dated("AB", 0, 15, {}, {}), 0), 0);
}
