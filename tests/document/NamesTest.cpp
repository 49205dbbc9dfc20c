// Directory names from PC paths, root-path repair, the status-line path and the image date key.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>

#include "document/KRVImageDoc.h"

namespace {

struct NameCase {
  const char* pcPath;
  const char* romName;
};

TEST(MakeRomName, PadsNameAndExtensionUpperCasesAndDropsFolders) {
  const NameCase cases[] = {
      {"c:\\work\\menu.com", "MENU    COM"},
      {"readme", "README     "},
      {"longfilename.text", "LONGFILENAMETEXT"},   // never shortened here
      {"config.sys", "CONFIG  SYS"},
      {"/home/user/games/dos.sys", "DOS     SYS"},
      {"a.b.c", "A.B     C  "},                    // the last dot starts the extension
      {"d:autorun.sys", "AUTORUN SYS"},            // drive without a folder
      {"dir.ext/file", "FILE       "},             // a dot in a folder is not an extension
      {"", "           "},
      {"\xe9t\xe9.txt", "\xe9T\xe9     TXT"},     // only ASCII letters have a case, whatever the locale
  };
  for (const NameCase& c : cases) EXPECT_EQ(MakeRomName(c.pcPath), c.romName) << c.pcPath;
}

TEST(RepairRootPath, RemovesTheDoubledBackslashOfADriveRootOnly) {
  const NameCase cases[] = {
      {"C:\\\\AUTORUN.SYS", "C:\\AUTORUN.SYS"},
      {"C:\\\\A", "C:\\A"},                      // five characters: repaired
      {"C:\\\\", "C:\\\\"},                      // four: too short
      {"C:\\DIR\\\\FILE", "C:\\DIR\\\\FILE"},    // doubled later in the path
      {"X C:\\\\FILE", "X C:\\\\FILE"},          // not at index 1
      {"/tmp/file", "/tmp/file"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(RepairRootPath(c.pcPath), c.romName) << c.pcPath;
}

TEST(ShortenPath, KeepsThirtyFiveCharactersThenAddsDots) {
  const std::string exact(35, 'p');
  EXPECT_EQ(ShortenPath(exact), exact);
  EXPECT_EQ(ShortenPath(exact + "q"), exact + "...");
  EXPECT_EQ(ShortenPath(""), "");
}

TEST(ImageDateKey, OrdersByYearThenMonthThenDayAndTheGateFallsOn5September2010) {
  const auto key = [](std::array<std::uint8_t, 3> date) {   // day, month, two-digit year
    CCARFile header;
    header.date = date;
    return ImageDateKey(header);
  };
  // Each date is later than the one before it. The stored year counts as it is: 99 comes after
  // 10, as the gate has always compared it.
  const std::array<std::uint8_t, 3> ascending[] = {{31, 12, 9}, {4, 9, 10}, {5, 9, 10}, {31, 9, 10},
                                                   {1, 10, 10}, {31, 12, 10}, {1, 1, 11}, {31, 12, 99}};
  for (std::size_t i = 1; i < std::size(ascending); ++i) {
    EXPECT_LT(key(ascending[i - 1]), key(ascending[i])) << "date " << i;
  }
  EXPECT_LT(key({4, 9, 10}), kImageDateGate);
  EXPECT_GE(key({5, 9, 10}), kImageDateGate);
}

}  // namespace
