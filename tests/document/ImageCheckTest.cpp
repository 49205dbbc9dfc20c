// Verification of images: each kind of damage found in a damaged copy of a sound fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "document/ImageCheck.h"
#include "support/ImageBuilder.h"

namespace {
constexpr std::size_t kBank = 8192;
// The trailer is the last 16 bytes of a bank, so file data has to end before offset 8176.
constexpr std::size_t kTrailerStart = 8176;

// A sound type 1 image (bank b at b * 8192): files in a user bank, in bank 0 behind the kernel
// and in bank 4.
ImageBuilder SoundImage() {
  // The builder lays files of a bank one after another: in bank 15 MENU COM takes bytes 0 to 999
  // and CONFIG SYS bytes 1000 to 1039. Offsets such as 950 and 1040 in the tests below are chosen
  // against these positions, so a changed size or order here changes what they test.
  return ImageBuilder(1).File("MENU    COM", 1000, 15).File("CONFIG  SYS", 40, 15).File("TAIL    DAT", 200, 0).File(
      "DOS     SYS", 300, 4);
}

// Makes a file of the given size at a fixed offset, which lets a test put data where normal
// placement would not. An offset of -1 leaves the place to the builder.
TestFile At(const std::string& name, std::uint32_t size, std::uint8_t bank, int offset) {
  TestFile file;
  file.name = name;
  file.data.assign(size, 0x41);
  file.bank = bank;
  file.offset = offset;
  return file;
}

// A 10-byte file in bank 15, placed by the builder. Date and time go into the entry unchecked, so
// impossible values reach the image.
TestFile Dated(const std::string& name, std::array<std::uint8_t, 3> date, std::array<std::uint8_t, 3> time) {
  TestFile file = At(name, 10, 15, -1);
  file.date = date;
  file.time = time;
  return file;
}

// Keeps the order and any repeats, so comparing the result with a list of one kind also asserts
// that nothing else was reported.
std::vector<ProblemKind> Kinds(const ImageCheckReport& report) {
  std::vector<ProblemKind> kinds;
  for (const ImageProblem& problem : report.problems) kinds.push_back(problem.kind);
  return kinds;
}

// The other tests rely on this one: a problem they find comes from the damage they add only as
// long as the undamaged image reports none.
TEST(ImageCheckTest, SoundImageHasNoProblems) {
  const ImageCheckReport report = CheckImageFile(SoundImage().Build());
  EXPECT_TRUE(report.readable);
  // GoogleTest evaluates the streamed text only when the check fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(report.problems.empty()) << report.problems.front().text;
}

TEST(ImageCheckTest, FindsEachKindOfDamage) {
  // One kind of damage and the problem expected for it. A bank of -1 means that the problem is not
  // tied to a single bank.
  struct Case {
    const char* what;
    // A function and not the bytes, so each image is built only when the loop reaches its case.
    std::function<std::vector<std::uint8_t>()> build;
    ProblemKind kind;
    Severity severity;
    int bank;
  };
  // Makes a build function for damage that is written straight into the finished bytes. The inner
  // lambda holds its own copy of patch, because the parameter is gone by the time the case is run.
  const auto patched = [](std::function<void(std::vector<std::uint8_t>&)> patch) {
    return [patch] {
      std::vector<std::uint8_t> bytes = SoundImage().Build();
      patch(bytes);
      return bytes;
    };
  };
  // The sizes are chosen to break one limit each. 300 bytes at 8100 end at 8400, past the 8192 of
  // the last bank; 20 bytes at 8170 end at 8190, inside the bank but past the trailer's start at
  // 8176; two files of 5000 bytes need 10000 in one bank.
  const Case cases[] = {
      {"bank beyond the last bank", [] { return SoundImage().File("FAR     DAT", 10, 40).Build(); },
       ProblemKind::EntryOutsideImage, Severity::Error, 40},
      {"file without a bank on disk", [] { return SoundImage().File("LOST    DAT", 10, 255).Build(); },
       ProblemKind::EntryOutsideImage, Severity::Error, 255},
      {"data past the image's end", [] { return SoundImage().File(At("END     DAT", 300, 15, 8100)).Build(); },
       ProblemKind::EntryOutsideImage, Severity::Error, 15},
      {"data over the kernel of bank 0", [] { return SoundImage().File(At("KERN    DAT", 10, 0, 100)).Build(); },
       ProblemKind::DataOutsideArea, Severity::Error, 0},
      {"data over the directory", [] { return SoundImage().File(At("DIR     DAT", 10, 2, 0)).Build(); },
       ProblemKind::DataOutsideArea, Severity::Error, 2},
      {"data in the trailer", [] { return SoundImage().File(At("TRL     DAT", 20, 5, 8170)).Build(); },
       ProblemKind::DataOutsideArea, Severity::Error, 5},
      {"data in bank 1", [] { return SoundImage().File(At("ONE     DAT", 1, 1, 10)).Build(); },
       ProblemKind::DataOutsideArea, Severity::Error, 1},
      {"overlapping data", [] { return SoundImage().File(At("OVER    DAT", 100, 15, 950)).Build(); },
       ProblemKind::OverlappingData, Severity::Error, 15},
      {"over-full bank", [] { return SoundImage().File("BIG1    DAT", 5000, 10).File("BIG2    DAT", 5000, 10).Build(); },
       ProblemKind::OverfullBank, Severity::Error, 10},
      {"duplicate name", [] { return SoundImage().File("MENU    COM", 10, 16).Build(); }, ProblemKind::DuplicateName,
       Severity::Error, -1},
      {"lower-case name", [] { return SoundImage().File("menu    com", 10, 16).Build(); }, ProblemKind::NameNotDosForm,
       Severity::Warning, -1},
      {"blank inside a name", [] { return SoundImage().File("MY FILE COM", 10, 16).Build(); },
       ProblemKind::NameNotDosForm, Severity::Warning, -1},
      {"trailer byte changed", patched([](auto& bytes) { bytes[7 * kBank + kTrailerStart + 3] ^= 0xFF; }),
       ProblemKind::TrailerDiffers, Severity::Warning, 7},
      {"trailer bank number wrong", patched([](auto& bytes) { bytes[9 * kBank + kTrailerStart + 9] = 3; }),
       ProblemKind::TrailerDiffers, Severity::Warning, 9},
      {"date before the gate", [] { return SoundImage().ImageDate(4, 9, 10).Build(); }, ProblemKind::DateBeforeGate,
       Severity::Warning, -1},
      // No command opens it, as it does not open an old image; but no image was ever made so.
      {"image never dated", [] { return SoundImage().ImageDate(0, 0, 0).Build(); }, ProblemKind::NoImageDate,
       Severity::Error, -1},
      {"entry dated day 0", [] { return SoundImage().File(Dated("ZERO    DAT", {0, 5, 20}, {12, 0, 0})).Build(); },
       ProblemKind::BadDate, Severity::Warning, -1},
      {"entry of month 13", [] { return SoundImage().File(Dated("MONTH   DAT", {1, 13, 20}, {12, 0, 0})).Build(); },
       ProblemKind::BadDate, Severity::Warning, -1},
      {"entry at hour 25", [] { return SoundImage().File(Dated("HOUR    DAT", {1, 5, 20}, {25, 0, 0})).Build(); },
       ProblemKind::BadDate, Severity::Warning, -1},
      {"image date past the gate but no date", [] { return SoundImage().ImageDate(31, 4, 20).Build(); },
       ProblemKind::BadDate, Severity::Warning, -1},
      {"length not a whole number of banks", [] { return SoundImage().TotalLength(16 * kBank + 100).Build(); },
       ProblemKind::PartialBank, Severity::Warning, -1},
      {"file shorter than its banks", [] { return SoundImage().TotalLength(100000).Build(); }, ProblemKind::ShortFile,
       Severity::Error, -1},
      // 65535 + 255 × 256 bytes of entries: 5687, where bank 2 holds 354 besides the header.
      {"directory longer than bank 2",
       patched([](auto& bytes) { bytes[2 * kBank + 3] = bytes[2 * kBank + 4] = bytes[2 * kBank + 5] = 0xFF; }),
       ProblemKind::DirectoryTooLong, Severity::Error, 2},
      // Offset 8200 in bank 10 (low bank bits 2) stored as it used to be: bit 13 joins the bank bits.
      {"offset of 8192 or more", [] { return SoundImage().File(At("EMPTY   DAT", 0, 10, 8200)).Build(); },
       ProblemKind::OffsetOutsideBank, Severity::Error, 10},
  };
  for (const Case& c : cases) {
    const ImageCheckReport report = CheckImageFile(c.build());
    // All of these images can still be loaded despite their damage, unlike the ones in
    // FilesThatAreNoImageAreReportedNotLoaded.
    ASSERT_TRUE(report.readable) << c.what;
    // Looks for the first problem of the expected kind and allows others beside it, since one
    // damage can touch several things: 100 bytes at 950 run over MENU COM up to 999 and over
    // CONFIG SYS up to 1039.
    const auto found = std::find_if(report.problems.begin(), report.problems.end(),
                                    [&](const ImageProblem& problem) { return problem.kind == c.kind; });
    // Has to be an ASSERT, because found is dereferenced right after it.
    ASSERT_NE(found, report.problems.end()) << c.what;
    EXPECT_EQ(found->severity, c.severity) << c.what;
    EXPECT_EQ(found->bank, c.bank) << c.what;
    EXPECT_FALSE(found->text.empty()) << c.what;
  }
}

// Puts count bytes of 0xFF in front of an image. In a backward image the banks are counted from
// the file's end, so surplus bytes lie at its start.
std::vector<std::uint8_t> BytesBefore(std::size_t count, std::vector<std::uint8_t> bytes) {
  bytes.insert(bytes.begin(), count, 0xFF);
  return bytes;
}

TEST(ImageCheckTest, DatesAndLengthsAreNamedWithWhatIsWrong) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string text;
  };
  // The texts are compared whole, format included: the day is written without padding and month
  // and year with at least two digits, as in 0-00-00. The lengths are 16 * 8192 + 100 = 131172.
  const Case cases[] = {
      {"every wrong field of an entry",
       SoundImage().File(Dated("ODD     DAT", {0, 13, 120}, {25, 60, 61})).Build(),
       "\"ODD     DAT\": its date 0-13-120 25:60:61 is no date and time: day 0, month 13, year 120, hour 25, "
       "minute 60, second 61"},
      {"29 February of a year that is no leap year", SoundImage().File(Dated("FEB     DAT", {29, 2, 21}, {0, 0, 0})).Build(),
       "\"FEB     DAT\": its date 29-02-21 00:00:00 is no date and time: day 29"},
      {"a header never dated", SoundImage().ImageDate(0, 0, 0).Build(),
       "the image date is 0-00-00: the image was never dated, and the editor and krvtool do not open it"},
      {"bytes after the banks of a forward image", SoundImage().TotalLength(16 * kBank + 100).Build(),
       "the file holds 131172 bytes, not a whole number of banks: the 100 bytes after its 16 banks are not part of the "
       "image"},
      {"bytes before the banks of a backward image", BytesBefore(100, ImageBuilder(2).Build()),
       "the file holds 131172 bytes, not a whole number of banks: the 100 bytes before its 16 banks are not part of the "
       "image"},
  };
  for (const Case& c : cases) {
    const ImageCheckReport report = CheckImageFile(c.bytes);
    // Exactly one problem for each case, so an entry with six wrong fields is reported once, with
    // all six in its text. The message guards against an empty list because a count of 0 fails
    // here too.
    ASSERT_EQ(report.problems.size(), 1u) << c.what << ": " << (report.problems.empty() ? "" : report.problems.back().text);
    EXPECT_EQ(report.problems[0].text, c.text) << c.what;
  }
  // A leap day, the last second of a day and the first day of the century are sound.
  const ImageCheckReport sound =
      CheckImageFile(SoundImage().File(Dated("LEAP    DAT", {29, 2, 24}, {23, 59, 59})).File(Dated("NEW     DAT", {1, 1, 0}, {0, 0, 0})).Build());
  EXPECT_TRUE(sound.problems.empty()) << sound.problems.front().text;
}

// A file of `length` bytes that holds the magic at its start and counts every byte read of it.
class CountingSource : public ByteSource {
 public:
  explicit CountingSource(std::uint64_t length) : m_length(length) {}
  std::uint64_t Length() const override { return m_length; }
  // The bytes are made up on request, KRV at offsets 0 to 2 and zero after them, so a source can
  // claim any length without using memory for it.
  void ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const override {
    for (std::size_t i = 0; i < count; ++i) out[i] = offset + i < 3 ? "KRV"[offset + i] : 0;
    read += count;
  }
  // Mutable because ReadAt is const and still has to count.
  mutable std::uint64_t read = 0;

 private:
  std::uint64_t m_length;
};

TEST(ImageCheckTest, AFileTooLargeToBeAnImageIsRefusedFromItsLengthAndMagic) {
  // 4 GiB. The shift is done in 64 bits, since 4 << 30 does not fit a 32-bit int.
  const CountingSource huge(std::uint64_t{4} << 30);
  const ImageCheckReport report = CheckImageFile(huge);
  EXPECT_FALSE(report.readable);
  EXPECT_EQ(Kinds(report), std::vector<ProblemKind>{ProblemKind::TooLarge});
  // At most 16384 bytes may be read: the length has to be judged before the contents are loaded,
  // or a huge file would be read in full just to be refused.
  EXPECT_LE(huge.read, 2 * kBank);
}

TEST(ImageCheckTest, OverlapNamesBothFilesAndTheSharedBytes) {
  // 40 bytes from 950 end at 989, short of CONFIG SYS at 1000, so MENU COM is the only file hit
  // and there is a single problem. The text gives the last shared byte, not the one after it.
  const ImageCheckReport report = CheckImageFile(SoundImage().File(At("OVER    DAT", 40, 15, 950)).Build());
  ASSERT_EQ(Kinds(report), std::vector<ProblemKind>{ProblemKind::OverlappingData});
  const ImageProblem& overlap = report.problems.front();
  EXPECT_EQ(overlap.names, (std::vector<std::string>{"MENU    COM", "OVER    DAT"}));
  EXPECT_EQ(overlap.text, "\"MENU    COM\" and \"OVER    DAT\" share bytes 950 to 989 of bank 15");
}

TEST(ImageCheckTest, FilesOfNoBytesAndBackToBackFilesAreSound) {
  // Files that touch without sharing a byte, and empty files anywhere in their bank, are sound.
  const ImageCheckReport report =
      CheckImageFile(SoundImage().File(At("NEXT    DAT", 10, 15, 1040)).File(At("EMPTY   DAT", 0, 15, 500)).Build());
  // NEXT starts at 1040, the first byte behind CONFIG SYS, and EMPTY lies at 500 in the middle of
  // MENU COM but has no byte to share. An overlap test that used <= or ignored empty files would
  // report them.
  EXPECT_TRUE(report.problems.empty()) << report.problems.front().text;
}

// A directory header whose length is less than one entry.
std::vector<std::uint8_t> NoEntries() {
  std::vector<std::uint8_t> bytes = ImageBuilder(1).Build();
  // The length is stored low byte first, so 22 followed by 0 makes it 22.
  bytes[2 * kBankSize + entry_field::kSize] = 22;
  bytes[2 * kBankSize + entry_field::kSize + 1] = 0;
  return bytes;
}

TEST(ImageCheckTest, FilesThatAreNoImageAreReportedNotLoaded) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    ProblemKind kind;
  };
  // The text file is longer than two banks and fails for its contents, the next one already for
  // its length. The last case takes an image with last bank 254, which is 255 banks, and extends
  // it by one bank past the maximum.
  const Case cases[] = {
      {"text file", std::vector<std::uint8_t>(20000, 'x'), ProblemKind::NotAnImage},
      {"shorter than a bank", std::vector<std::uint8_t>(100, 'x'), ProblemKind::NotAnImage},
      {"no directory", ImageBuilder(1).NoDirectory().Build(), ProblemKind::NoDirectory},
      {"no entries", NoEntries(), ProblemKind::NoFiles},
      {"256 banks", ImageBuilder(1, 254).TotalLength(256 * kBankSize).Build(), ProblemKind::TooLarge},
  };
  for (const Case& c : cases) {
    const ImageCheckReport report = CheckImageFile(c.bytes);
    EXPECT_FALSE(report.readable) << c.what;
    // A file that cannot be loaded gives this one problem and no others, as there is no model to
    // run the further checks on.
    EXPECT_EQ(Kinds(report), std::vector<ProblemKind>{c.kind}) << c.what;
    EXPECT_TRUE(report.HasErrors()) << c.what;
  }
}

TEST(ImageCheckTest, EachLoadFailureKeepsTheModelsTextAndBank) {
  const ImageCheckReport tooLarge = CheckImageFile(ImageBuilder(1, 254).TotalLength(256 * kBankSize).Build());
  ASSERT_EQ(tooLarge.problems.size(), 1u);
  EXPECT_EQ(tooLarge.problems[0].text,
            "This image is too large: a cartridge image holds at most 255 banks (2088960 bytes).");
  // The size concerns the whole file and so names no bank, while the missing entries below are
  // reported for the directory bank.
  EXPECT_EQ(tooLarge.problems[0].bank, -1);
  const ImageCheckReport noFiles = CheckImageFile(NoEntries());
  ASSERT_EQ(noFiles.problems.size(), 1u);
  EXPECT_EQ(noFiles.problems[0].text, "No files in the image!");
  EXPECT_EQ(noFiles.problems[0].bank, kDirectoryBank);
  // The keys are fixed strings separate from the message texts, so a reworded message leaves them
  // as they are.
  EXPECT_EQ(ProblemKindKey(ProblemKind::TooLarge), "too-large");
  EXPECT_EQ(ProblemKindKey(ProblemKind::NoFiles), "no-files");
}
}  // namespace
