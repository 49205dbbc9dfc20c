// rename, attrib and touch against the built krvtool: one directory entry changed as the file
// properties dialog changes it, everything else of the image kept.
#include <cstdlib>

#include "ToolFixture.h"
#include "platform/Files.h"

namespace {
using EntryToolTest = ToolTest;

// The standard image with a file whose status has state bits (In use, Reserved) besides Protected.
ImageBuilder EntryImage() {
  // The date runs day, month, two-digit year, so this one is 24 December 1999. The status 0x49 is
  // 0x40 + 0x08 + 0x01, and of these only 0x01 is a bit that attrib may change. The other two show
  // whether a command that writes the entry back leaves them in place.
  TestFile flagged{"FLAGS   DAT", std::vector<std::uint8_t>(40, 0x46), 15, 0x49, {24, 12, 99}, {23, 59, 58}};
  return StandardImage().File(flagged);
}

// Each case works in place on a fresh image and compares the entry with one loaded before the run.
// Exit status 0 covers a rename as well as a request that needs no write, 1 a request the image
// cannot meet, 2 a new name that is malformed in itself.
TEST_F(EntryToolTest, RenameTakesThePcFormOrTheExactNameAndKeepsTheRest) {
  struct Case {
    const char* name;
    const char* stored;    // the entry renamed
    const char* newName;
    const char* renamed;   // nullptr: the image is left byte for byte
    int status;
    const char* line;
  };
  // Eleven characters without a dot are taken as the stored name, so "A B     COM" keeps its inner
  // blank. A name with a dot is split there and padded: "c:start.com" has 7 characters before the
  // dot, gets one blank and becomes "C:START COM". Length alone does not decide, since "my
  // file.txt" and "read.me.txt" are 11 characters long and are still judged as PC names. Both
  // forms are stored in capitals.
  const Case cases[] = {
      {"menu.com", "MENU    COM", "start.com", "START   COM", 0, nullptr},
      {"MENU    COM", "MENU    COM", "Boot", "BOOT       ", 0, nullptr},
      {"flags.dat", "FLAGS   DAT", "FLAGS2  BIN", "FLAGS2  BIN", 0, nullptr},
      {"menu.com", "MENU    COM", "MENU.COM", nullptr, 0, nullptr},   // its own name: nothing to write
      {"menu.com", "MENU    COM", "readme.txt", nullptr, 1,
       "krvtool: a.rom: A file with the same name already exists !\nkrvtool: nothing written\n"},
      {"nosuch.com", "", "other.com", nullptr, 1, "krvtool: a.rom: no file nosuch.com\n"},
      {"menu.com", "MENU    COM", "", nullptr, 2, "krvtool: the new name is empty\n"},
      {"menu.com", "MENU    COM", ".", nullptr, 2, "krvtool: the new name is empty\n"},
      {"menu.com", "MENU    COM", "toolongname.com", nullptr, 2,
       "krvtool: toolongname.com: a name has at most 8 characters and an extension of at most 3\n"},
      // One rule for a new name: what the dialog's two fields hold, else refused saying why.
      {"menu.com", "MENU    COM", "c:start.com", "C:START COM", 0, nullptr},   // no drive: the name as typed
      {"menu.com", "MENU    COM", "Menu2   Com", "MENU2   COM", 0, nullptr},
      {"menu.com", "MENU    COM", "A B     COM", "A B     COM", 0, nullptr},
      {"menu.com", "MENU    COM", "read.me.txt", nullptr, 2,
       "krvtool: read.me.txt: a name has one dot at most, before its extension\n"},
      {"menu.com", "MENU    COM", "menu.comx", nullptr, 2,
       "krvtool: menu.comx: a name has at most 8 characters and an extension of at most 3\n"},
      {"menu.com", "MENU    COM", "my file.txt", nullptr, 2,
       "krvtool: my file.txt: a name in PC form holds no blank (give the exact 11 characters for one)\n"},
      {"menu.com", "MENU    COM", "sub/x.com", nullptr, 2, "krvtool: sub/x.com: a name holds no folder separator\n"},
      {"menu.com", "MENU    COM", "a\nb.com", nullptr, 2,
       "krvtool: a\\x0Ab.com: a name holds printable ASCII characters only\n"},
      {"menu.com", "MENU    COM", "caf\xC3\xA9.com", nullptr, 2, "a name holds printable ASCII characters only\n"},
  };
  for (const Case& c : cases) {
    const std::string image = Image("a.rom", EntryImage());
    const std::vector<std::uint8_t> before = Bytes(image);
    // Loaded before the run, because a rename without -o writes over this same file and the old
    // entry could not be read afterwards.
    const auto old = Load(image);
    const ToolResult result = Run({"rename", image, c.name, c.newName});
    EXPECT_EQ(result.status, c.status) << c.name << " -> " << c.newName << "\n" << result.err;
    if (c.line) {
      EXPECT_NE(result.err.find(c.line), std::string::npos) << result.err;
    }
    if (!c.renamed) {
      EXPECT_EQ(Bytes(image), before) << c.newName;
      continue;
    }
    const auto car = Load(image);
    const CCARFile* renamed = car->FindFile(c.renamed);
    const CCARFile* original = old->FindFile(c.stored);
    ASSERT_NE(renamed, nullptr) << c.renamed;
    // With the equal file count below, this tells a rename from a copy. A case that renames an
    // entry to its own name has to carry nullptr, or the old name would still be found here.
    EXPECT_EQ(car->FindFile(c.stored), nullptr);
    EXPECT_EQ(renamed->data, original->data);
    EXPECT_EQ(renamed->bank, original->bank);
    EXPECT_EQ(renamed->status, original->status) << "every status bit kept";
    EXPECT_EQ(renamed->date, original->date);
    EXPECT_EQ(renamed->time, original->time);
    EXPECT_EQ(car->GetFileCount(), old->GetFileCount());
  }
}

TEST_F(EntryToolTest, AttribChangesOnlyTheDialogsBitsAndPrintsTheStatus) {
  struct Case {
    std::vector<std::string> options;
    int status;
    // The table shows p as 0x01, h as 0x02 and a as 0x04. Setting h and a gives 0x49 | 0x06 =
    // 0x4F. Setting h and clearing p gives 0x4B and then 0x4A. Clearing all three gives 0x49 &
    // ~0x07 = 0x48, although h and a were clear already.
    int stored;            // the status afterwards; -1: the image is left byte for byte
    const char* out;
    // Compared with the start of the error text, so more may follow a usage error. An empty string
    // accepts whatever was printed.
    const char* err;
  };
  // FLAGS   DAT holds 0x49: p, bit 3 (shown as a blank) and x (Reserved).
  const Case cases[] = {
      {{}, 0, -1, "p x\n", ""},   // the Status column as ls shows it
      {{"--set", "ha"}, 0, 0x4F, "", ""},
      {{"--set=H", "--clear", "p"}, 0, 0x4A, "", ""},
      {{"--clear", "pha"}, 0, 0x48, "", ""},
      {{"--set", "p"}, 0, -1, "", ""},   // already set: nothing to write
      {{"--set", "x"}, 2, -1, "", "krvtool: --set takes the letters p (protected), h (hidden) and a (archive)\n"},
      {{"--clear", ""}, 2, -1, "", "krvtool: --clear needs letters: p, h or a\n"},
      {{"--set", "p", "--clear", "hp"}, 2, -1, "", "krvtool: --set and --clear name the same letter\n"},
  };
  for (const Case& c : cases) {
    const std::string image = Image("a.rom", EntryImage());
    const std::vector<std::uint8_t> before = Bytes(image);
    std::vector<std::string> args{"attrib", image, "flags.dat"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult result = Run(args);
    const std::string what = c.options.empty() ? "(none)" : c.options[0];
    EXPECT_EQ(result.status, c.status) << what << "\n" << result.err;
    EXPECT_EQ(result.out, c.out) << what;
    EXPECT_EQ(result.err.substr(0, std::string(c.err).size()), c.err) << what;
    if (c.stored < 0) {
      EXPECT_EQ(Bytes(image), before) << what;
    } else {
      EXPECT_EQ(Load(image)->FindFile("FLAGS   DAT")->status, c.stored) << what;
    }
  }
  EXPECT_EQ(Run({"attrib", Image("a.rom", EntryImage()), "menu.com"}).out, " \n");   // 8: bit 3 shows a blank
}

// An entry has two digits for the year, and the range 1981 to 2080 gives each pair one meaning: 81
// to 99 belong to the 1900s, 00 to 80 to the 2000s. So 2080-12-31 is stored with the year 80, and
// 1980-12-31, which would need the same 80, is refused.
TEST_F(EntryToolTest, TouchSetsTheDateAndTimeWithinTheDialogsYears) {
  PcFile("old.txt", "x");
  SetLastWriteTime(dir.File("old.txt"), 1999, 6, 1, 10, 20, 30);
  PcFile("ancient.txt", "x");
  SetLastWriteTime(dir.File("ancient.txt"), 1975, 6, 1, 10, 20, 30);
  using Date = std::array<std::uint8_t, 3>;
  struct Case {
    std::vector<std::string> options;
    int status;
    Date date, time;       // afterwards; FLAGS   DAT starts at 24-12-99 23:59:58
    const char* err;
  };
  // What a case does not name stays as it was: --date alone keeps 23:59:58, --time alone keeps
  // 24-12-99. With --from and --date together the given date wins and the time still comes from
  // the file, hence {3, 2, 1} with {10, 20, 30}. A PC file whose date cannot be used ends with
  // status 1, a bad option value with 2.
  const Date oldDate{24, 12, 99}, oldTime{23, 59, 58};
  const Case cases[] = {
      {{"--date", "2024-03-12", "--time", "09:15:00"}, 0, {12, 3, 24}, {9, 15, 0}, ""},
      {{"--date", "1981-01-01"}, 0, {1, 1, 81}, oldTime, ""},
      {{"--date=2080-12-31"}, 0, {31, 12, 80}, oldTime, ""},
      {{"--time", "00:00:00"}, 0, oldDate, {0, 0, 0}, ""},
      {{"--from", "old.txt"}, 0, {1, 6, 99}, {10, 20, 30}, ""},
      {{"--from", "old.txt", "--date", "2001-02-03"}, 0, {3, 2, 1}, {10, 20, 30}, ""},
      {{"--from", "ancient.txt"}, 1, oldDate, oldTime,
       "krvtool: the date of ancient.txt, 1975-06-01, lies outside the years 1981-2080\nkrvtool: nothing written\n"},
      {{"--from", "none.txt"}, 1, oldDate, oldTime, "krvtool: none.txt: cannot read its date: No such file or directory\n"},
      {{"--date", "1980-12-31"}, 2, oldDate, oldTime, "krvtool: --date 1980-12-31 is no day of the years 1981-2080\n"},
      {{"--date", "2081-01-01"}, 2, oldDate, oldTime, "krvtool: --date 2081-01-01 is no day of the years 1981-2080\n"},
      {{"--date", "2023-02-29"}, 2, oldDate, oldTime, "krvtool: --date 2023-02-29 is no day of the years 1981-2080\n"},
      {{"--date", "24-03-12"}, 2, oldDate, oldTime, "krvtool: --date takes YYYY-MM-DD\n"},
      {{"--time", "24:00:00"}, 2, oldDate, oldTime, "krvtool: --time 24:00:00 is no time of day\n"},
      {{"--time", "9:15:00"}, 2, oldDate, oldTime, "krvtool: --time takes HH:MM:SS\n"},
      {{"--now", "--from", "old.txt"}, 2, oldDate, oldTime, "krvtool: --now and --from exclude each other\n"},
      {{}, 2, oldDate, oldTime, "krvtool: give --date, --time, --now or --from\n"},
  };
  for (const Case& c : cases) {
    const std::string image = Image("a.rom", EntryImage());
    const std::vector<std::uint8_t> before = Bytes(image);
    std::vector<std::string> args{"touch", image, "flags.dat"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult result = Run(args);
    const std::string what = c.options.empty() ? "(none)" : c.options[0] + " " + c.options.back();
    EXPECT_EQ(result.status, c.status) << what << "\n" << result.err;
    EXPECT_EQ(result.err.substr(0, std::string(c.err).size()), c.err) << what;
    if (c.status != 0) {
      EXPECT_EQ(Bytes(image), before) << what;
      continue;
    }
    const auto car = Load(image);
    const CCARFile* file = car->FindFile("FLAGS   DAT");
    EXPECT_EQ(file->date, c.date) << what;
    EXPECT_EQ(file->time, c.time) << what;
    EXPECT_EQ(file->status, 0x49) << what;
  }

  // --now: the clock's date and time, as "Set current" takes them.
  const std::string image = Image("a.rom", EntryImage());
  // The year comes first and the seconds last, so that comparing two arrays element by element
  // orders them in time. The century is dropped because the entry holds none to compare with.
  const auto stamp = [](const LocalTime& t) {
    return std::array<int, 6>{t.year % 100, t.month, t.day, t.hour, t.minute, t.second};
  };
  // The clock is read before and after the run, and the stored time must lie between the readings.
  // Equality counts, because the stamps hold whole seconds and the run may take less than one.
  const std::array<int, 6> start = stamp(CurrentLocalTime());
  ASSERT_EQ(Run({"touch", image, "menu.com", "--now"}).status, 0);
  const std::array<int, 6> end = stamp(CurrentLocalTime());
  const auto car = Load(image);
  const CCARFile* file = car->FindFile("MENU    COM");
  // Turns the entry's day, month, year into the order that stamp gives; otherwise the comparison
  // below would weigh the day before the year.
  const std::array<int, 6> stored{file->date[2], file->date[1], file->date[0], file->time[0], file->time[1], file->time[2]};
  EXPECT_TRUE(start <= stored && stored <= end);

  // A reproducible run's now is its SOURCE_DATE_EPOCH, in UTC: 1700000000 is 2023-11-14 22:13:20.
  SetEnvironment("SOURCE_DATE_EPOCH", "1700000000");
  const ToolResult reproducible = Run({"touch", image, "menu.com", "--now"});
  // Removed before the first assertion, since a failing ASSERT leaves the test at once and the
  // variable would then stay set for later tests in this process.
  UnsetEnvironment("SOURCE_DATE_EPOCH");
  ASSERT_EQ(reproducible.status, 0) << reproducible.err;
  const auto again = Load(image);
  EXPECT_EQ(again->FindFile("MENU    COM")->date, (Date{14, 11, 23}));
  EXPECT_EQ(again->FindFile("MENU    COM")->time, (Date{22, 13, 20}));
}

TEST_F(EntryToolTest, EachEntryCommandWritesToOutputOrNowhereOnADryRun) {
  struct Case {
    std::vector<std::string> args;
    // A piece of the listing on standard output. A rename is listed under its new name as an added
    // entry, and a change of the time alone is listed as a date.
    const char* change;   // the dry run's line
  };
  const Case cases[] = {
      {{"rename", "a.rom", "menu.com", "start.com"}, "+ \"START   COM\": 1234 bytes, bank 15\n"},
      {{"attrib", "a.rom", "menu.com", "--set", "h"}, "~ \"MENU    COM\": status\n"},
      {{"touch", "a.rom", "menu.com", "--time", "01:02:03"}, "~ \"MENU    COM\": date\n"},
  };
  for (const Case& c : cases) {
    const std::string image = Image("a.rom", EntryImage());
    const std::vector<std::uint8_t> before = Bytes(image);
    std::vector<std::string> args = c.args;
    // The option has to stand last: the second half overwrites args.back() with -o and appends the
    // file name, and so repeats the command without the dry run.
    args.push_back("--dry-run");
    const ToolResult dryRun = Run(args);
    EXPECT_EQ(dryRun.status, 0) << c.args[0] << dryRun.err;
    EXPECT_NE(dryRun.out.find(c.change), std::string::npos) << dryRun.out;
    EXPECT_EQ(Bytes(image), before) << c.args[0];

    args.back() = "-o";
    args.push_back("b.rom");
    const ToolResult output = Run(args);
    EXPECT_EQ(output.status, 0) << c.args[0] << output.err;
    EXPECT_EQ(Bytes(image), before) << c.args[0];
    EXPECT_NE(Bytes("b.rom"), before) << c.args[0];
  }
}

TEST_F(EntryToolTest, TheNewCommandsTakeTheImageFromAPipe) {
  const std::vector<std::uint8_t> bytes = EntryImage().Build();
  const std::string image(bytes.begin(), bytes.end());
  Image("a.rom", EntryImage());

  const ToolResult rename = RunPiped({"rename", "-", "menu.com", "start.com", "-o", "out.rom"}, image);
  EXPECT_EQ(rename.status, 0) << rename.err;
  EXPECT_NE(Load("out.rom")->FindFile("START   COM"), nullptr);
  const ToolResult inPlace = RunPiped({"touch", "-", "menu.com", "--now"}, image);
  EXPECT_EQ(inPlace.status, 2);   // a stream has no place to be written back to
  EXPECT_EQ(inPlace.err.rfind("krvtool: an image read from standard input needs -o OUT\n", 0), 0u) << inPlace.err;
  // A tool that took the dash for a file name would leave a file called "-" behind.
  EXPECT_FALSE(Exists("-"));

  EXPECT_EQ(RunPiped({"attrib", "-", "flags.dat"}, image).out, "p x\n");
  EXPECT_EQ(RunPiped({"cat", "-", "flags.dat"}, image).out, std::string(40, 'F'));
  const ToolResult diff = RunPiped({"diff", "-", "a.rom"}, image);
  EXPECT_EQ(diff.status, 0) << diff.err;
  // out.rom comes from the rename at the start of this test, so it differs from the piped image.
  // diff reports that with status 1, and equal images with 0.
  EXPECT_EQ(RunPiped({"diff", "-", "out.rom"}, image).status, 1);
}
}  // namespace
