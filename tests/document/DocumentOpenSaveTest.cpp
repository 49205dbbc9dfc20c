// Opening (the image date gate, files without the magic or without a directory), saving (the
// unallocated question, name order, failed saves), the CSV listing and auto sort mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "DocumentTestFixture.h"
#include "image/Listing.h"
#include "platform/Files.h"
#include "platform/InputFile.h"

namespace {

using OpenTest = DocumentTest;

// Matches the id and the exact text in the same message and accepts it anywhere in the record, so
// other messages before or after it do not matter.
bool HasMessage(const RecordingHost& host, MsgId id, const std::string& text) {
  return std::any_of(host.messages.begin(), host.messages.end(),
                     [&](const Message& m) { return m.id == id && m.text == text; });
}

// The year is the two-digit value handed to the builder, not a full year.
struct DateCase {
  std::uint8_t day, month, year;
  bool opens;
};

// The cases sit close around the limit. 4.9.10 is refused and 5.9.10 opens. 31.12.9 has a later
// day and month but is refused for its year, while 1.1.11 opens despite its earlier day and month,
// so the year must be compared first. Year 99 counts as later than 10, not as 1999, and an
// all-zero date is refused.
TEST_F(OpenTest, ImageDateGateRefusesImagesDatedBeforeTheFifthOfSeptember2010) {
  const DateCase cases[] = {
      {4, 9, 10, false}, {5, 9, 10, true}, {31, 12, 9, false}, {1, 1, 99, true}, {0, 0, 0, false}, {1, 1, 11, true},
  };
  for (const DateCase& c : cases) {
    // Without the casts the stream would print the uint8_t values as characters.
    SCOPED_TRACE(testing::Message() << int(c.day) << "." << int(c.month) << "." << int(c.year));
    // Host and document serve all the cases in turn, so a refusal message left from an earlier
    // case would satisfy HasMessage for a later one.
    host.ClearRecord();
    const std::string path = dir.File("dated.rom");
    ImageBuilder(1).ImageDate(c.day, c.month, c.year).File("MENU    COM", 100).WriteTo(path);

    EXPECT_EQ(doc.OpenDocumentFile(path) == OpenResult::Opened, c.opens);
    // The third case is refused right after one that opened, so the count of 0 and the title
    // "Untitled" also show that a refused open clears the document before it.
    EXPECT_EQ(doc.m_car.GetFileCount(), c.opens ? 1 : 0);
    EXPECT_EQ(HasMessage(host, MsgId::UnexpectedFormat, "Unexpected file format."), !c.opens);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), c.opens ? "dated.rom" : "Untitled");
    // A refused image still leaves its layout behind.
    EXPECT_EQ(doc.m_car.GetType(), LayoutType::Type1);
  }
}

TEST_F(OpenTest, AFileWithoutTheImageMagicIsRefusedAndLeavesAnEmptyUntitledDocument) {
  // Opening a good image first gives the first refused open a file, a title and a path to clear.
  // On a fresh document the checks below could pass without any clearing.
  ASSERT_EQ(doc.OpenDocumentFile([&] {
    const std::string path = dir.File("good.rom");
    ImageBuilder().File("MENU    COM", 10).WriteTo(path);
    return path;
  }()), OpenResult::Opened);
  const std::string tooLarge = dir.File("huge.rom");
  ImageBuilder(1).TotalLength(256 * kBankSize).WriteTo(tooLarge);
  // Each case lists the message ids in the order they must appear. The second file is three whole
  // banks long, so its content has it refused and not an odd length.
  const std::pair<std::string, std::vector<MsgId>> cases[] = {
      {dir.Write("notes.txt", "just some text"), {MsgId::UnexpectedFormat}},
      {dir.Write("data.bin", std::vector<std::uint8_t>(3 * kBankSize, 0x20)), {MsgId::UnexpectedFormat}},
      // More banks than an image can number: the model says why, then the open fails.
      {tooLarge, {MsgId::ImageTooLarge, MsgId::UnexpectedFormat}},
  };
  for (const auto& [path, ids] : cases) {
    SCOPED_TRACE(path);
    host.ClearRecord();
    EXPECT_NE(doc.OpenDocumentFile(path), OpenResult::Opened);
    // Only the ids are collected, because the text of ImageTooLarge is not part of this test. The
    // last text is checked on its own below.
    std::vector<MsgId> shown;
    for (const Message& message : host.messages) shown.push_back(message.id);
    EXPECT_EQ(shown, ids);
    EXPECT_EQ(host.Texts().back(), "Unexpected file format.");
    EXPECT_EQ(doc.m_car.GetFileCount(), 0);
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_FALSE(doc.IsModified());
  }
}

TEST_F(OpenTest, AnImageWithTheMagicButNoDirectoryOpensWithItsKernelAndNoFiles) {
  const std::string path = dir.File("kernel.rom");
  // The builder is kept so that the image in the document can be compared with the same bytes at
  // the end.
  const ImageBuilder kernel = ImageBuilder(1).Marker0(3000).NoDirectory();
  kernel.WriteTo(path);

  EXPECT_EQ(doc.OpenDocumentFile(path), OpenResult::Opened);
  EXPECT_EQ(host.Texts(), std::vector<std::string>{"No directory found! (not an KRV image?)"});
  EXPECT_EQ(doc.GetTitle(), "kernel.rom");
  EXPECT_EQ(doc.m_car.GetFileCount(), 0);
  EXPECT_EQ(doc.m_car.GetType(), LayoutType::Type1);
  // The marker's 3000 comes off 8148, which leaves 5148 bytes free.
  EXPECT_EQ(doc.m_car.kernelFree0, 8148 - 3000);
  EXPECT_EQ(doc.m_car.Image(), kernel.Build());
}

// An image a front end has loaded to check it is taken over whole, with the open's own checks
// and the file's stamp, instead of being read a second time.
TEST_F(OpenTest, AnImageLoadedToCheckItOpensAsTheFileWouldAndIsTakenOver) {
  const std::string path = dir.File("two.rom");
  ImageBuilder(2, 31).Marker0(3000).File("MENU    COM", 100).File("DATA    BIN", 5000, 5)
      .File("LOOSE   DAT", 10, kNoBank).WriteTo(path);
  // A second document opens the same file by its path and serves as the reference for everything
  // compared below. It shares the host, so the record is cleared before the step under test.
  CKRVImageDoc reread(host);
  ASSERT_EQ(reread.OpenDocumentFile(path), OpenResult::Opened);

  InputFile file(path);
  CCAR loaded;
  ASSERT_EQ(loaded.Load(file, true).result, LoadResult::Loaded);
  host.ClearRecord();
  // Passes every call on to the file and counts the reads. It holds only a reference, so the file
  // must outlive it, and the counter is mutable because ReadAt is const.
  struct CountingSource : ByteSource {
    explicit CountingSource(const ByteSource& inner) : inner(inner) {}
    std::uint64_t Length() const override { return inner.Length(); }
    void ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const override {
      ++reads;
      inner.ReadAt(offset, out, count);
    }
    const ByteSource& inner;
    mutable int reads = 0;
  } counted(file);
  ASSERT_TRUE(doc.OpenLoadedImage(loaded, LoadResult::Loaded, counted, path, file.Stamp()));
  EXPECT_EQ(counted.reads, 0) << "nothing of the file is read again";
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(doc.GetTitle(), "two.rom");
  EXPECT_FALSE(doc.IsModified());
  const CCAR& a = doc.m_car;
  const CCAR& b = reread.m_car;
  EXPECT_EQ(a.Image(), b.Image());
  EXPECT_EQ(std::tuple(a.GetType(), a.GetLastBankSetting(), a.kernelFree0, a.kernelFree3, a.Header().date),
            std::tuple(b.GetType(), b.GetLastBankSetting(), b.kernelFree0, b.kernelFree3, b.Header().date));
  EXPECT_EQ(ListingBytes(a), ListingBytes(b));
  // An assertion that stops the test here, since the loop below uses GetFile(i) for all three
  // indexes without checking for null.
  ASSERT_EQ(a.GetFileCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.GetFile(i)->data, b.GetFile(i)->data);
  // The checked image ends up empty, so its contents were handed over and not copied. A caller
  // cannot go on using it after the open.
  EXPECT_TRUE(loaded.Image().empty());
  EXPECT_EQ(loaded.GetFileCount(), 0);

  // The stamp is the file's as it was read: a save over a later change asks first.
  ImageBuilder().File("MENU    COM", 100).TotalLength(32 * kBankSize).WriteTo(path);
  // The open leaves the document unmodified, so the flag is set by hand to stand for an edit
  // before the save.
  doc.SetModifiedFlag(true);
  host.Answer(MsgId::ChangedOnDisk, Answer::No);
  EXPECT_FALSE(doc.DoFileSave());
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages[0].id, MsgId::ChangedOnDisk);

  // The image date gate holds as for a file the document reads itself.
  const std::string old = dir.File("old.rom");
  ImageBuilder(1).ImageDate(4, 9, 10).File("MENU    COM", 100).WriteTo(old);
  InputFile oldFile(old);
  CCAR oldLoaded;
  // The model itself loads an image with a refused date. The date gate belongs to the document,
  // which is why OpenLoadedImage has to apply it again.
  ASSERT_EQ(oldLoaded.Load(oldFile, true).result, LoadResult::Loaded);
  host.ClearRecord();
  // The save refused above leaves the document modified. Clearing the flag lets the next open
  // start from an unmodified document.
  doc.SetModifiedFlag(false);
  EXPECT_FALSE(doc.OpenLoadedImage(oldLoaded, LoadResult::Loaded, oldFile, old, oldFile.Stamp()));
  EXPECT_EQ(host.Texts(), std::vector<std::string>{"Unexpected file format."});
  EXPECT_EQ(doc.m_car.GetFileCount(), 0);
  EXPECT_EQ(doc.GetTitle(), "Untitled");

  // A load that found no image opens nothing; one that found no directory opens the kernel.
  const std::string text = dir.Write("notes.txt", std::string(2 * kBankSize, 'x'));
  const std::string kernelOnly = dir.File("kernel.rom");
  ImageBuilder(2).NoDirectory().WriteTo(kernelOnly);
  for (const auto& [path, opens] : {std::pair{text, false}, std::pair{kernelOnly, true}}) {
    InputFile input(path);
    CCAR probed;
    // The result is passed on as it came, because OpenLoadedImage needs it to tell a file that is
    // no image from an image without a directory.
    const LoadResult result = probed.Load(input, true).result;
    host.ClearRecord();
    EXPECT_EQ(doc.OpenLoadedImage(probed, result, input, path, input.Stamp()), opens) << path;
    EXPECT_EQ(doc.GetTitle(), opens ? "kernel.rom" : "Untitled") << path;
  }
}

using SaveTest = DocumentTest;

TEST_F(SaveTest, UnplacedFilesAskFirstWithNoAsTheDefault) {
  Load(ImageBuilder().File("MENU    COM", 100));
  AddFile("LOOSE   DAT", 10, kNoBank);
  doc.SetModifiedFlag(true);
  const std::string target = dir.File("out.rom");

  host.Answer(MsgId::UnallocatedWillBeLost, Answer::No);
  EXPECT_FALSE(doc.OnSaveDocument(target));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], (Message{MsgId::UnallocatedWillBeLost, "Unallocated files will be lost. Do you want to continue?",
                                       Icon::Question, Buttons::YesNo, Answer::No}));
  // After No the target does not even exist, so the question comes before any file is created.
  EXPECT_FALSE(files::CanOpenForReading(target));
  EXPECT_TRUE(doc.IsModified());

  host.Answer(MsgId::UnallocatedWillBeLost, Answer::Yes);
  EXPECT_TRUE(doc.OnSaveDocument(target));
  EXPECT_EQ(ReadBytes(target).size(), doc.m_car.GetImageSize());
  EXPECT_FALSE(doc.IsModified());
}

// An image one byte short at its start reads as one bank shorter: a file of its last bank then
// lies beyond the last bank, and the save would leave it out as it leaves out a file without a
// bank. The save asks first, as it does for those.
TEST_F(SaveTest, FilesBeyondTheLastBankAskFirstAsUnplacedFilesDo) {
  // Banks 0 to 31 make 32 banks. With one byte gone only 31 whole banks remain, so the last bank
  // is 30, while the directory still lists LAST in bank 31.
  std::vector<std::uint8_t> bytes = ImageBuilder(2, 31).File("MENU    COM", 100, 15).File("LAST    DAT", 10, 31).Build();
  bytes.erase(bytes.begin());
  const std::string cut = dir.Write("cut.rom", bytes);
  ASSERT_EQ(doc.OpenDocumentFile(cut), OpenResult::Opened);
  ASSERT_EQ(doc.m_car.GetLastBank(), 30);
  ASSERT_NE(doc.m_car.FindFile("LAST    DAT"), nullptr);
  const std::string target = dir.File("out.rom");
  const Message question{MsgId::UnallocatedWillBeLost, "Unallocated files will be lost. Do you want to continue?",
                         Icon::Question, Buttons::YesNo, Answer::No};

  host.ClearRecord();
  host.Answer(MsgId::UnallocatedWillBeLost, Answer::No);
  EXPECT_FALSE(doc.OnSaveDocument(target));
  EXPECT_EQ(host.messages, std::vector<Message>{question});
  EXPECT_FALSE(files::CanOpenForReading(target));

  host.ClearRecord();
  host.Answer(MsgId::UnallocatedWillBeLost, Answer::Yes);
  EXPECT_TRUE(doc.OnSaveDocument(target));
  // The same expected message matches after Yes as after No, because its last field is the default
  // answer and not the one given.
  EXPECT_EQ(host.messages, std::vector<Message>{question});
  CCAR written;
  const std::vector<std::uint8_t> saved = ReadBytes(target);
  ASSERT_TRUE(written.Load(MemorySource(saved), true).Loaded());
  // The global Names is meant. Without the qualifier the fixture's member of that name, which
  // takes no image, would hide it.
  EXPECT_EQ(::Names(written), std::vector<std::string>{"MENU    COM"});
}

TEST_F(SaveTest, SavingStoresTheListInNameOrderWithMenuFirstEvenWithoutAutoSort) {
  Load(ImageBuilder().File("ZED     COM", 10).File("MENU    COM", 10).File("alpha   COM", 10));
  doc.OnAutoSort();   // off
  ASSERT_FALSE(doc.IsAutoSortChecked());
  const std::string target = dir.File("sorted.rom");

  ASSERT_TRUE(doc.OnSaveDocument(target));
  // MENU comes first although alpha precedes it by name. Then alpha precedes ZED only because case
  // is ignored: by character code 'a' (0x61) would follow 'Z' (0x5A).
  const std::vector<std::string> expected = {"MENU    COM", "alpha   COM", "ZED     COM"};
  // The save reorders the document's own list, not just the entries written to the file.
  EXPECT_EQ(Names(), expected);

  CCAR reread;
  const std::vector<std::uint8_t> bytes = ReadBytes(target);
  ASSERT_TRUE(reread.Load(MemorySource(bytes), true).Loaded());
  ASSERT_EQ(reread.GetFileCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(reread.GetFile(i)->name, expected[static_cast<std::size_t>(i)]);
}

TEST_F(SaveTest, AFailedSaveKeepsTheOldFileAndTheModifiedFlag) {
  const std::string target = dir.File("old.rom");
  ImageBuilder().File("ONE     DAT", 5000).File("TWO     DAT", 3000).WriteTo(target);
  ASSERT_EQ(doc.OpenDocumentFile(target), OpenResult::Opened);
  const std::vector<std::uint8_t> before = ReadBytes(target);
  // Two files that no longer fit into their bank together.
  std::vector<std::uint8_t> longer = doc.m_car.GetFile(1)->data;
  // The second file grows from 3000 to 5000 bytes. Together they had 8000 bytes and now have
  // 10000. The model is changed directly here, not through an insertion.
  longer.resize(5000);
  doc.m_car.SetData(*doc.m_car.GetFile(1), std::move(longer));
  doc.SetModifiedFlag(true);
  host.ClearRecord();

  EXPECT_FALSE(doc.DoFileSave());
  EXPECT_EQ(host.Texts(), std::vector<std::string>{"Unexpected file format."});
  // The old file must be whole, byte for byte, so a save has to fail before it replaces anything.
  EXPECT_EQ(ReadBytes(target), before);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentTest, AutoSortSortsWhenSwitchedOnAndKeepsTheOrderWhenSwitchedOff) {
  // Load fills the model directly, so the list starts unsorted although auto sort is on.
  Load(ImageBuilder().File("BBB     COM", 1).File("AAA     COM", 1));
  // The first call switches the mode off and leaves BBB before AAA. The second switches it on and
  // sorts at once, and that reordering does not count as a modification.
  doc.OnAutoSort();
  EXPECT_EQ(Names(), (std::vector<std::string>{"BBB     COM", "AAA     COM"}));
  doc.OnAutoSort();
  EXPECT_TRUE(doc.IsAutoSortChecked());
  EXPECT_EQ(Names(), (std::vector<std::string>{"AAA     COM", "BBB     COM"}));
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, ListingWritesEveryFilesCsvLineWithCrLf) {
  Load(ImageBuilder().File("MENU    COM", 100).File("README  TXT", 20, 16));
  AddFile("LOOSE   DAT", 10, kNoBank);
  const std::string path = dir.File("list.csv");
  // The dialog's answer must be prepared before the command runs, since OnSaveListing asks for the
  // path.
  host.SaveFile(path);

  doc.OnSaveListing();
  ASSERT_EQ(host.fileDialogs.size(), 1u);
  const FileDialogRequest& request = host.fileDialogs[0];
  EXPECT_EQ(request.id, FileDialogId::SaveListing);
  EXPECT_EQ(request.defaultExt, "csv");
  EXPECT_TRUE(request.initialName.empty());
  EXPECT_TRUE(request.overwritePrompt);
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[0].label, "CSV files");
  EXPECT_EQ(request.filters[0].pattern, "*.csv");
  EXPECT_EQ(request.filters[1].label, "All files");
  EXPECT_EQ(request.filters[1].pattern, "*.*");

  std::string expected;
  for (const CCARFile& file : doc.m_car.Files()) {
    // Builds the expected bytes by turning each line feed of CsvLine into CR LF and leaving the
    // other characters as they are.
    for (char c : CsvLine(file)) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  // One line per file makes three, so the file without a bank is listed too. Each CR LF still
  // holds a single line feed.
  EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 3);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, ListingOfAnEmptyImageIsAnEmptyFileAndAnUncreatableOneIsSilent) {
  Load(ImageBuilder());
  const std::string path = dir.File("empty.csv");
  EXPECT_TRUE(doc.WriteListing(path));
  // The file is created but holds nothing, not even a heading line.
  EXPECT_TRUE(ReadBytes(path).empty());
  // The missing folder makes the file impossible to create. The caller learns this only from the
  // return value, as no message is shown.
  EXPECT_FALSE(doc.WriteListing(dir.File("no-such-folder/list.csv")));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(DocumentTest, NewDocumentEmptiesTheListButKeepsLayoutAndKernel) {
  Load(ImageBuilder(1, 31).Marker0(3000).File("MENU    COM", 10));
  // Copied before the call, so that the comparison at the end shows a new document leaves the
  // image bytes alone and drops only the file list.
  const std::vector<std::uint8_t> image = doc.m_car.Image();
  EXPECT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.m_car.GetFileCount(), 0);
  EXPECT_EQ(doc.m_car.GetType(), LayoutType::Type1);
  EXPECT_EQ(doc.m_car.GetLastBank(), 31);
  EXPECT_EQ(doc.m_car.Image(), image);
}

}  // namespace
