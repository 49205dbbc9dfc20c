// The file viewer's choice of view, its text and its hex lines.
#include <gtest/gtest.h>

#include "document/FileViewModel.h"
#include "image/Layout.h"

namespace {
// Tests how the file viewer picks text or hex for a file and how it renders each. MakeFile sets
// the size field from the data, so a test that wants the two to differ changes the size
// afterwards. The text tests pass the file through ShownBytes, which applies the size, before
// ViewerText turns the bytes into a string; HexLines is given its bytes directly.
CCARFile MakeFile(const std::string& name, std::vector<std::uint8_t> data) {
  CCARFile file;
  file.name = name;
  file.size = static_cast<std::uint32_t>(data.size());
  file.data = std::move(data);
  return file;
}

// `text` printable bytes followed by `other` bytes that are not text.
std::vector<std::uint8_t> Mixed(std::size_t text, std::size_t other) {
  std::vector<std::uint8_t> bytes(text, 'A');
  bytes.insert(bytes.end(), other, 0x01);
  return bytes;
}

TEST(FileViewModelTest, TextIsChosenFromNinetyPercentTextBytesOrForConfigSys) {
  struct Case {
    const char* what;
    const char* name;
    std::vector<std::uint8_t> data;
    FileView view;
  };
  // 90 text bytes of 100 are just enough and 89 are not. The four bytes of HIGH hold one text
  // byte, 25 %. CONFIG  SYS has 1 in 10 and is text by its name alone.
  const Case cases[] = {
      {"exactly 90 % text", "README  TXT", Mixed(90, 10), FileView::Text},
      {"just under 90 %", "README  TXT", Mixed(89, 11), FileView::Hex},
      {"line ends, CR, LF and tab count as text", "LINES   TXT", {'A', kEndOfLine, 0x0D, 0x0A, 0x09}, FileView::Text},
      {"bytes above 0x7E other than 0x9B do not", "HIGH    DAT", {'A', 0x9C, 0xFF, 0x80}, FileView::Hex},
      {"an empty file", "EMPTY   DAT", {}, FileView::Text},
      {"CONFIG  SYS even when binary", kConfigSysName, Mixed(1, 9), FileView::Text},
  };
  for (const Case& c : cases) EXPECT_EQ(InitialView(MakeFile(c.name, c.data)), c.view) << c.what;
}

TEST(FileViewModelTest, ViewerShowsOnlyTheFileSizeBytesAndMachineLineEnds) {
  CCARFile file = MakeFile("A       TXT", {'O', 'N', 'E', kEndOfLine, 'T', 'W', 'O', 0x00, 'X'});
  // The length 10 is given because the string holds a zero byte, at which a plain literal would
  // end. One line-end byte becomes CR and LF, so 9 bytes give 10 characters.
  EXPECT_EQ(ViewerText(ShownBytes(file)), std::string("ONE\r\nTWO\0X", 10));
  EXPECT_EQ(ViewFileTitle(file), "View file - A       TXT");
  file.size = 3;   // data beyond the size is not the file's
  EXPECT_EQ(ViewerText(ShownBytes(file)), "ONE");
}

TEST(FileViewModelTest, HexLinesShowOffsetBytesAndCharacters) {
  std::vector<std::uint8_t> bytes;
  for (const char c : std::string("CONFIG  SYS")) bytes.push_back(static_cast<std::uint8_t>(c));
  bytes.push_back(kEndOfLine);
  for (std::uint8_t b = 0; b < 8; ++b) bytes.push_back(b);   // 20 bytes: one full line and four more
  const std::vector<std::string> lines = HexLines(bytes);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "0000  43 4F 4E 46 49 47 20 20  53 59 53 9B 00 01 02 03  CONFIG  SYS.....");
  // The short line has 17 characters before the padding, and 17 + 39 = 56 is the column where the
  // characters of a full line start.
  EXPECT_EQ(lines[1], "0010  04 05 06 07" + std::string(39, ' ') + "....");
  EXPECT_EQ(lines[1].find("...."), lines[0].find("CONFIG"));   // the characters stand in one column
  EXPECT_TRUE(HexLines({}).empty());
}
}  // namespace
