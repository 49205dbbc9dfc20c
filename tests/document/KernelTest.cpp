// UpdateKernel, the Update KRV kernel command, and Copy to a new image.
#include <gtest/gtest.h>

#include <algorithm>

#include "DocumentTestFixture.h"
#include "platform/Files.h"

namespace {

using KernelTest = DocumentTest;

std::vector<std::uint8_t> BankBytes(const CCAR& car, std::uint8_t bank, std::size_t count = kBankSize) {
  const auto begin = car.Image().begin() + static_cast<std::ptrdiff_t>(car.BankOffset(bank));
  return {begin, begin + static_cast<std::ptrdiff_t>(count)};
}

TEST_F(KernelTest, TheLayoutFollowsTheKernelFilesMagicAndItsKernelBanksAreCopied) {
  for (int kernelType : {1, 2}) {
    SCOPED_TRACE(kernelType);
    Load(ImageBuilder(kernelType == 1 ? 2 : 1).File("MENU    COM", 100));
    const std::string path = dir.File("kernel.rom");
    ImageBuilder(kernelType).Marker0(3000).Marker3(100).NoDirectory().WriteTo(path);
    CCAR kernel;
    const std::vector<std::uint8_t> kernelBytes = ReadBytes(path);
    ASSERT_TRUE(kernel.Load(MemorySource(kernelBytes), false).Loaded());

    EXPECT_EQ(doc.UpdateKernel(path, 0), 1);
    EXPECT_EQ(TypeNumber(doc.m_car.GetType()), kernelType);
    EXPECT_EQ(doc.m_car.GetLastBank(), 15);
    EXPECT_EQ(doc.m_car.kernelFree0, 8148 - 3000);
    EXPECT_EQ(doc.m_car.kernelFree3, 8171 - 100);
    EXPECT_EQ(BankBytes(doc.m_car, 0, kBankSize - doc.m_car.kernelFree0), BankBytes(kernel, 0, kBankSize - kernel.kernelFree0));
    EXPECT_EQ(BankBytes(doc.m_car, 1), BankBytes(kernel, 1));
    EXPECT_EQ(BankBytes(doc.m_car, 3, kBankSize - doc.m_car.kernelFree3), BankBytes(kernel, 3, kBankSize - kernel.kernelFree3));
    EXPECT_EQ(Names(), std::vector<std::string>{"MENU    COM"});
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.updates, 0);
  }
}

struct FitCase {
  int marker0, marker3;          // kernel markers (-1: none)
  std::uint32_t bank0Files, bank3Files;
  const char* message;           // nullptr: the import succeeds
};

TEST_F(KernelTest, TheOpenImagesFilesInBanks0And3MustFitBesideTheNewKernel) {
  const FitCase cases[] = {
      {8048, 200, 100, 0, nullptr},                          // 100 free, 100 used
      {8048, 200, 101, 0, "Kernel bank 0 does not fit !"},
      {4836, -1, 0, 10, "Kernel bank 3 does not fit !"},     // no room at all in bank 3
      {4836, 8161, 0, 10, nullptr},                          // exactly 10 free
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.marker0);
    ImageBuilder open(2);
    open.Marker3(100);
    if (c.bank0Files) open.File("BANK0   DAT", c.bank0Files, 0);
    if (c.bank3Files) open.File("BANK3   DAT", c.bank3Files, 3);
    Load(open);
    const std::vector<std::uint8_t> imageBefore = doc.m_car.Image();
    const std::uint16_t free0 = doc.m_car.kernelFree0, free3 = doc.m_car.kernelFree3;
    const std::string path = dir.File("kernel.rom");
    ImageBuilder(1).Marker0(c.marker0).Marker3(c.marker3).WriteTo(path);

    const int result = doc.UpdateKernel(path, 0);
    EXPECT_EQ(result, c.message ? 0 : 1);
    if (c.message) {
      EXPECT_EQ(host.Texts(), std::vector<std::string>{c.message});
      EXPECT_EQ(doc.m_car.GetType(), LayoutType::Type2);
      EXPECT_EQ(doc.m_car.Image(), imageBefore);
      EXPECT_EQ(doc.m_car.kernelFree0, free0);
      EXPECT_EQ(doc.m_car.kernelFree3, free3);
    }
  }
}

// With 0 as the second argument the 32-bank image shrinks to last bank 15. The file in bank 15
// sits on the edge and stays, those in 20 and 31 go, and so does the one with kNoBank.
TEST_F(KernelTest, FilesBeyondTheNewLastBankAndFilesWithoutABankAreRemoved) {
  Load(ImageBuilder(2, 31).File("KEEP    DAT", 10, 15).File("BANK20  DAT", 10, 20).File("BANK31  DAT", 10, 31));
  AddFile("LOOSE   DAT", 10, kNoBank);
  const std::string path = dir.File("kernel.rom");
  ImageBuilder(1).WriteTo(path);

  EXPECT_EQ(doc.UpdateKernel(path, 0), 1);
  EXPECT_EQ(doc.m_car.GetLastBank(), 15);
  EXPECT_EQ(Names(), std::vector<std::string>{"KEEP    DAT"});
}

TEST_F(KernelTest, AFileThatCannotBeOpenedOrIsNoImageLeavesTheImageAlone) {
  Load(ImageBuilder().File("MENU    COM", 10));
  const std::vector<std::uint8_t> imageBefore = doc.m_car.Image();
  const std::string missing = dir.File("missing.rom");
  EXPECT_EQ(doc.UpdateKernel(missing, 0), 0);
  EXPECT_EQ(doc.UpdateKernel(dir.Write("short.rom", "KR"), 0), 0);
  EXPECT_EQ(doc.UpdateKernel(dir.Write("plain.bin", std::vector<std::uint8_t>(3 * kBankSize, 0x20)), 0), 0);
  EXPECT_EQ(host.Texts(), (std::vector<std::string>{"Error opening kernel file " + missing + "!", "Bad kernel file !",
                                                     "Bad kernel file !"}));
  EXPECT_EQ(host.messages[0].id, MsgId::ErrorOpeningKernel);
  EXPECT_EQ(host.messages[1].id, MsgId::BadKernel);
  EXPECT_EQ(doc.m_car.Image(), imageBefore);
  EXPECT_EQ(doc.m_car.GetFileCount(), 1);
}

TEST_F(KernelTest, TheCommandKeepsTheImagesSizeAndMarksTheDocumentModified) {
  Load(ImageBuilder(2, 31).File("BANK31  DAT", 10, 31));
  const std::string path = dir.File("kernel.rom");
  ImageBuilder(1).WriteTo(path);
  host.OpenFiles({}).OpenFiles({path});

  doc.OnUpdateKernel();
  EXPECT_FALSE(doc.IsModified());
  doc.OnUpdateKernel();
  ASSERT_EQ(host.fileDialogs.size(), 2u);
  const FileDialogRequest& request = host.fileDialogs[0];
  EXPECT_EQ(request.id, FileDialogId::KernelFile);
  EXPECT_EQ(request.title, "Update KRV kernel");
  EXPECT_FALSE(request.multiSelect);
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[0].label, "KRV Image Files (*.ROM)");
  EXPECT_EQ(request.filters[0].pattern, "*.ROM");
  EXPECT_EQ(request.filters[1].label, "All Files (*.*)");
  EXPECT_EQ(request.filters[1].pattern, "*.*");
  EXPECT_EQ(doc.m_car.GetType(), LayoutType::Type1);
  EXPECT_EQ(doc.m_car.GetLastBank(), 31);
  EXPECT_EQ(Names(), std::vector<std::string>{"BANK31  DAT"});
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.updates, 1);
}

// A type 0 image has eight banks; the kernel makes it type 1 or 2, which needs sixteen to be
// read back: 65536 bytes on disk would be taken for type 0.
TEST_F(KernelTest, TheCommandGivesATypeZeroImageSixteenBanksSoThatItReopens) {
  for (int kernelType : {1, 2}) {
    SCOPED_TRACE(kernelType);
    Load(ImageBuilder(0).File("BANK7   DAT", 10, 7).File("BANK4   DAT", 20, 4));
    doc.ClearPathName();
    const std::string kernel = dir.File("kernel.rom");
    ImageBuilder(kernelType).WriteTo(kernel);
    host.OpenFiles({kernel});

    doc.OnUpdateKernel();
    EXPECT_EQ(TypeNumber(doc.m_car.GetType()), kernelType);
    EXPECT_EQ(doc.m_car.GetLastBank(), 15);
    const std::string saved = dir.File("updated.rom");
    host.SaveFile(saved);
    ASSERT_TRUE(doc.DoFileSave());
    EXPECT_EQ(ReadBytes(saved).size(), 16 * kBankSize);

    host.ClearRecord();
    ASSERT_EQ(doc.OpenDocumentFile(saved), OpenResult::Opened);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
    EXPECT_EQ(TypeNumber(doc.m_car.GetType()), kernelType);
    ASSERT_EQ(doc.m_car.GetFileCount(), 2);
    EXPECT_EQ(doc.m_car.FindFile("BANK7   DAT")->bank, 7);
    EXPECT_EQ(doc.m_car.FindFile("BANK4   DAT")->bank, 4);
  }
}

using CopyTest = DocumentTest;

TEST_F(CopyTest, ACancelledSaveOrHardwareChoiceOrNoHardwareTypeChangesNothing) {
  Load(ImageBuilder(2).File("MENU    COM", 10));
  doc.SetPathName(dir.File("source.rom"), false);
  doc.SetModifiedFlag(true);
  host.Answer(MsgId::SaveChanges, Answer::Cancel);
  doc.CopyToNewImage();
  EXPECT_TRUE(host.hardwarePresets.empty());

  doc.SetModifiedFlag(false);
  host.Hardware(std::nullopt).Hardware(HardwareChoice{0, "128"});
  doc.CopyToNewImage();
  doc.CopyToNewImage();
  EXPECT_EQ(host.hardwarePresets, (std::vector<int>{2, 2}));
  EXPECT_EQ(host.Texts(), std::vector<std::string>{"Save changes to " + dir.File("source.rom") + "?"});
  EXPECT_EQ(doc.m_car.GetType(), LayoutType::Type2);
  EXPECT_EQ(doc.m_car.GetLastBank(), 15);
  EXPECT_EQ(doc.GetTitle(), "source.rom");
  EXPECT_EQ(doc.m_car.GetFileCount(), 1);
}

// 128 kB is 128 / 8 = 16 banks, so the last bank becomes 15. KEEP sits on that edge and stays,
// BANK16 is the first file beyond it, and LOOSE goes because it has no bank.
TEST_F(CopyTest, ASmallerSizeAsksAndYesDropsTheFilesBeyondIt) {
  for (Answer answer : {Answer::No, Answer::Yes}) {
    Load(ImageBuilder(1, 63).File("KEEP    DAT", 10, 15).File("BANK16  DAT", 10, 16).File("BANK63  DAT", 10, 63));
    AddFile("LOOSE   DAT", 10, kNoBank);
    host.Hardware(HardwareChoice{1, "128"}).Answer(MsgId::SomeFilesMayBeLost, answer);
    // After Yes the copy goes on to the kernel dialog and the CONFIG.SYS question, so both need a
    // queued reply; after No neither is reached.
    if (answer == Answer::Yes) host.OpenFiles({}).Answer(MsgId::SelectNewConfigSys, Answer::No);

    doc.CopyToNewImage();
    EXPECT_EQ(host.messages.front(), (Message{MsgId::SomeFilesMayBeLost, "Some files may be lost. Do you want to proceed ?",
                                              Icon::Question, Buttons::YesNo, Answer::Yes}));
    if (answer == Answer::No) {
      EXPECT_EQ(doc.m_car.GetLastBank(), 63);
      EXPECT_EQ(doc.m_car.GetFileCount(), 4);
    } else {
      EXPECT_EQ(doc.m_car.GetLastBank(), 15);
      EXPECT_EQ(Names(), std::vector<std::string>{"KEEP    DAT"});
    }
    host.ClearRecord();
  }
}

TEST_F(CopyTest, WithoutANewKernelTheCopyStillCarriesTheOldKernelInTheNewLayout) {
  const std::string source = dir.File("source.rom");
  ImageBuilder(2).Marker0(3000).Marker3(500).File("MENU    COM", 100).File("BIG     DAT", 8000, 14).WriteTo(source);
  ASSERT_EQ(doc.OpenDocumentFile(source), OpenResult::Opened);
  const std::vector<std::uint8_t> sourceBytes = ReadBytes(source);
  CCAR old;
  ASSERT_TRUE(old.Load(MemorySource(sourceBytes), false).Loaded());
  host.ClearRecord();
  const int updatesBefore = view.updates;

  host.Hardware(HardwareChoice{3, "1024"}).OpenFiles({}).Answer(MsgId::SelectNewConfigSys, Answer::No);
  doc.CopyToNewImage();
  EXPECT_EQ(host.messages,
            (std::vector<Message>{
                {MsgId::ChooseKernel, "Choose apropriate kernel file.", Icon::Information, Buttons::Ok, Answer::Ok},
                {MsgId::SelectNewConfigSys, "Do you want to select a new CONFIG.SYS ?", Icon::Question, Buttons::YesNo, Answer::Yes}}));
  EXPECT_EQ(doc.m_car.GetType(), LayoutType::Type3);
  EXPECT_EQ(doc.m_car.GetLastBank(), 127);
  EXPECT_EQ(doc.m_car.GetFileCount(), 2);
  EXPECT_EQ(doc.GetTitle(), "Untitled");
  EXPECT_TRUE(doc.GetPathName().empty());
  // Without a kernel the copy is still a new image, which closing must not lose without a question.
  EXPECT_TRUE(doc.IsModified());
  EXPECT_GT(view.updates, updatesBefore);
  host.ClearRecord();
  host.Answer(MsgId::SaveChanges, Answer::Cancel);
  EXPECT_FALSE(doc.SaveModified());
  EXPECT_EQ(host.Texts(), std::vector<std::string>{"Save changes to Untitled?"});

  const std::string copy = dir.File("copy.rom");
  host.SaveFile(copy);
  ASSERT_TRUE(doc.DoFileSave());
  EXPECT_EQ(ReadBytes(source), sourceBytes);
  const std::vector<std::uint8_t> copyBytes = ReadBytes(copy);
  ASSERT_EQ(copyBytes.size(), 128 * kBankSize);
  CCAR reread;
  ASSERT_TRUE(reread.Load(MemorySource(copyBytes), true).Loaded());
  EXPECT_EQ(reread.GetType(), LayoutType::Type1);   // a forward layout reads back as type 1
  EXPECT_EQ(reread.kernelFree0, old.kernelFree0);
  EXPECT_EQ(reread.kernelFree3, old.kernelFree3);
  EXPECT_EQ(BankBytes(reread, 0, kBankBody - old.kernelFree0), BankBytes(old, 0, kBankBody - old.kernelFree0));
  EXPECT_EQ(BankBytes(reread, 1), BankBytes(old, 1));
  EXPECT_EQ(BankBytes(reread, 3, kBankBody - old.kernelFree3), BankBytes(old, 3, kBankBody - old.kernelFree3));
  EXPECT_EQ(reread.GetFileCount(), 2);
}

TEST_F(CopyTest, ANewKernelAndTwoConfigFilesTheSecondReplacingTheFirst) {
  Load(ImageBuilder(2).File("MENU    COM", 10));
  const std::string kernel = dir.File("kernel.rom");
  ImageBuilder(1).Marker0(3000).WriteTo(kernel);
  const std::string first = PcFile("config1.sys", std::vector<std::uint8_t>{'A'}, 2024, 1, 1);
  const std::string second = PcFile("config2.sys", std::vector<std::uint8_t>{'B', kEndOfLine}, 2025, 1, 1);
  host.Hardware(HardwareChoice{2, "256"})
      .OpenFiles({kernel})
      .Answer(MsgId::SelectNewConfigSys, Answer::Yes)
      .OpenFiles({first, second})
      .Answer(MsgId::ReplaceExisting, Answer::Yes);

  doc.CopyToNewImage();
  ASSERT_EQ(host.fileDialogs.size(), 2u);
  const FileDialogRequest& config = host.fileDialogs[1];
  EXPECT_EQ(config.id, FileDialogId::ConfigSys);
  EXPECT_EQ(config.initialName, "CONFIG.SYS");
  EXPECT_TRUE(config.multiSelect);
  EXPECT_TRUE(config.defaultExt.empty());
  ASSERT_EQ(config.filters.size(), 1u);
  EXPECT_EQ(config.filters[0].label, "All files");
  EXPECT_EQ(config.filters[0].pattern, "*.*");
  // The kernel file has the magic at its start, and the chosen size holds.
  EXPECT_EQ(doc.m_car.GetType(), LayoutType::Type1);
  EXPECT_EQ(doc.m_car.GetLastBank(), 31);
  EXPECT_EQ(doc.m_car.kernelFree0, 8148 - 3000);
  const CCARFile* configSys = doc.m_car.FindFile("CONFIG  SYS");
  ASSERT_NE(configSys, nullptr);
  EXPECT_EQ(configSys->data, (std::vector<std::uint8_t>{'B', kEndOfLine}));
  EXPECT_EQ(doc.m_car.GetFileCount(), 2);
  EXPECT_TRUE(doc.IsModified());
}

}  // namespace
