// The bank map of krvtool: info --map in the terminal, the per-bank numbers of info --json and
// the PNG picture of krvtool map, read back pixel by pixel.
#include <zlib.h>

#include "ToolFixture.h"
#include "cli/MapPicture.h"
#include "document/BankMapColours.h"

namespace {
using MapToolTest = ToolTest;

// 41 banks: half, exactly full and over-full user banks, a nearly full system bank, one byte in
// the last bank.
ImageBuilder MapImage() {
  // The second argument is the highest bank number, so 40 gives the 41 banks 0 to 40.
  ImageBuilder image(1, 40);
  // The sizes are chosen against the 8176 bytes a bank can hold: 4088 is half, 8176 leaves
  // nothing, and 8000 + 500 in bank 17 is 324 too many. The tests below depend on these numbers.
  image.File("HALF    DAT", 4088, 15).File("FULL    DAT", 8176, 16).File("OVER    DAT", 8000, 17)
      .File("MORE    DAT", 500, 17).File("SYS     DAT", 8000, 5).File("TINY    DAT", 1, 40);
  return image;
}

// PNG stores its numbers with the highest byte first. Each byte is widened before the shift, since
// a byte of 0x80 or more shifted by 24 would not fit a signed int. The caller must see to it that
// four bytes follow.
std::uint32_t BigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

struct DecodedPng {
  int width = 0, height = 0;
  // Three bytes a pixel, row after row from the top, with no padding and without the filter bytes
  // of the file.
  std::vector<std::uint8_t> rgb;
  MapColour At(int x, int y) const {
    // In a picture 10 wide, pixel (2, 1) starts at (1 * 10 + 2) * 3 = 36. The position is not
    // checked against the size.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
};

// Reads back what the PNG writer writes (8-bit RGB, rows without a filter), checking every CRC.
DecodedPng DecodePng(const std::vector<std::uint8_t>& file) {
  DecodedPng png;
  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The checks here are EXPECT, since ASSERT cannot be used in a function that returns a value.
  // The size comes first so that a short file is not compared past its end.
  EXPECT_TRUE(file.size() > 8 && std::equal(signature.begin(), signature.end(), file.begin()));
  std::vector<std::uint8_t> packed;
  std::vector<std::string> chunks;
  // A chunk is a length, a type, the data and a CRC, four bytes each but for the data. An empty
  // one therefore takes 12 bytes, the least that must be left for another turn.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = BigEndian32(file, at);
    const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4), file.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const std::uint8_t* data = file.data() + at + 8;
    // The CRC covers the type and the data but not the length, hence length + 4 bytes from at + 4.
    // The stored value follows the data.
    EXPECT_EQ(crc32(crc32(0, Z_NULL, 0), file.data() + at + 4, length + 4), BigEndian32(file, at + 8 + length)) << type;
    if (type == "IHDR") {
      png.width = static_cast<int>(BigEndian32(file, at + 8));
      png.height = static_cast<int>(BigEndian32(file, at + 12));
      EXPECT_EQ(data[8], 8);   // bit depth
      EXPECT_EQ(data[9], 2);   // RGB
    }
    // The IDAT chunks together carry one zlib stream, so their data is joined before it is
    // unpacked.
    if (type == "IDAT") packed.insert(packed.end(), data, data + length);
    chunks.push_back(type);
    at += 12 + length;
  }
  EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // Each row has one filter byte in front of its pixels.
  const std::size_t rowBytes = static_cast<std::size_t>(png.width) * 3 + 1;
  std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(png.height));
  // uncompress reads the room from size and puts the unpacked length there, so the comparison
  // after it finds a picture with rows missing.
  uLongf size = static_cast<uLongf>(rows.size());
  EXPECT_EQ(uncompress(rows.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
  EXPECT_EQ(size, rows.size());
  for (std::size_t row = 0; row < static_cast<std::size_t>(png.height); ++row) {
    // Filter 0 means that the bytes are the pixels themselves. Another filter would have to be
    // undone before the copy below.
    EXPECT_EQ(rows[row * rowBytes], 0) << "filter of row " << row;
    png.rgb.insert(png.rgb.end(), rows.begin() + static_cast<std::ptrdiff_t>(row * rowBytes + 1),
                   rows.begin() + static_cast<std::ptrdiff_t>((row + 1) * rowBytes));
  }
  return png;
}

bool SameColour(MapColour a, MapColour b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

TEST_F(MapToolTest, InfoMapShowsRoleAndUseOfEveryBankThirtyTwoARow) {
  const std::string image = Image("a.rom", MapImage());
  const ToolResult result = Run({"info", image, "--map"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The map is what follows the first blank line of the output.
  const std::string map = result.out.substr(result.out.find("\n\n") + 2);
  // Bank numbers are hexadecimal: the second row, 20, holds banks 32 to 40. Bank 5 with 8000 of
  // 8176 bytes shows 9, because # is kept for a bank with nothing free, and the single byte in
  // bank 40 shows 1 and not the dot of an empty bank.
  EXPECT_EQ(map,
            "    0       8       10      18\n"
            "00  KKDKSSSSSSSSSSSUUUUUUUUUUUUUUUUU\n"
            "    6#1#.9.........5#!..............\n"
            "20  UUUUUUUUU\n"
            "    ........1\n"
            "K kernel  D directory  S system  U user\n"
            ". empty  1-9 tenths used  # full  ! over-full\n");
  // Bank 28 is bank 40 in hexadecimal, with one byte used.
  EXPECT_LT(result.out.find("Bank 28: 8175 of 8176\n"), result.out.find("\n\n"));   // after the bank usage

  // A type 0 image has no user bank.
  const ToolResult type0 = Run({"info", Image("b.rom", ImageBuilder(0).File("SYS     DAT", 700, 5)), "--map"});
  // This image ends at bank 7. The 700 bytes in bank 5 are less than a tenth and still show as 1.
  EXPECT_NE(type0.out.find("\n00  KKDKSSSS\n    6#1#.1..\n"), std::string::npos) << type0.out;

  EXPECT_EQ(Run({"info", image, "--map", "--json"}).status, 2);
}

TEST_F(MapToolTest, InfoJsonGivesTheNumbersAndFilesOfEveryBank) {
  const ToolResult json = Run({"info", Image("a.rom", MapImage()), "--json"});
  EXPECT_EQ(json.status, 0);
  // Over-full bank 17 reports a negative rest, 8176 - 8500 = -324, instead of stopping at 0, and
  // lists both of its files. The brackets after TINY close the whole output, so bank 40 must be
  // the last entry.
  for (const char* bank :
       {"{\"bank\":1,\"kind\":\"kernel\",\"capacity\":0,\"reserved\":8192,\"used\":0,\"free\":0,\"files\":[]}",
        "{\"bank\":5,\"kind\":\"system\",\"capacity\":8176,\"reserved\":0,\"used\":8000,\"free\":176,"
        "\"files\":[\"SYS     DAT\"]}",
        "{\"bank\":17,\"kind\":\"user\",\"capacity\":8176,\"reserved\":0,\"used\":8500,\"free\":-324,"
        "\"files\":[\"OVER    DAT\",\"MORE    DAT\"]}",
        "{\"bank\":40,\"kind\":\"user\",\"capacity\":8176,\"reserved\":0,\"used\":1,\"free\":8175,"
        "\"files\":[\"TINY    DAT\"]}]}"}) {
    EXPECT_NE(json.out.find(bank), std::string::npos) << bank << '\n' << json.out;
  }
  EXPECT_NE(json.out.find("{\"bank\":2,\"kind\":\"directory\","), std::string::npos);
}

TEST_F(MapToolTest, MapWritesAPngOfTheCellsInTheirColours) {
  const std::string image = Image("a.rom", MapImage());
  const std::vector<std::uint8_t> before = Bytes(image);
  ASSERT_EQ(Run({"map", image, "-o", "map.png", "--scale", "1"}).status, 0);
  const DecodedPng png = DecodePng(Bytes("map.png"));
  // The same picture is drawn here in memory and compared with the file. That proves the PNG
  // writer and the command, but not the choice of colours, which the samples further down check.
  const RgbPicture expected = RenderBankMap(CollectBankUsage(*Load(image)), 1);
  // ASSERT, because the pixel lookups below rely on the size being right.
  ASSERT_EQ(png.width, expected.Width());
  ASSERT_EQ(png.height, expected.Height());
  EXPECT_EQ(png.rgb, expected.Pixels());
  EXPECT_EQ(Bytes(image), before);
  // "-o -" is standard output, never a file named "-".
  const ToolResult piped = Run({"map", image, "-o", "-", "--scale", "1"});
  EXPECT_EQ(piped.status, 0) << piped.err;
  const std::vector<std::uint8_t> file = Bytes("map.png");
  EXPECT_EQ(piped.out, std::string(file.begin(), file.end()));
  EXPECT_FALSE(Exists("-"));

  // Sampled at the left and right ends of a cell's middle row, clear of its label; any use
  // shows, a directory of a few entries too. What the directory and the system banks leave
  // unused is no room for files, and is drawn pale in their colour, not as free.
  auto left = [&](int bank) {
    // The cell positions are those of scale 1, so they fit this picture and not the one of scale
    // 3. The 41 is the number of banks in the image.
    const PixelRect cell = MapCellInterior(static_cast<std::size_t>(bank), 41);
    return png.At(cell.left, cell.top + cell.height / 2);
  };
  auto right = [&](int bank) {
    const PixelRect cell = MapCellInterior(static_cast<std::size_t>(bank), 41);
    // The last pixel of the cell is at left + width - 1; this takes the one before it.
    return png.At(cell.left + cell.width - 2, cell.top + cell.height / 2);
  };
  struct Sample {
    int bank;
    MapColour left, right;
  };
  // A bank in part use differs between left and right, as 0, 2 and 15 do. The over-full bank 17
  // has its own colour across the cell, and bank 5, at 8000 of 8176 bytes, is filled as far as the
  // right sample.
  const Sample samples[] = {
      {0, kKernelColour, kFreeColour},      {1, kKernelColour, kKernelColour},    {2, kDirectoryColour, UnusedColour(BankRole::Directory)},
      {5, kSystemColour, kSystemColour},    {6, UnusedColour(BankRole::System), UnusedColour(BankRole::System)},        {15, kUserColour, kFreeColour},
      {16, kUserColour, kUserColour},       {17, kOverfullColour, kOverfullColour}, {39, kFreeColour, kFreeColour},
  };
  for (const Sample& s : samples) {
    EXPECT_TRUE(SameColour(left(s.bank), s.left)) << "bank " << s.bank;
    EXPECT_TRUE(SameColour(right(s.bank), s.right)) << "bank " << s.bank;
  }
  // 16 cells a row: bank 10 (16) starts the second row under bank 0.
  EXPECT_EQ(MapCellInterior(16, 41).left, MapCellInterior(0, 41).left);
  EXPECT_GT(MapCellInterior(16, 41).top, MapCellInterior(15, 41).top);

  ASSERT_EQ(Run({"map", image, "-o", "map3.png", "--scale", "3"}).status, 0);
  const DecodedPng large = DecodePng(Bytes("map3.png"));
  EXPECT_EQ(large.width, 3 * png.width);
  EXPECT_EQ(large.height, 3 * png.height);
  // At scale 3 pixel (100, 7) becomes the block from (300, 21) to (302, 23). The sample (302, 22)
  // lies at its right edge, so a picture shifted or scaled unevenly is likely to miss the colour.
  EXPECT_TRUE(SameColour(large.At(3 * 100 + 2, 3 * 7 + 1), png.At(100, 7)));
}

TEST_F(MapToolTest, MapRefusesBadArgumentsAndNeverWritesOverTheImage) {
  const std::string image = Image("a.rom", MapImage());
  const std::vector<std::uint8_t> before = Bytes(image);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;
  };
  // Arguments that are wrong in themselves give status 2, and files that cannot be used give 1.
  // The "./" case names the image by another spelling, which a plain comparison of the two texts
  // would let through.
  const Case cases[] = {
      {{"map", image}, 2, "map needs -o FILE"},
      {{"map", image, "-o", "m.png", "--scale", "0"}, 2, "--scale takes a whole number from 1 to 8"},
      {{"map", image, "-o", "m.png", "--scale", "9"}, 2, "--scale takes a whole number from 1 to 8"},
      {{"map", image, "-o", "m.png", "--scale", "2x"}, 2, "--scale takes a whole number from 1 to 8"},
      {{"map", image, "-o", image}, 1, "a.rom is also an input of this command"},
      {{"map", image, "-o", "./" + image}, 1, "./a.rom is also an input of this command"},
      {{"map", image, "-o", "missing/m.png"}, 1, "missing/m.png: cannot write: "},
      {{"map", PcFile("not.rom", "hello"), "-o", "m.png"}, 1, "not.rom"},
  };
  for (const Case& c : cases) {
    const ToolResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << c.err;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
  }
  // None of the refused commands may leave an output file behind, not even the last one, whose
  // arguments are right and whose input is no image.
  EXPECT_FALSE(Exists("m.png"));
  EXPECT_EQ(Bytes(image), before);
}
}  // namespace
