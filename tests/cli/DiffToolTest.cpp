// krvtool diff against the built krvtool: each kind of difference, the header date that is none,
// and diff(1)'s exit status (0 same, 1 different, 2 every failure).
#include <functional>
#include <optional>

#include "ToolFixture.h"
#include "document/RomInfo.h"
#include "support/OtherProgramsLock.h"

namespace {
using DiffToolTest = ToolTest;

// The files of the standard image, as entries a case may change before they are built.
std::vector<TestFile> BaseFiles() {
  // The cases below change these entries by index, so their order matters: 0 is MENU, 1 CONFIG, 2
  // README, 3 KERN. Each file is filled with its own letter, none of them 'x', so writing an 'x'
  // is sure to change a byte.
  return {{"MENU    COM", std::vector<std::uint8_t>(1234, 'm')},
          {"CONFIG  SYS", std::vector<std::uint8_t>(20, 'c')},
          {"README  TXT", std::vector<std::uint8_t>(300, 'r')},
          {"KERN    SYS", std::vector<std::uint8_t>(100, 'k'), 0}};
}

// The builder comes by value, already set up with type, size or date, and the files are added in
// vector order, which gives the positions that diff reports.
ImageBuilder Built(const std::vector<TestFile>& files, ImageBuilder builder = ImageBuilder()) {
  for (const TestFile& file : files) builder.File(file);
  return builder;
}

// The image's bytes with `count` bytes at `offset` turned over.
std::vector<std::uint8_t> Flipped(std::vector<std::uint8_t> bytes, std::size_t offset, std::size_t count = 1) {
  // Inverting changes a byte whatever its value, so exactly `count` bytes differ afterwards. The
  // range is not checked: offset + count must stay within the image.
  for (std::size_t i = offset; i < offset + count; ++i) bytes[i] = static_cast<std::uint8_t>(~bytes[i]);
  return bytes;
}

// Sixteen banks of 8192 bytes make the 131072 of a 128 KB image. Bank 15 starts at 0 and bank 1 at
// 14 * 8192 = 114688.
constexpr std::size_t kBank = 8192;
// Where bank `bank` starts in a 128 KB image of type 2: the banks count down from the last.
std::size_t BankStart(int bank) { return static_cast<std::size_t>(15 - bank) * kBank; }

TEST_F(DiffToolTest, NamesEachFileDifferenceAndExitsOneForIt) {
  using Change = std::function<void(std::vector<TestFile>&)>;
  const Change none = [](auto&) {};
  struct Case {
    const char* what;
    Change both, second;   // applied to both images, then to the second alone
    std::string out;
  };
  // In the position case the second image holds NEW, README, CONFIG, MENU, KERN. Counted without
  // NEW, README is 1 and MENU 3, while CONFIG and KERN keep 2 and 4 and get no line. Likewise,
  // removing README reports no move for KERN. In the last case only the second TWICE changes, so
  // pairing both with the first would give a wrong result.
  const Case cases[] = {
      {"the same", none, none, ""},
      {"a file added", none, [](auto& files) { files.push_back({"NEW     DAT", std::vector<std::uint8_t>(10, 'n')}); },
       "+ \"NEW     DAT\": 10 bytes, bank 15\n"},
      {"a file removed", none, [](auto& files) { files.erase(files.begin() + 2); },
       "- \"README  TXT\": 300 bytes, bank 15\n"},
      {"size and bytes", none, [](auto& files) { files[0].data.resize(1000, 'm'); files[0].data[0] = 'x'; },
       "~ \"MENU    COM\": size 1234 -> 1000, bytes\n"},
      {"bytes alone", none, [](auto& files) { files[1].data[5] = 'x'; }, "~ \"CONFIG  SYS\": bytes\n"},
      {"date and time", none, [](auto& files) { files[0].date = {2, 1, 20}; files[0].time = {13, 0, 5}; },
       "~ \"MENU    COM\": date  1-01-20 ->  2-01-20, time 12:00:00 -> 13:00:05\n"},
      {"status", none, [](auto& files) { files[0].status = 0x09; }, "~ \"MENU    COM\": status \" \" -> \"p \"\n"},
      {"bank", none, [](auto& files) { files[2].bank = 14; }, "~ \"README  TXT\": bank 15 -> 14\n"},
      // Only the order of the files both hold counts: the added file moves no other.
      {"position", none, [](auto& files) { std::swap(files[0], files[2]); files.insert(files.begin(), {"NEW     DAT", {1}}); },
       "+ \"NEW     DAT\": 1 bytes, bank 15\n~ \"MENU    COM\": position 1 -> 3\n~ \"README  TXT\": position 3 -> 1\n"},
      {"a name held twice: second with second",
       [](auto& files) { files.push_back({"TWICE   DAT", {1}}); files.push_back({"TWICE   DAT", {2}}); },
       [](auto& files) { files.back().data = {3}; }, "~ \"TWICE   DAT\": bytes\n"},
  };
  for (const Case& c : cases) {
    std::vector<TestFile> first = BaseFiles();
    c.both(first);
    // The copy is taken after the shared change, so whatever `both` adds is in each image and only
    // `second` makes a difference.
    std::vector<TestFile> second = first;
    c.second(second);
    Image("a.rom", Built(first));
    Image("b.rom", Built(second));
    const ToolResult result = Run({"diff", "a.rom", "b.rom"});
    // Here output and status go together: an empty expected text means 0, any line means 1.
    EXPECT_EQ(result.status, c.out.empty() ? 0 : 1) << c.what << "\n" << result.err;
    EXPECT_EQ(result.out, c.out) << c.what;
  }
}

TEST_F(DiffToolTest, NamesLayoutKernelAndTrailersAndShowsTheHeaderDateAsNoDifference) {
  const std::vector<std::uint8_t> base = Built(BaseFiles()).Build();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> second;
    // The status is stated per case because the header date prints a line and still exits 0.
    int status;
    std::string out;
  };
  // The last bank number sets the size: 31 means 32 banks of 8 KB, or 256kB. Offset 8180 in bank 1
  // and 8178 in bank 5 both lie in the last 16 bytes of their bank, but the first is reported as
  // kernel and the second as a trailer. The bank 0 sizes are multiples of 64, 76 * 64 = 4864 and
  // 77 * 64 = 4928, with the marker's 4900 between them.
  const Case cases[] = {
      {"a larger image", Built(BaseFiles(), ImageBuilder(2, 31)).Build(), 1,
       "layout and size: KorvanDOS X / intKRV 128kB -> KorvanDOS X / intKRV 256kB\n"},
      // The same banks in another order: only the layout differs.
      {"another type", Built(BaseFiles(), ImageBuilder(1)).Build(), 1,
       "layout and size: KorvanDOS X / intKRV 128kB -> " + ImageTypeName(1) + " 128kB\n"},
      {"bank 1's kernel", Flipped(base, BankStart(1) + 100, 3), 1, "kernel bank 1: 3 bytes differ\n"},
      {"bank 1's trailer, which is kernel", Flipped(base, BankStart(1) + 8180), 1, "kernel bank 1: 1 byte differs\n"},
      // The marker moved 64 bytes: its 11 bytes where it stood and the 64 it grew by.
      {"a longer bank 0 kernel", Built(BaseFiles(), ImageBuilder().Marker0(4900)).Build(), 1,
       "kernel bank 0: 4864 -> 4928 bytes, 75 bytes differ\n"},
      {"a bank trailer", Flipped(base, BankStart(5) + 8176 + 2), 1, "trailer of bank 5 differs\n"},
      {"the header date alone", Built(BaseFiles(), ImageBuilder().ImageDate(6, 9, 10, 13, 1, 2)).Build(), 0,
       "header date:  5-09-10 12:00:00 ->  6-09-10 13:01:02 (no difference)\n"},
  };
  for (const Case& c : cases) {
    dir.Write("a.rom", base);
    dir.Write("b.rom", c.second);
    const ToolResult result = Run({"diff", "a.rom", "b.rom"});
    EXPECT_EQ(result.status, c.status) << c.what << "\n" << result.err;
    EXPECT_EQ(result.out, c.out) << c.what;
  }
}

TEST_F(DiffToolTest, EveryFailureExitsTwo) {
  const std::string image = Image("a.rom", StandardImage());
  PcFile("text.txt", "not an image");
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  // The missing file is tried in both places, since either image may fail to open.
  const Case cases[] = {
      {{"diff", image, "none.rom"}, "krvtool: none.rom: cannot read: "},
      {{"diff", "none.rom", image}, "krvtool: none.rom: cannot read: "},
      {{"diff", image, "text.txt"}, "krvtool: text.txt"},
      {{"diff", "-", "-"}, "krvtool: "},
      {{"diff", image}, "krvtool: "},
      {{"diff", image, image, "--wait", "0"}, "krvtool: a.rom is being changed by another program\n"},
  };
  for (const Case& c : cases) {
    std::optional<OtherProgramsLock> held;
    // Only the --wait case ends in "0", and that picks the run made while the image is locked.
    // Giving another case a last argument of "0" would lock its image too.
    if (c.args.back() == "0") {
      held.emplace(dir.File(image));
      EXPECT_TRUE(held->Held());
    }
    const ToolResult result = Run(c.args);
    // The lock is let go before the checks, so it never reaches into the next case.
    held.reset();
    EXPECT_EQ(result.status, 2) << c.args.back() << "\n" << result.err;
    EXPECT_EQ(result.out, "");
    // rfind from position 0 tests for a prefix, which leaves the rest of the message, such as the
    // system's own reason, open.
    EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << result.err;
  }
}

TEST_F(DiffToolTest, JsonGivesEachDifferenceWithTheEntriesMachineFields) {
  std::vector<TestFile> second = BaseFiles();
  second[0].status = 0x01;
  second[0].date = {12, 3, 24};
  second[0].time = {9, 15, 0};
  // MENU is changed at index 0 before README leaves index 2, so the three edits give one changed,
  // one removed and one added file.
  second.erase(second.begin() + 2);
  second.push_back({"NEW     DAT", {1, 2}});
  Image("a.rom", Built(BaseFiles()));
  Image("b.rom", Built(second, ImageBuilder().ImageDate(1, 2, 99)));
  const ToolResult result = Run({"diff", "a.rom", "b.rom", "--json"});
  EXPECT_EQ(result.status, 1) << result.err;
  // Dates are given as day, month, two-digit year: {12, 3, 24} must come out as 2024-03-12. The
  // header dates below show both centuries, 10 as 2010 and 99 as 1999.
  const std::string menuAfter =
      "{\"name\":\"MENU    COM\",\"length\":1234,\"date\":\"12-03-24\",\"time\":\"09:15:00\","
      "\"dateTime\":\"2024-03-12T09:15:00\",\"bank\":\"User\",\"bankNumber\":15,\"status\":\"p\",\"statusByte\":1,"
      "\"statusBits\":{\"protected\":true,\"hidden\":false,\"archive\":false,\"inUse\":false,\"deleted\":false,"
      "\"subdirectory\":false,\"reserved\":false,\"openForWriting\":false},\"position\":1}";
  // Each part is searched for by itself, so a failure names the piece that is missing. A file
  // found in one image only has a null position, as there is no place to compare it with.
  for (const std::string& part : {
           "{\"image1\":\"" + InJson(FullName(dir, "a.rom")) + "\",\"image2\":\"" + InJson(FullName(dir, "b.rom")) +
               "\",\"same\":false,",
           std::string("\"layout\":{\"differs\":false,\"image1\":{\"imageType\":\"KorvanDOS X / intKRV 128kB\",\"type\":2,"
                       "\"size\":131072,\"lastBank\":15},"),
           std::string("\"kernelBanks\":[],\"trailers\":[],\"removed\":[{\"name\":\"README  TXT\",\"length\":300,"),
           std::string("\"position\":null}],\"added\":[{\"name\":\"NEW     DAT\",\"length\":2,"),
           std::string("\"changed\":[{\"name\":\"MENU    COM\",\"differences\":[\"date\",\"time\",\"status\"],\"image1\":"),
           ",\"image2\":" + menuAfter + "}],",
           std::string("\"headerDate\":{\"differs\":true,\"image1\":\" 5-09-10 12:00:00\",\"image1DateTime\":"
                       "\"2010-09-05T12:00:00\",\"image2\":\" 1-02-99 12:00:00\",\"image2DateTime\":\"1999-02-01T12:00:00\"}}\n")}) {
    EXPECT_NE(result.out.find(part), std::string::npos) << part << "\n" << result.out;
  }

  // An image compared with itself still yields JSON, with same set to true and status 0.
  const ToolResult same = Run({"diff", "a.rom", "a.rom", "--json"});
  EXPECT_EQ(same.status, 0);
  EXPECT_NE(same.out.find("\"same\":true,"), std::string::npos) << same.out;
}
}  // namespace
