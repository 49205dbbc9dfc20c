// Reading an image: layout recognition, kernel free space, directory and file data, and the
// state that each kind of failure leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "ImageFixture.h"

namespace {

// BankOffset turns the bank number into a position in either direction, so the same call serves
// layouts that count banks from the start and from the end. The bank must lie inside the image:
// the slice is taken without a check, and a bank past the end would run off the vector.
std::vector<std::uint8_t> Bank(const CCAR& car, std::uint8_t bank) {
  const auto at = car.Image().begin() + static_cast<std::ptrdiff_t>(car.BankOffset(bank));
  return {at, at + static_cast<std::ptrdiff_t>(kBankSize)};
}

// Compares three bytes without asking for the length, so it needs a vector of at least three; the
// callers here pass a whole bank.
bool StartsWithMagic(const std::vector<std::uint8_t>& bank) { return std::memcmp(bank.data(), "KRV", 3) == 0; }

}  // namespace

// The end itself is a legal place for a read of nothing, while a start beyond the end is refused
// even for zero bytes.
TEST(MemorySource, ReadPastTheEndThrows) {
  const std::vector<std::uint8_t> bytes(10, 1);
  MemorySource source(bytes, "ten.rom");
  std::uint8_t out[10];
  EXPECT_NO_THROW(source.ReadAt(0, out, 10));
  EXPECT_NO_THROW(source.ReadAt(10, out, 0));
  EXPECT_THROW(source.ReadAt(8, out, 3), FileError);
  // The largest 64-bit offset plus 2 wraps round to 1, which a bounds check on the plain sum would
  // take for a position inside the ten bytes.
  EXPECT_THROW(source.ReadAt(~std::uint64_t{0}, out, 2), FileError);   // no wrap-around
  try {
    source.ReadAt(11, out, 0);
    FAIL();
  } catch (const FileError& error) {
    EXPECT_EQ(error.Path(), "ten.rom");
  }
}

// One file and the layout it must be read as; type is a plain number, compared through TypeNumber,
// and lastBank is one less than the count of banks.
struct RecognitionCase {
  const char* what;
  std::vector<std::uint8_t> bytes;
  int type;
  int lastBank;
};

TEST(Load, RecognisesLayoutFromLengthAndMagic) {
  // A type 1 image whose bank 0 is moved to the end of a 65536-byte file still reads as type 0.
  std::vector<std::uint8_t> type0WithMagicFirst = ImageBuilder(0).Build();
  // Offset 0 is the start of bank 7 in a type 0 image. With the magic there as well, the bytes
  // alone would pass for type 1, so this case shows that the length of 65536 decides before the
  // magic is asked.
  std::memcpy(type0WithMagicFirst.data(), "KRV", 3);

  const RecognitionCase cases[] = {
      {"65536 bytes are type 0 whatever they hold", type0WithMagicFirst, 0, 7},
      {"magic at 0", ImageBuilder(1).Build(), 1, 15},
      {"magic 8192 bytes before the end", ImageBuilder(2).Build(), 2, 15},
      {"long type 1", ImageBuilder(1, 31).Build(), 1, 31},
      {"long type 2", ImageBuilder(2, 31).Build(), 2, 31},
      {"length not a multiple of a bank", ImageBuilder(1, 16).TotalLength(140000).Build(), 1, 16},
      {"shorter than the default image", ImageBuilder(1).TotalLength(40000).Build(), 1, 15},
  };
  // In the odd cases, 140000 bytes hold 17 whole banks (139264) and 736 bytes more, which gives
  // last bank 16. The file of 40000 bytes is shorter than 16 banks and still gets last bank 15.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto loaded = LoadBytes(c.bytes);
    ASSERT_TRUE(loaded->ok);
    EXPECT_EQ(TypeNumber(loaded->car->GetType()), c.type);
    EXPECT_EQ(loaded->car->GetLastBank(), c.lastBank);
    // The image has the size of its banks, not of the file: the file of 40000 bytes gives 16 ×
    // 8192 = 131072.
    EXPECT_EQ(loaded->car->Image().size(), (c.lastBank + 1) * kBankSize);
    // Bank 0 is found where the layout puts it: it starts with the magic.
    EXPECT_TRUE(StartsWithMagic(Bank(*loaded->car, 0)));
  }
}

// Type 0 and type 2 both count backward from the end. Bank 0 starts at 7 × 8192 = 57344 in the
// first image and at 31 × 8192 = 253952 in the second, and the highest bank starts at 0.
TEST(Load, BanksLieWhereTheLayoutPutsThem) {
  const std::vector<std::uint8_t> type0 = ImageBuilder(0).Build();
  auto loaded0 = LoadBytes(type0);
  EXPECT_EQ(loaded0->car->BankOffset(0), 57344u);
  EXPECT_EQ(loaded0->car->Image(), type0);

  const std::vector<std::uint8_t> type2 = ImageBuilder(2, 31).Build();
  auto loaded2 = LoadBytes(type2);
  EXPECT_EQ(loaded2->car->BankOffset(0), 253952u);
  EXPECT_EQ(loaded2->car->BankOffset(31), 0u);
  // Looks at the file's own bytes at a fixed position, so that a wrong BankOffset could not
  // confirm itself.
  EXPECT_TRUE(StartsWithMagic(std::vector<std::uint8_t>(type2.begin() + 253952, type2.end())));
}

TEST(Load, OddLengthTypeOneIgnoresTheTail) {
  std::vector<std::uint8_t> bytes = ImageBuilder(1, 16).TotalLength(140000).Build();
  // Marks the 736 bytes behind the seventeenth bank with a value of their own, so that they would
  // show up if the image took them in.
  std::fill(bytes.begin() + 139264, bytes.end(), 0x11);
  auto loaded = LoadBytes(bytes);
  ASSERT_TRUE(loaded->ok);
  EXPECT_EQ(loaded->car->Image(), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 139264));
}

TEST(Load, ShortFileFillsTheRestOfTheImageWithFF) {
  // A type 1 file counts from the start: its 40000 bytes keep their positions and the filler comes
  // behind them.
  const std::vector<std::uint8_t> type1 = ImageBuilder(1).TotalLength(40000).Build();
  auto loaded1 = LoadBytes(type1);
  ASSERT_TRUE(loaded1->ok);
  EXPECT_TRUE(std::equal(type1.begin(), type1.end(), loaded1->car->Image().begin()));
  EXPECT_TRUE(std::all_of(loaded1->car->Image().begin() + 40000, loaded1->car->Image().end(), [](auto b) { return b == 0xFF; }));

  // A type 2 file counts its banks from its end, so a short one fills the image from the back:
  // its bank 0 (with the magic) is bank 0 of the image and the kernel count comes from it.
  const std::vector<std::uint8_t> full = ImageBuilder(2).Marker0(3000).Build();
  // In a backward image the last four banks are 3, 2, 1 and 0 in that order, so the slice still
  // has its magic 8192 bytes before its end and is recognised as type 2.
  const std::vector<std::uint8_t> lastFourBanks(full.end() - 4 * kBankSize, full.end());
  auto loaded2 = LoadBytes(lastFourBanks, false);
  ASSERT_TRUE(loaded2->ok);
  EXPECT_EQ(loaded2->car->GetType(), LayoutType::Type2);
  // 8148 − 3000 = 5148. If the short file were laid at the front of the image, bank 0 would be
  // filler and the marker would not be found.
  EXPECT_EQ(loaded2->car->kernelFree0, 5148);
  EXPECT_TRUE(std::equal(lastFourBanks.begin(), lastFourBanks.end(), loaded2->car->Image().end() - 4 * kBankSize));
}

TEST(Load, FileShorterThanABankWithoutMagicIsAReadError) {
  auto car = std::make_unique<CCAR>();
  car->AppendFile(MakeFile("OLD     COM"));
  // Lengths 0 and 2 cannot even hold the three bytes of the magic; 100 and 8191 can, but have no
  // position 8192 bytes before their end where the second magic could stand.
  for (std::size_t length : {std::size_t{0}, std::size_t{2}, std::size_t{100}, kBankSize - 1}) {
    const std::vector<std::uint8_t> bytes(length, 0);
    MemorySource source(bytes);
    const LoadOutcome outcome = car->Load(source, true);
    // Such a file is told apart from one that is long enough but has no magic, which ends as
    // NotAnImage.
    EXPECT_EQ(outcome.result, LoadResult::FileError) << length;
    ASSERT_TRUE(outcome.readError) << length;
    EXPECT_STREQ(outcome.readError->what(), "An attempt was made to read past the end of the file.") << length;
  }
}

// This failure is a mixed state, not a rollback: the file list is emptied and the layout falls
// back to type 1 with 16 banks, while the image bytes and the header stay from the image before.
TEST(Load, WithoutMagicFailsSilentlyAndLeavesTypeOneWithNoFiles) {
  auto loaded = LoadImage(ImageBuilder(2).File("OLD     COM", 10));
  ASSERT_TRUE(loaded->ok);
  CCAR& car = *loaded->car;
  // Starting from type 2 makes the fall back to type 1 below visible.
  car.SetType(LayoutType::Type2, false);
  const std::vector<std::uint8_t> imageBefore = car.Image();
  const auto headerDate = car.Header().date;

  const std::vector<std::uint8_t> noImage(131072, 0x00);
  MemorySource source(noImage);
  EXPECT_FALSE(car.Load(source, true).Loaded());
  EXPECT_TRUE(loaded->sink.messages.empty());
  EXPECT_EQ(car.GetFileCount(), 0);
  EXPECT_EQ(car.GetType(), LayoutType::Type1);
  EXPECT_EQ(car.GetLastBank(), 15);
  EXPECT_EQ(car.Image(), imageBefore);
  EXPECT_EQ(car.Header().date, headerDate);
}

// Bank numbers are one byte and 255 stands for no bank, so 254 is the highest usable number. A
// file of 256 banks would need a last bank of 255. Unlike a file without magic, it is refused
// before anything of the open image is touched.
TEST(Load, RefusesAFileThatWouldNeedMoreThan255Banks) {
  auto loaded = LoadImage(ImageBuilder(1).File("KEEP    COM", 10));
  ASSERT_TRUE(loaded->ok);
  CCAR& car = *loaded->car;
  const std::vector<std::uint8_t> imageBefore = car.Image();

  // Both types are tried on the same open image, so the second round also relies on the first
  // having left it whole. Each type has its magic in another place and must be recognised before
  // its size can be refused.
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    loaded->sink.messages.clear();
    // The builder lays out 255 banks and the total length adds one more. For type 1 that leaves
    // the magic at 0, where it belongs; for type 2 it does not end up one bank before the new end,
    // so those bytes are made by hand below.
    const std::vector<std::uint8_t> huge = ImageBuilder(type, 254).TotalLength(256 * kBankSize).Build();
    std::vector<std::uint8_t> bytes = huge;
    if (type == 2) {   // the magic must sit 8192 bytes before the end of the longer file
      bytes.assign(256 * kBankSize, 0xFF);
      std::memcpy(bytes.data() + bytes.size() - kBankSize, "KRV", 3);
    }
    MemorySource source(bytes);
    EXPECT_EQ(car.Load(source, true).result, LoadResult::TooLarge);
    EXPECT_TRUE(loaded->sink.messages.empty());   // the front ends say why
    // Nothing of the open image changed.
    EXPECT_EQ(car.GetFileCount(), 1);
    EXPECT_EQ(car.GetType(), LayoutType::Type1);
    EXPECT_EQ(car.Image(), imageBefore);
  }

  // The largest image that can be held: 255 banks, the last one 254.
  auto largest = LoadImage(ImageBuilder(1, 254).File("LAST    BIN", 100, 254));
  ASSERT_TRUE(largest->ok);
  EXPECT_EQ(largest->car->GetLastBank(), 254);
  const auto& image = largest->car->Image();
  const auto bank254 = image.begin() + static_cast<std::ptrdiff_t>(254 * kBankSize);
  // Bank 254 starts at 254 × 8192 = 2080768; the comparison shows that the highest bank number is
  // still read as a real bank.
  EXPECT_EQ(largest->car->GetFile(0)->data, std::vector<std::uint8_t>(bank254, bank254 + 100));
}

// Positions are offsets inside bank 0 and bank 3, and -1 leaves the marker out. The free counts
// are unsigned, so a count below zero has to be cut to 0 before it is stored.
struct MarkerCase {
  const char* what;
  int marker0;
  int marker3;
  std::uint16_t free0;
  std::uint16_t free3;
};

TEST(Load, KernelFreeSpaceComesFromTheMarkers) {
  // Free space is 8148 less the marker's position in bank 0 and 8171 less it in bank 3: 8148 −
  // 4836 = 3312 and 8171 − 4000 = 4171. At 8170 and 8189 the differences are −22 and −18, which
  // must come out as 0 and not wrap to a large count.
  const MarkerCase cases[] = {
      {"default position", 4836, -1, 3312, 0},
      {"bank 3 marker", 4836, 4000, 3312, 4171},
      {"markers right behind the magic and at the start", 3, 0, 8145, 8171},
      {"last positions that leave no space", 8148, 8171, 0, 0},
      {"so late the count would be negative", 8170, 8189, 0, 0},
      {"no marker at all", -1, -1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The directory is left unread, since the counts come from the kernel banks alone.
    auto loaded = LoadImage(ImageBuilder(1).Marker0(c.marker0).Marker3(c.marker3), false);
    ASSERT_TRUE(loaded->ok);
    EXPECT_EQ(loaded->car->kernelFree0, c.free0);
    EXPECT_EQ(loaded->car->kernelFree3, c.free3);
  }
}

TEST(Load, MarkersMatchWithoutRegardToCaseAndOnlyTheFirstCounts) {
  // The builder places no markers, so the ones written below are the only ones it could have been
  // asked for.
  std::vector<std::uint8_t> bytes = ImageBuilder(2).Marker0(-1).Marker3(-1).Build();
  // A backward image ends with bank 0, and bank 3 starts four banks before the end.
  const std::size_t bank0 = bytes.size() - kBankSize;
  const std::size_t bank3 = bytes.size() - 4 * kBankSize;
  // False starts in either case before the first marker, which is in mixed case.
  std::memcpy(bytes.data() + bank0 + 1000, "kORVAN  DOX", 11);
  std::memcpy(bytes.data() + bank0 + 2000, "KORVAN  DO!", 11);
  std::memcpy(bytes.data() + bank0 + 3000, "korvAN  dOs", 11);
  std::memcpy(bytes.data() + bank0 + 5000, "KORVAN  DOS", 11);
  // Two letters match and the third does not, twice over. The search has to start again after each
  // partial match and go on to the whole marker at 100, which gives 8171 − 100 = 8071.
  std::memcpy(bytes.data() + bank3 + 50, "KRkKr", 5);
  std::memcpy(bytes.data() + bank3 + 100, "kRv", 3);
  auto loaded = LoadBytes(bytes, false);
  ASSERT_TRUE(loaded->ok);
  // The first whole match is at 3000, so 8148 − 3000 = 5148; the marker at 5000 would have given
  // 3148.
  EXPECT_EQ(loaded->car->kernelFree0, 5148);
  EXPECT_EQ(loaded->car->kernelFree3, 8071);
  // The rest of the bank's 8176 usable bytes: 8176 − 5148 = 3028.
  EXPECT_EQ(loaded->car->BankReserved(0), 3028);
}

TEST(Load, KernelOnlyReadKeepsTheDirectoryAsItWas) {
  auto loaded = LoadImage(ImageBuilder(1).File("OLD     COM", 10));
  CCAR& car = *loaded->car;
  // A copy, because the load below works on the same object and a reference would compare the
  // header with itself.
  const auto header = car.Header();
  const std::vector<std::uint8_t> kernel = ImageBuilder(2, 31).Marker0(1000).Marker3(200).File("NEW     COM", 5).Build();
  MemorySource source(kernel);
  ASSERT_TRUE(car.Load(source, false).Loaded());
  // What is kept is the directory's header. The old file list is emptied, and the new image's own
  // file is not listed although its bytes are in the image.
  EXPECT_EQ(car.GetFileCount(), 0);
  EXPECT_EQ(car.Header().name, header.name);
  EXPECT_EQ(car.Header().date, header.date);
  EXPECT_EQ(car.GetType(), LayoutType::Type2);
  EXPECT_EQ(car.GetLastBank(), 31);
  EXPECT_EQ(car.Image(), kernel);
  EXPECT_EQ(car.kernelFree0, 7148);
  EXPECT_EQ(car.kernelFree3, 7971);
}

TEST(Load, ReadsTheDirectoryAndTheFilesData) {
  TestFile dated;
  dated.name = "CONFIG  SYS";
  // Bytes above 127 are part of the data so that a text conversion on the way in would change the
  // comparison below.
  dated.data = {'A', 0x9B, 'B', 0x9B};
  dated.bank = 2;
  dated.status = 0x85;
  dated.date = {5, 9, 10};
  dated.time = {14, 3, 7};
  const ImageBuilder builder =
      ImageBuilder(2, 20).ImageDate(1, 2, 3, 4, 5, 6).File("MENU    COM", 1000, 15).File(dated).File("LOW     BIN", 300, 4).File("HIGH    BIN", 8176, 20).File("EMPTY   DAT", 0, 16);
  auto loaded = LoadImage(builder);
  ASSERT_TRUE(loaded->ok);
  const CCAR& car = *loaded->car;
  EXPECT_TRUE(loaded->sink.messages.empty());
  EXPECT_EQ(car.Header().name, "MAIN       ");
  // The header's size counts the header too: five files and one header make 6 × 23 = 138 bytes.
  EXPECT_EQ(car.Header().size, 6u * kEntrySize);
  EXPECT_EQ(car.Header().date, (std::array<std::uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(car.Header().time, (std::array<std::uint8_t, 3>{4, 5, 6}));

  ASSERT_EQ(Names(car), (std::vector<std::string>{"MENU    COM", "CONFIG  SYS", "LOW     BIN", "HIGH    BIN", "EMPTY   DAT"}));
  const CCARFile& config = *car.GetFile(1);
  EXPECT_EQ(config.status, 0x85);
  EXPECT_EQ(config.bank, 2);
  // This file shares bank 2 with the directory, so it starts at 138, right after the last entry.
  EXPECT_EQ(config.offset, 6 * kEntrySize);   // behind the directory
  EXPECT_EQ(config.data, dated.data);
  EXPECT_EQ(config.date, dated.date);
  EXPECT_EQ(config.time, dated.time);

  const std::uint32_t sizes[] = {1000, 4, 300, 8176, 0};
  for (int i = 0; i < car.GetFileCount(); ++i) {
    const CCARFile& file = *car.GetFile(i);
    EXPECT_EQ(file.size, sizes[i]);
    EXPECT_EQ(file.data.size(), sizes[i]);
  }
  // Data is taken from where each entry points.
  const auto at = [&](std::uint8_t bank, std::size_t offset) { return car.Image().begin() + static_cast<std::ptrdiff_t>(car.BankOffset(bank) + offset); };
  EXPECT_TRUE(std::equal(car.GetFile(0)->data.begin(), car.GetFile(0)->data.end(), at(15, 0)));
  EXPECT_TRUE(std::equal(car.GetFile(2)->data.begin(), car.GetFile(2)->data.end(), at(4, 0)));
  EXPECT_TRUE(std::equal(car.GetFile(3)->data.begin(), car.GetFile(3)->data.end(), at(20, 0)));
  // Guards the comparisons above: if the data were only filler, they could agree without a file
  // having been read.
  EXPECT_NE(car.GetFile(0)->data, std::vector<std::uint8_t>(1000, 0xFF));
}

// A listing's load reads only banks 0, 2 and 3, yet must tell all that the whole load tells of
// the layout, the kernel space, the header and the entries, for every layout, for files
// shorter or longer than their image, and for damaged directories; it keeps no image bytes.
TEST(Load, LeavingTheFilesBytesOutTellsWhatTheWholeLoadTells) {
  // Each image also gets a file with bank 255, which has a size but no bytes in the image, so both
  // ways of loading have to list it alike.
  const auto withFiles = [](ImageBuilder builder) {
    return builder.File("MENU    COM", 1000, 15).File("LOW     BIN", 300, 4).File("NOBANK  BIN", 20, 255).Build();
  };
  // Banks 0 to 40 are 41 × 8192 = 335872 bytes. With 1000 more in front the division still gives
  // 41, and as positions count from the end, the extra bytes fall outside.
  std::vector<std::uint8_t> longType2 = withFiles(ImageBuilder(2, 40).Marker3(2000));
  longType2.insert(longType2.begin(), 1000, 0x11);   // not a whole bank: the image is the last 40 banks
  std::vector<std::uint8_t> manyEntries = withFiles(ImageBuilder(2));
  manyEntries[13 * kBankSize + entry_field::kSize] = 0xFF;   // bank 2 of a backward image
  // Together with the low length byte this claims 255 + 255 × 256 = 65535 bytes, or 2849 entries,
  // where bank 2 has room for 355.
  manyEntries[13 * kBankSize + entry_field::kHighBank] = 0xFF;
  std::vector<std::uint8_t> noEntries = withFiles(ImageBuilder(1));
  noEntries[2 * kBankSize + entry_field::kSize] = 22;
  noEntries[2 * kBankSize + entry_field::kSize + 1] = 0;
  const std::vector<std::uint8_t> type2 = withFiles(ImageBuilder(2).Marker0(3000).Marker3(100));
  // Among the cut files, the one that ends 2000 bytes into bank 3 has lost its marker at 3000, and
  // the one of three banks has no bank 3 at all. The short load must treat those missing bytes as
  // the whole load treats its filler.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"type 0", withFiles(ImageBuilder(0).Marker3(7000))},
      {"type 1", withFiles(ImageBuilder(1).Marker0(8170))},
      {"type 2", type2},
      {"long type 1, length not a multiple of a bank", withFiles(ImageBuilder(1, 30).TotalLength(250000))},
      {"long type 2, length not a multiple of a bank", longType2},
      {"type 1 cut inside the directory", withFiles(ImageBuilder(1).TotalLength(2 * kBankSize + 40))},
      {"type 1 cut inside bank 3", withFiles(ImageBuilder(1).Marker3(3000).TotalLength(3 * kBankSize + 2000))},
      {"type 2 of its last four banks", {type2.end() - 4 * kBankSize, type2.end()}},
      {"type 2 of its last three banks, no bank 3", {type2.end() - 3 * kBankSize, type2.end()}},
      {"no directory", ImageBuilder(1).Marker3(50).NoDirectory().Build()},
      {"a header of no entries", noEntries},
      {"a header that claims more entries than bank 2 holds", manyEntries},
      {"no magic", std::vector<std::uint8_t>(5 * kBankSize, 0x20)},
      {"shorter than a bank", std::vector<std::uint8_t>(100, 0x20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingSink wholeSink, listedSink;
    CCAR whole, listed;
    whole.SetMessageSink(&wholeSink);
    listed.SetMessageSink(&listedSink);
    const LoadResult result = whole.Load(MemorySource(c.bytes), true).result;
    // The whole load goes first and sets the expected result, so failures are compared as well as
    // successes.
    ASSERT_EQ(listed.Load(MemorySource(c.bytes), true, FileBytes::LeftOut).result, result);
    EXPECT_EQ(listedSink.messages, wholeSink.messages);
    // In these two cases no layout was recognised, so there is nothing more to compare. A missing
    // directory or an empty one goes on, because layout and kernel counts are set by then.
    if (result == LoadResult::NotAnImage || result == LoadResult::FileError) continue;
    EXPECT_TRUE(listed.Image().empty());
    EXPECT_EQ(listed.GetType(), whole.GetType());
    EXPECT_EQ(listed.GetLastBank(), whole.GetLastBank());
    EXPECT_EQ(listed.kernelFree0, whole.kernelFree0);
    EXPECT_EQ(listed.kernelFree3, whole.kernelFree3);
    std::array<std::uint8_t, kEntrySize> wholeEntry{}, listedEntry{};
    // Encoding both headers compares every stored field at once, as the 23 bytes they would have
    // in the directory.
    CCAR::EncodeEntry(whole.Header(), wholeEntry.data());
    CCAR::EncodeEntry(listed.Header(), listedEntry.data());
    EXPECT_EQ(listedEntry, wholeEntry);
    ASSERT_EQ(listed.GetFileCount(), whole.GetFileCount());
    for (int i = 0; i < listed.GetFileCount(); ++i) {
      const CCARFile& a = *listed.GetFile(i);
      const CCARFile& b = *whole.GetFile(i);
      // Everything of the entry except its data, which is the one thing meant to differ: size
      // still tells the length although no bytes are held.
      EXPECT_EQ(std::tie(a.status, a.name, a.offset, a.size, a.bank, a.date, a.time),
                std::tie(b.status, b.name, b.offset, b.size, b.bank, b.date, b.time));
      EXPECT_TRUE(a.data.empty());
    }
    // The space figures rest on the sizes in the entries, not on the bytes held, so a listing
    // shows the same free space.
    EXPECT_EQ(listed.UserAreaFree(), whole.UserAreaFree());
    EXPECT_EQ(listed.TotalFree(), whole.TotalFree());
  }
}

// Such an image can be listed but never saved: it has no bytes of its files to write.
TEST(Load, AnImageLoadedWithoutTheFilesBytesRefusesToAssemble) {
  const std::vector<std::uint8_t> bytes =
      ImageBuilder(1).File("MENU    COM", 1000, 15).File("LOW     BIN", 300, 4).Build();
  CCAR whole;
  ASSERT_TRUE(whole.Load(MemorySource(bytes), true).Loaded());
  CCAR listed;
  ASSERT_EQ(listed.Load(MemorySource(bytes), true, FileBytes::LeftOut).result, LoadResult::Loaded);
  EXPECT_FALSE(listed.Assemble());
  MemorySink sink;
  EXPECT_FALSE(listed.Save(sink));
  // The refusal comes before the first write; otherwise the target would be left with part of an
  // image.
  EXPECT_EQ(sink.Length(), 0u);
  // Handed on, it stays unsaveable; loaded again with the bytes, it saves as the file was.
  CCAR taken;
  // TakeContents has to carry over the fact that the bytes are missing. If it were lost, the
  // receiving image could save files without their contents.
  taken.TakeContents(listed);
  EXPECT_FALSE(taken.Assemble());
  ASSERT_TRUE(taken.Load(MemorySource(bytes), true).Loaded());
  EXPECT_EQ(taken.Assemble(), whole.Assemble());
}

// The header counts itself as an entry: 23 ÷ 23 = 1 leaves no files and is a normal load, whereas
// a length that gives 0 entries is reported as an error.
TEST(Load, HeaderOfOneEntryIsAnEmptyDirectory) {
  auto loaded = LoadImage(ImageBuilder(1));
  EXPECT_TRUE(loaded->ok);
  EXPECT_EQ(loaded->car->GetFileCount(), 0);
  EXPECT_TRUE(loaded->sink.messages.empty());
}

TEST(Load, NoDirectoryIsReportedAndLeavesTheNewImageWithoutFiles) {
  auto loaded = LoadImage(ImageBuilder(1).File("OLD     COM", 10));
  CCAR& car = *loaded->car;
  const auto headerDate = car.Header().date;

  // Not a header: no bank-2 header at all, a wrong status byte, a name other than "MAIN".
  std::vector<std::uint8_t> wrongStatus = ImageBuilder(2, 20).Marker0(100).Build();
  // Bank 2 of a backward image with last bank 20 starts at (20 − 2) × 8192 = 147456, and an
  // entry's first byte is its status.
  wrongStatus[(20 - 2) * kBankSize] = 9;
  std::vector<std::uint8_t> lowerCaseName = ImageBuilder(2, 20).Marker0(100).Build();
  // The name starts at byte 6 of the entry. The header's name is matched with regard to case,
  // unlike the kernel markers.
  lowerCaseName[(20 - 2) * kBankSize + 6] = 'm';
  for (const auto& bytes : {ImageBuilder(2, 20).Marker0(100).NoDirectory().Build(), wrongStatus, lowerCaseName}) {
    // Each round needs a file in the list again, or the check that the list is emptied would prove
    // nothing after the first.
    car.AppendFile(MakeFile("OLD     COM"));
    loaded->sink.messages.clear();
    MemorySource source(bytes);
    EXPECT_FALSE(car.Load(source, true).Loaded());
    ASSERT_EQ(loaded->sink.messages.size(), 1u);
    EXPECT_EQ(loaded->sink.messages[0],
              (Message{MsgId::NoDirectory, "No directory found! (not an KRV image?)", Icon::Error, Buttons::Ok, Answer::Ok}));
    EXPECT_EQ(car.GetFileCount(), 0);
    EXPECT_EQ(car.GetType(), LayoutType::Type2);
    EXPECT_EQ(car.GetLastBank(), 20);
    // The load reports failure, yet the new image, its layout and its kernel counts are in place
    // by then; only the header remains from the old image. Callers cannot take a failed load to
    // mean that nothing changed.
    EXPECT_EQ(car.Image(), bytes);
    EXPECT_EQ(car.kernelFree0, 8048);
    EXPECT_EQ(car.Header().date, headerDate);
  }
}

TEST(Load, HeaderOfNoEntriesIsReportedAndReplacesTheHeader) {
  std::vector<std::uint8_t> bytes = ImageBuilder(1).ImageDate(7, 8, 9).Build();
  const std::size_t directory = 2 * kBankSize;
  bytes[directory + 3] = 22;   // 22 ÷ 23 gives no entries
  bytes[directory + 4] = 0;
  auto loaded = LoadBytes(bytes);
  EXPECT_FALSE(loaded->ok);
  ASSERT_EQ(loaded->sink.messages.size(), 1u);
  EXPECT_EQ(loaded->sink.messages[0],
            (Message{MsgId::NoFilesInImage, "No files in the image!", Icon::Error, Buttons::OkCancel, Answer::Ok}));
  // The header is accepted before its entries are counted, so its date replaces the old one even
  // though the load fails. With no directory at all the old header stays.
  EXPECT_EQ(loaded->car->Header().date, (std::array<std::uint8_t, 3>{7, 8, 9}));
  EXPECT_EQ(loaded->car->GetFileCount(), 0);
}

TEST(Load, EntryCountTakesTheHighBankByteAsHighBitsOfTheLength) {
  // 23 × 12 = 276 = 20 + 256 × 1: bytes 3–4 hold 20 and byte 5 holds 1.
  ImageBuilder builder(1);
  for (int i = 0; i < 11; ++i) builder.File("F" + std::to_string(10 + i) + "      COM", 10);
  std::vector<std::uint8_t> bytes = builder.Build();
  const std::size_t directory = 2 * kBankSize;
  // Read without byte 5, the length would be 20, less than one entry, and the image would be
  // reported as having no files. With it, 276 ÷ 23 = 12 entries, the header and 11 files.
  bytes[directory + 3] = 20;
  bytes[directory + 4] = 0;
  bytes[directory + 5] = 1;
  auto loaded = LoadBytes(bytes);
  ASSERT_TRUE(loaded->ok);
  EXPECT_EQ(loaded->car->GetFileCount(), 11);
}

TEST(Load, AFileKeepsItsSizeButOnlyItsBytesInsideTheImageAndItsBank) {
  // The last value is the offset: 100 bytes from 8150 would end at 8250, past the bank's 8192.
  TestFile pastTheEnd{"TAIL    BIN", std::vector<std::uint8_t>(100, 0x42), 15, 8, {1, 1, 20}, {12, 0, 0}, 8150};
  // The two layouts test different limits. In type 1 bank 15 is the last in the image, so the
  // image's end would stop the read anyway; in type 2 it is the first, bank 14 follows it, and
  // only the limit of the bank keeps those bytes out.
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    auto loaded = LoadImage(ImageBuilder(type).File("NOBANK  BIN", 50, 255).File("BEYOND  BIN", 60, 40).File(pastTheEnd));
    ASSERT_TRUE(loaded->ok);
    const CCAR& car = *loaded->car;
    ASSERT_EQ(car.GetFileCount(), 3);
    EXPECT_EQ(car.GetFile(0)->size, 50u);
    EXPECT_TRUE(car.GetFile(0)->data.empty());
    EXPECT_EQ(car.GetFile(1)->size, 60u);
    EXPECT_TRUE(car.GetFile(1)->data.empty());
    // What lies up to the end of bank 15 is read (data, then the bank's trailer), nothing of the
    // bank after it, in either layout.
    std::vector<std::uint8_t> expected(26, 0x42);
    auto trailer = ImageBuilder::Trailer();
    trailer[kTrailerBankByte] = 15;
    expected.insert(expected.end(), trailer.begin(), trailer.end());
    EXPECT_EQ(car.GetFile(2)->size, 100u);
    EXPECT_EQ(car.GetFile(2)->data, expected);
  }
}

TEST(Load, OnlyTheEntriesInsideBankTwosBodyAreRead) {
  std::vector<std::uint8_t> bytes = ImageBuilder(2).File("ONLY    COM", 10).Build();
  const std::size_t directory = 13 * kBankSize;   // bank 2 of a 16-bank backward image
  bytes[directory + 3] = 0xFF;   // 65535 + 255 × 256 bytes: 5687 entries, far past bank 2
  bytes[directory + 4] = 0xFF;
  bytes[directory + 5] = 0xFF;
  // Every entry after the first claims 65535 bytes from the start of bank 15.
  for (std::size_t i = 2; i <= 400; ++i) {
    std::uint8_t* entry = bytes.data() + directory + i * kEntrySize;
    entry[0] = 8;
    // Byte 5 is the bank in a file's entry, whereas in the header it adds to the length.
    entry[1] = 0, entry[2] = 0, entry[3] = 0xFF, entry[4] = 0xFF, entry[5] = 15;
  }
  auto loaded = LoadBytes(bytes);
  ASSERT_TRUE(loaded->ok);
  const CCAR& car = *loaded->car;
  // 8176 ÷ 23 = 355 whole entries fit into the body of bank 2, and one of them is the header.
  ASSERT_EQ(car.GetFileCount(), 354);
  EXPECT_EQ(car.GetFile(0)->name, "ONLY    COM");
  std::size_t held = 0;
  // Without a common limit, 353 entries with a bank each would hold 353 × 8192 bytes, nearly 2.9
  // million, from an image of 131072.
  for (const CCARFile& file : car.Files()) held += file.data.size();
  EXPECT_EQ(car.GetFile(353)->size, 65535u);
  // A bank each at most, not 65535 bytes each; and all of them together no more than the
  // image holds, however often the entries point at the same bytes.
  EXPECT_LE(held, bytes.size());
  EXPECT_EQ(car.GetFile(1)->data.size(), kBankSize);
}

TEST(Load, TheResultNamesEachWayALoadEnds) {
  std::vector<std::uint8_t> noEntries = ImageBuilder(1).Build();
  noEntries[2 * kBankSize + entry_field::kSize] = 22;   // fewer bytes than one entry
  noEntries[2 * kBankSize + entry_field::kSize + 1] = 0;
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool withDirectory;
    LoadResult result;
  } cases[] = {
      {"sound image", ImageBuilder(2).File("MENU    COM", 10).Build(), true, LoadResult::Loaded},
      {"kernel only", ImageBuilder(1).NoDirectory().Build(), false, LoadResult::Loaded},
      {"no magic", std::vector<std::uint8_t>(131072, 0), true, LoadResult::NotAnImage},
      {"no directory", ImageBuilder(1).NoDirectory().Build(), true, LoadResult::NoDirectory},
      {"no entries", noEntries, true, LoadResult::NoFiles},
      {"256 banks", ImageBuilder(1, 254).TotalLength(256 * kBankSize).Build(), true, LoadResult::TooLarge},
      {"shorter than a bank", std::vector<std::uint8_t>(100, 0), true, LoadResult::FileError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No message sink is set, so the cases that report a message must reach the same result when
    // nothing receives it.
    CCAR car;
    EXPECT_EQ(car.Load(MemorySource(c.bytes), c.withDirectory).result, c.result);
    if (c.result != LoadResult::FileError) {
      // A fresh image, so that the first load cannot influence the second. It ties Loaded() to the
      // one result of that name: an image without a directory or without files counts as not
      // loaded.
      CCAR again;
      EXPECT_EQ(again.Load(MemorySource(c.bytes), c.withDirectory).Loaded(), c.result == LoadResult::Loaded);
    }
  }
}
