// ls, csv, info and check: texts, JSON fields and exit statuses.
#include <filesystem>

#include "ToolFixture.h"
#include "platform/Paths.h"

namespace {
using ListingToolTest = ToolTest;

// The listing shows just the two bank 15 files, and --all adds the bank 0 file together with
// further columns. The expected texts pin column widths and trailing blanks, so a change in
// padding fails here.
TEST_F(ListingToolTest, LsShowsTheSixColumnsOfTheUserArea) {
  TestFile dated;
  dated.name = "MENU    COM";
  dated.data.assign(1234, 1);
  // The three date numbers are day, month and two-digit year, so {5, 9, 10} prints as " 5-09-10"
  // with a blank before a one-digit day. The time below is hour, minute and second.
  dated.date = {5, 9, 10};
  dated.time = {14, 3, 7};
  // 0x81 sets bits 0 and 7, which the Status column shows as the letters p and o.
  dated.status = 0x81;
  const std::string image = Image("a.rom", ImageBuilder().File(dated).File("AB      X", 10, 15).File("KERN    SYS", 100, 0));

  const ToolResult result = Run({"ls", image});
  EXPECT_EQ(result.status, 0);
  // The room left is counted in the user bank alone: 8176 - 1234 - 10 = 6932. The 100 bytes of
  // KERN in bank 0 take nothing from it.
  EXPECT_EQ(result.out,
            "File name     Length  Date      Time      Bank  Status\n"
            "MENU     COM    1234   5-09-10  14:03:07  User  po\n"
            "AB       X        10   1-01-20  12:00:00  User   \n"
            "6932 bytes available\n");

  const ToolResult all = Run({"ls", image, "--all"});
  EXPECT_EQ(all.status, 0);
  EXPECT_NE(all.out.find("Bank   No.  Offset  Status\n"), std::string::npos);
  // The added columns give the bank number 0 and the offset 4864. Files in bank 0 start there,
  // behind the part kept for the kernel: 4864 + 3312 bytes of file room reach the trailer at 8176.
  EXPECT_NE(all.out.find("KERN     SYS     100   1-01-20  12:00:00  Sys      0    4864   \n"), std::string::npos) << all.out;
}

TEST_F(ListingToolTest, LsJsonHoldsTheFieldsAndEscapesEightBitNames) {
  // The 11 characters hold an 8-bit byte, a quote, a backslash and a control character, which are
  // the cases a JSON string has to escape.
  const std::string image =
      Image("a.rom", ImageBuilder().File("CAF\xC9    \"\\\x01", 7, 15).File("KERN    SYS", 100, 0));
  const ToolResult result = Run({"ls", image, "--json"});
  EXPECT_EQ(result.status, 0);
  // rfind with position 0 can match only at the start of the text, so this pins the head of the
  // object without repeating the rest.
  EXPECT_EQ(result.out.rfind("{\"image\":\"" + InJson(FullName(dir, "a.rom")) + "\",\"files\":[", 0), 0u) << result.out;
  // "name" is the raw 11 characters, while "fileName" puts one more blank between the 8 and the 3,
  // so the four blanks become five. Status 8 is bit 3, inUse; it has no letter, which is why
  // "status" stays blank although the byte is not zero.
  EXPECT_NE(result.out.find("{\"name\":\"CAF\\u00C9    \\\"\\\\\\u0001\",\"fileName\":\"CAF\\u00C9     \\\"\\\\\\u0001\","
                            "\"length\":7,\"date\":\" 1-01-20\",\"time\":\"12:00:00\",\"dateTime\":\"2020-01-01T12:00:00\","
                            "\"bank\":\"User\",\"status\":\" \",\"statusByte\":8,\"statusBits\":{\"protected\":false,"
                            "\"hidden\":false,\"archive\":false,\"inUse\":true,\"deleted\":false,\"subdirectory\":false,"
                            "\"reserved\":false,\"openForWriting\":false},\"bankNumber\":15,\"offset\":0}"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find("KERN"), std::string::npos);   // only the user area without --all
  // The brackets make this the end of the output, after the last file. 8176 - 7 = 8169 bytes are
  // free, again without counting bank 0.
  EXPECT_NE(result.out.find("],\"bytesAvailable\":8169}\n"), std::string::npos);
  EXPECT_NE(Run({"ls", image, "--json", "--all"}).out.find("\"name\":\"KERN    SYS\""), std::string::npos);
}

// Each row writes one file with raw date, time and status bytes and reads back three JSON members.
// A date or time that does not exist must become null and must not fail the command, so the status
// stays 0 for the null rows too.
TEST_F(ListingToolTest, LsJsonGivesTheDateAsIsoAndTheStatusAsNumberAndBits) {
  struct Case {
    std::array<std::uint8_t, 3> date, time;
    std::uint8_t status;
    const char* dateTime;   // the JSON value
    const char* bits;       // the JSON object's values, in bit order
  };
  // The two-digit year turns between 80 and 81: 81 to 99 are 1981 to 1999, and 0 to 80 are 2000 to
  // 2080. A year of 100 is out of range and gives null, as do day 0, month 13, hour 24 and minute
  // 60.
  const Case cases[] = {
      {{12, 3, 24}, {9, 15, 0}, 0x01, "\"2024-03-12T09:15:00\"", "tffffff f"},
      {{1, 1, 81}, {0, 0, 0}, 0x06, "\"1981-01-01T00:00:00\"", "fttffff f"},
      {{31, 12, 99}, {23, 59, 59}, 0xFF, "\"1999-12-31T23:59:59\"", "ttttttt t"},
      {{31, 12, 80}, {12, 0, 0}, 0x80, "\"2080-12-31T12:00:00\"", "fffffff t"},
      {{29, 2, 0}, {12, 0, 0}, 0x40, "\"2000-02-29T12:00:00\"", "ffffff t f"},
      {{29, 2, 1}, {12, 0, 0}, 0x00, "null", "fffffff f"},    // 2001 had no 29 February
      {{0, 1, 20}, {12, 0, 0}, 0x00, "null", "fffffff f"},
      {{1, 13, 20}, {12, 0, 0}, 0x00, "null", "fffffff f"},
      {{1, 1, 100}, {12, 0, 0}, 0x00, "null", "fffffff f"},
      {{1, 1, 20}, {24, 0, 0}, 0x00, "null", "fffffff f"},
      {{1, 1, 20}, {12, 60, 0}, 0x00, "null", "fffffff f"},
  };
  // The position in this array is the bit number, lowest bit first, and matches the order of the
  // JSON members. Reordering it would check the wrong bits.
  const char* keys[] = {"protected", "hidden", "archive", "inUse", "deleted", "subdirectory", "reserved", "openForWriting"};
  for (const Case& c : cases) {
    TestFile file{"DATED   DAT", {1, 2, 3}, 15, c.status, c.date, c.time};
    const std::string image = Image("a.rom", ImageBuilder().File(file));
    const ToolResult result = Run({"ls", image, "--json"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(std::string("\"dateTime\":") + c.dateTime + ","), std::string::npos) << result.out;
    // The comma ends the number, so that a status of 1 is not found inside 128.
    EXPECT_NE(result.out.find("\"statusByte\":" + std::to_string(c.status) + ","), std::string::npos) << result.out;
    std::string bits;
    // The blanks in the table are for the reader's eye. Without them "ffffff t f" has eight
    // letters with the t at index 6, which is bit 6 of 0x40.
    for (const char flag : std::string(c.bits)) {
      if (flag != ' ') bits += flag;
    }
    std::string object = "\"statusBits\":{";
    for (std::size_t bit = 0; bit < 8; ++bit) {
      // The comma goes before each member but the first, giving the text without blanks that the
      // tool writes.
      object += std::string(bit ? "," : "") + "\"" + keys[bit] + "\":" + (bits[bit] == 't' ? "true" : "false");
    }
    // The closing brace is part of the search, so a ninth member after openForWriting would fail.
    EXPECT_NE(result.out.find(object + "}"), std::string::npos) << object << "\n" << result.out;
  }

  // touch and the listing read the two-digit year alike.
  const std::string image = Image("a.rom", StandardImage());
  // The days lie on both sides of the turn of the century rule, 81 and 80, and on a leap day. If
  // touch stored a year by another rule than ls reads it, the day would come back a hundred years
  // off.
  for (const char* day : {"1981-05-06", "2080-01-02", "2000-02-29"}) {
    // ASSERT, because after a failed touch the listing would still show an older date and the next
    // check would mislead.
    ASSERT_EQ(Run({"touch", image, "menu.com", "--date", day, "--time", "07:08:09"}).status, 0) << day;
    EXPECT_NE(Run({"ls", image, "--json"}).out.find("\"dateTime\":\"" + std::string(day) + "T07:08:09\""),
              std::string::npos)
        << day;
  }
}

TEST_F(ListingToolTest, LsNamesGivesNamesThatTheOtherCommandsFindAgain) {
  // "MAIN       " has no extension; "A B     TXT" and "menu    com" do not come back from their
  // PC forms, so they are given as the exact 11 characters.
  const std::string image = Image("a.rom", ImageBuilder()
                                               .File("MENU    COM", 10, 15)
                                               .File("MAIN       ", 10, 15)
                                               .File("A B     TXT", 10, 15)
                                               .File("menu    com", 10, 15)
                                               .File("KERN    SYS", 100, 0));
  const ToolResult result = Run({"ls", image, "--names"});
  EXPECT_EQ(result.status, 0);
  // The dot in "MAIN." stays although there is no extension. The names come in directory order,
  // one a line, with no heading or sum, so that a script can take the lines as they are.
  EXPECT_EQ(result.out, "MENU.COM\nMAIN.\nA B     TXT\nmenu    com\n");
  EXPECT_EQ(Run({"ls", image, "--names", "--all"}).out, result.out + "KERN.SYS\n");

  // The names printed above go back in unchanged. "menu    com" must match by its exact
  // characters: were case ignored, MENU.COM would go as well and the next listing would be empty.
  const ToolResult removed = Run({"rm", image, "MAIN.", "A B     TXT", "menu    com"});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(Run({"ls", image, "--names"}).out, "MENU.COM\n");
  // Two output forms that exclude each other are a usage error, status 2, unlike the 1 of a
  // command that fails at its work.
  EXPECT_EQ(Run({"ls", image, "--names", "--json"}).status, 2);
}

TEST_F(ListingToolTest, CsvIsTheListingFileOnStandardOutputOrInAFile) {
  TestFile dated;
  dated.name = "MENU    COM";
  dated.data.assign(1234, 1);
  dated.date = {5, 9, 10};
  dated.time = {14, 3, 7};
  const std::string image = Image("a.rom", ImageBuilder().File(dated).File("KERN    SYS", 100, 0));
  // The fields are name, length, bank, date and time, and each line ends in CR LF. Unlike ls, csv
  // lists the file in bank 0 without --all.
  const std::string expected = "MENU    COM,1234,15, 5-09-10,14:03:07\r\nKERN    SYS,100,0, 1-01-20,12:00:00\r\n";

  const ToolResult toOutput = Run({"csv", image});
  EXPECT_EQ(toOutput.status, 0);
  EXPECT_EQ(toOutput.out, expected);
  const ToolResult toFile = Run({"csv", image, "-o", "list.csv"});
  EXPECT_EQ(toFile.status, 0);
  const std::vector<std::uint8_t> written = Bytes("list.csv");
  // The file is compared byte for byte with the text on standard output, line ends included.
  EXPECT_EQ(std::string(written.begin(), written.end()), expected);

  // An image without files gives no output at all, not even a heading.
  EXPECT_EQ(Run({"csv", Image("empty.rom", ImageBuilder())}).out, "");
  EXPECT_EQ(Run({"csv", image, "-o", "no/such/folder/list.csv"}).status, 1);
}

TEST_F(ListingToolTest, InfoShowsSummaryStatisticsAndBankUsage) {
  // The hour 25 is out of range on purpose. It is shown as 01 on the same day, in the text and in
  // the JSON date alike.
  const std::string image = Image("a.rom", StandardImage().ImageDate(5, 9, 10, 25, 3, 7));
  const ToolResult result = Run({"info", image});
  EXPECT_EQ(result.status, 0);
  // A braced list in a range-for needs a single element type, so the literals are wrapped to match
  // the joined first string. The line breaks inside the strings tie the bank lines to whole lines.
  // Those lines give free bytes of the capacity: bank 0 has 3212 of 3312 left, so 100 are used,
  // and bank 1 has no room for files.
  for (const std::string& line : {"ROM file:                      " + FullName(dir, "a.rom") + "\n",
                                 std::string("Image type:                    KorvanDOS X / intKRV 128kB\n"),
                                 std::string("Created:                        5-09-10 01:03:07\n"),
                                 std::string("Free directory entries:        349\n"),
                                 std::string("Free bytes in user area (max): 4622\n"),
                                 std::string("Number of files:               5\n"),
                                 std::string("Unallocated bytes:             0\n"), std::string("\nBank 0: 3212 of 3312\n"),
                                 std::string("\nBank 1: 0 of 0\n"), std::string("\nBank F: 4622 of 8176\n")}) {
    EXPECT_NE(result.out.find(line), std::string::npos) << line << result.out;
  }

  const ToolResult json = Run({"info", image, "--json"});
  EXPECT_EQ(json.status, 0);
  // "created" keeps the text form with its leading blank, and "createdDateTime" gives the same
  // moment in ISO form. For bank 15 used and free add up to the capacity: 3554 + 4622 = 8176.
  for (const char* field : {"\"imageType\":\"KorvanDOS X / intKRV 128kB\"", "\"created\":\" 5-09-10 01:03:07\",\"createdDateTime\":\"2010-09-05T01:03:07\"",
                            "\"freeDirectoryEntries\":349", "\"freeUserBytes\":4622", "\"numberOfFiles\":5",
                            "\"unallocatedBytes\":0",
                            "{\"bank\":15,\"kind\":\"user\",\"capacity\":8176,\"reserved\":0,\"used\":3554,\"free\":4622,"}) {
    EXPECT_NE(json.out.find(field), std::string::npos) << field << json.out;
  }
}

TEST_F(ListingToolTest, CheckReportsErrorsAndWarningsWithTheirExitStatus) {
  std::vector<std::uint8_t> trailerDamage = StandardImage().Build();
  // The sixth block of 8192 bytes holds bank 10, and its last 16 bytes, from 8176 on, are the
  // trailer. Turning over all bits of the third byte makes it differ whatever it was.
  trailerDamage[5 * 8192 + 8176 + 2] ^= 0xFF;   // type 2: bank 10's trailer
  dir.Write("trailer.rom", trailerDamage);
  TestFile overlapping;
  overlapping.name = "OVER    DAT";
  overlapping.data.assign(40, 0x41);
  // A fixed offset puts the file on top of data that is already there. Its 40 bytes from 1000 end
  // at 1039, the range that the report names.
  overlapping.offset = 1000;
  Image("sound.rom", StandardImage());
  Image("overlap.rom", StandardImage().File(overlapping));
  Image("lower.rom", StandardImage().File("lower   com", 5, 15));
  PcFile("notes.txt", std::string(20000, 'x'));

  struct Case {
    std::vector<std::string> args;
    int status;
    const char* line;
  };
  // Errors give status 1 and warnings 0, unless --strict is given: lower.rom appears twice to show
  // the same single warning with both results.
  const Case cases[] = {
      {{"check", "sound.rom"}, 0, "no problems found\n"},
      {{"check", "overlap.rom"}, 1, "error: \"MENU    COM\" and \"OVER    DAT\" share bytes 1000 to 1039 of bank 15\n"},
      {{"check", "trailer.rom"}, 0, "warning: bank 10: trailer differs from bank 1's\n0 errors, 1 warning\n"},
      {{"check", "lower.rom"}, 0, "warning: \"lower   com\" is not an 8+3 upper-case name\n"},
      {{"check", "lower.rom", "--strict"}, 1, "0 errors, 1 warning\n"},
      {{"check", "notes.txt"}, 1, "error: the file is not a KRV image"},
  };
  for (const Case& c : cases) {
    // The bytes are taken before and after each run, since check must report problems and repair
    // none.
    const std::vector<std::uint8_t> before = Bytes(c.args[1]);
    const ToolResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << c.args[1];
    EXPECT_NE(result.out.find(c.line), std::string::npos) << result.out;
    EXPECT_EQ(Bytes(c.args[1]), before) << c.args[1];
  }
  // This case stands outside the table because a missing file has no bytes to compare.
  EXPECT_EQ(Run({"check", "missing.rom"}).status, 1);

  const ToolResult json = Run({"check", "overlap.rom", "--json"});
  EXPECT_EQ(json.status, 1);
  // The whole output is compared, so the order of the members is fixed as well. The quotes around
  // the file names in "text" must be escaped, while "names" gives the same names for a program to
  // read.
  EXPECT_EQ(json.out,
            "{\"image\":\"" + InJson(FullName(dir, "overlap.rom")) +
                "\",\"readable\":true,\"errors\":1,\"warnings\":0,\"problems\":[{\"severity\":"
                "\"error\",\"kind\":\"overlapping-data\",\"text\":\"\\\"MENU    COM\\\" and \\\"OVER    DAT\\\" share bytes "
                "1000 to 1039 of bank 15\",\"bank\":15,\"names\":[\"MENU    COM\",\"OVER    DAT\"]}]}\n");
}

TEST_F(ListingToolTest, CheckNamesEachKindOfFileThatDoesNotLoad) {
  // Banks 0 to 254 are 255 banks; the length is then set to 256, one more than the largest image.
  Image("huge.rom", ImageBuilder(1, 254).TotalLength(256 * kBankSize));
  Image("nodir.rom", ImageBuilder(1).NoDirectory());
  PcFile("notes.txt", std::string(20000, 'x'));
  const struct {
    const char* name;
    const char* kind;
    const char* text;
  } cases[] = {
      {"huge.rom", "\"kind\":\"too-large\"", "This image is too large"},
      {"nodir.rom", "\"kind\":\"no-directory\"", "No directory found!"},
      {"notes.txt", "\"kind\":\"not-an-image\"", "not a KRV image"},
  };
  for (const auto& c : cases) {
    // A file that cannot be loaded still gives a JSON object on standard output. "readable" and
    // "kind" are for programs and stay apart from the text for people.
    const ToolResult json = Run({"check", c.name, "--json"});
    EXPECT_EQ(json.status, 1) << c.name;
    EXPECT_NE(json.out.find("\"readable\":false"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find(c.kind), std::string::npos) << json.out;
    EXPECT_NE(json.out.find(c.text), std::string::npos) << json.out;
  }
}
// A file far larger than any image is refused from its length and its magic: it is not read.
TEST_F(ListingToolTest, CheckRefusesAHugeFileWithoutReadingIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the bound leaves";
#endif
  // Three bytes are written and the rest is only a length. The 4 is widened first, because 4 << 30
  // is 2 to the power of 32 and does not fit a 32-bit int.
  std::filesystem::resize_file(files::PathOf(dir.Write("huge.rom", "KRV")), std::uintmax_t{4} << 30);   // 4 GiB, sparse
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check", "huge.rom"}, std::vector<std::string>{"check", "huge.rom", "--json"}}) {
    // Loading the whole file would need more address space than this bound gives, so the expected
    // message can come only from a command that refuses first.
    const ToolResult result = RunWithin(256, args);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.out.find(args.size() == 2 ? "error: This image is too large" : "\"kind\":\"too-large\""),
              std::string::npos)
        << result.out;
  }
}

// A stream is read one byte past the largest image at most; what it held beyond is still too
// much, and never taken for an image of 255 banks.
TEST_F(ListingToolTest, AStreamLongerThanAnyImageIsTooLargeNotCut) {
  // The stream starts with a sound image, so a reader that stopped early and ignored the rest
  // would succeed and list MENU.COM.
  const std::vector<std::uint8_t> image = ImageBuilder(1).File("MENU    COM", 100).Build();
  std::string stream(image.begin(), image.end());
  // 3 MiB are 384 banks of 8192 bytes, well past the largest image.
  stream += std::string(3u << 20, '\xFF');
  for (const char* command : {"ls", "check"}) {
    const ToolResult result = RunPiped({command, "-"}, stream);
    EXPECT_EQ(result.status, 1) << command;
    // check writes its findings to standard output and ls its failure to standard error, so the
    // two are joined to serve both commands.
    EXPECT_NE((result.out + result.err).find("This image is too large"), std::string::npos) << result.out << result.err;
  }
}
}  // namespace
