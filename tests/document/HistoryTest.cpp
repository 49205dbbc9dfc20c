// The undo history: a step per changing operation restoring the whole image, the modified flag
// following the saved state, sorts without steps, the bounds, and new histories on open and new.
#include <gtest/gtest.h>

#include "support/FileEdit.h"
#include "DocumentTestFixture.h"

namespace {

class HistoryTest : public DocumentTest {
 protected:
  // Opens an image of three files through the document's own open step.
  void OpenImage() {
    ImageBuilder builder;
    builder.File("MENU    COM", 100).File("ZETA    BAS", 300).File("ALPHA   BAS", 200);
    const std::string path = dir.File("image.rom");
    builder.WriteTo(path);
    ASSERT_EQ(doc.OpenDocumentFile(path), OpenResult::Opened);
    host.ClearRecord();
  }
  void Remove(const std::string& name) {
    CKRVImageDoc::HistoryStep step(doc);
    doc.m_car.RemoveFile(doc.m_car.FindFile(name));
    doc.SetModifiedFlag(true);
  }
  void Insert(const std::string& pcName) {
    CKRVImageDoc::HistoryStep step(doc);
    ASSERT_NE(doc.InsertFile(PcFile(pcName, 50), false).file, nullptr);
    doc.SetModifiedFlag(true);
  }
};

TEST_F(HistoryTest, UndoAndRedoWalkTheStepsAndTheFlagFollowsTheSavedState) {
  OpenImage();
  const std::vector<std::string> opened = Names();
  Insert("new.txt");
  const std::vector<std::string> afterInsert = Names();
  Remove("ZETA    BAS");
  const std::vector<std::string> afterRemove = Names();
  EXPECT_TRUE(doc.CanUndo());
  EXPECT_FALSE(doc.CanRedo());

  const int updates = view.updates;
  doc.OnEditUndo();
  EXPECT_EQ(Names(), afterInsert);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.updates, updates + 1);   // the list is rebuilt as after the operation
  doc.OnEditUndo();
  EXPECT_EQ(Names(), opened);
  EXPECT_FALSE(doc.IsModified());         // back at the state opened: nothing to save
  EXPECT_FALSE(doc.CanUndo());
  doc.OnEditUndo();                       // nothing left: changes nothing
  EXPECT_EQ(Names(), opened);

  doc.OnEditRedo();
  EXPECT_EQ(Names(), afterInsert);
  EXPECT_TRUE(doc.IsModified());
  doc.OnEditRedo();
  EXPECT_EQ(Names(), afterRemove);
  EXPECT_FALSE(doc.CanRedo());

  // Saving moves the marker: undo leaves the saved state, redo comes back to it.
  ASSERT_TRUE(doc.DoFileSave());
  const std::vector<std::string> saved = Names();
  doc.OnEditUndo();
  EXPECT_TRUE(doc.IsModified());
  doc.OnEditRedo();
  EXPECT_EQ(Names(), saved);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(HistoryTest, AStepRestoresKernelLayoutHeaderAndFileBytes) {
  OpenImage();
  const CarSnapshot before = CarSnapshot::Of(doc.m_car);
  {
    CKRVImageDoc::HistoryStep step(doc);
    doc.m_car.SetType(LayoutType::Type1, false);
    doc.m_car.SetLastBank(31);
    doc.m_car.SetImage(std::vector<std::uint8_t>(32 * kBankSize, 0x11));
    doc.m_car.kernelFree0 = 7;
    doc.m_car.kernelFree3 = 9;
    CCARFile header = doc.m_car.Header();
    header.date = {1, 2, 3};
    doc.m_car.SetHeader(header);
    EditFile(doc.m_car, doc.m_car.Files().front(), [](CCARFile& file) {
      std::vector<std::uint8_t> bytes = file.data;
      bytes[0] ^= 0xFF;
      file.data = bytes;
    });
    doc.m_car.SetStatus(doc.m_car.Files().back(), 0x40);
  }
  const CarSnapshot changed = CarSnapshot::Of(doc.m_car);
  doc.OnEditUndo();
  EXPECT_TRUE(before.Matches(doc.m_car));
  EXPECT_EQ(doc.m_car.GetLastBankSetting(), 0);   // the type's default again, not a fixed 15
  doc.OnEditRedo();
  EXPECT_TRUE(changed.Matches(doc.m_car));
}

TEST_F(HistoryTest, OnlyAChangeMakesAStepAndNestedStepsMakeOne) {
  OpenImage();
  { CKRVImageDoc::HistoryStep step(doc); }   // a cancelled dialog, say
  {
    CKRVImageDoc::HistoryStep outer(doc);
    const CCARFile header = doc.m_car.Header();
    CCARFile changed = header;
    changed.time = {1, 1, 1};
    doc.m_car.SetHeader(changed);
    doc.m_car.SetHeader(header);               // changed and changed back
  }
  EXPECT_FALSE(doc.CanUndo());
  {
    CKRVImageDoc::HistoryStep outer(doc);
    Remove("ZETA    BAS");
    Remove("ALPHA   BAS");
  }
  EXPECT_EQ(doc.History().UndoCount(), 1u);
}

TEST_F(HistoryTest, SortsMakeNoStepAndUndoRestoresTheOrderOfItsOwnState) {
  doc.m_bAutoSort = 0;
  OpenImage();
  doc.m_car.Sort(SortKey::Size);
  const std::vector<std::string> bySize = Names();
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_FALSE(doc.IsModified());
  Remove("ALPHA   BAS");
  doc.m_car.Sort(SortKey::Name);
  doc.OnEditUndo();
  EXPECT_EQ(Names(), bySize);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(HistoryTest, ANewStepDropsWhatWasUndone) {
  OpenImage();
  Remove("ZETA    BAS");
  doc.OnEditUndo();
  Remove("ALPHA   BAS");
  EXPECT_FALSE(doc.CanRedo());
  doc.OnEditUndo();
  EXPECT_NE(doc.m_car.FindFile("ZETA    BAS"), nullptr);
  EXPECT_NE(doc.m_car.FindFile("ALPHA   BAS"), nullptr);
}

TEST_F(HistoryTest, OpenAndNewStartEmptyHistories) {
  OpenImage();
  Remove("ZETA    BAS");
  doc.SetModifiedFlag(false);   // no save question
  OpenImage();
  EXPECT_FALSE(doc.CanUndo());
  Remove("ZETA    BAS");
  doc.OnEditUndo();
  ASSERT_TRUE(doc.CanRedo());
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_FALSE(doc.CanRedo());
}

TEST_F(HistoryTest, AFailedSaveDoesNotMoveTheSavedState) {
  OpenImage();
  Remove("ZETA    BAS");
  EXPECT_FALSE(doc.DoSave(dir.File("no such folder/image.rom")));
  host.ClearRecord();
  doc.OnEditUndo();
  EXPECT_FALSE(doc.IsModified());   // the opened state is still what the file holds
}

TEST_F(HistoryTest, CopyToANewImageIsOneStepAndItsUndoStaysUnsaved) {
  OpenImage();
  Remove("ZETA    BAS");
  // The save question is answered Yes: the save inside the step is what the undo comes back to.
  host.Answer(MsgId::SaveChanges, Answer::Yes)
      .Hardware(HardwareChoice{3, "1024"})
      .OpenFiles({})
      .Answer(MsgId::SelectNewConfigSys, Answer::No);
  const std::vector<std::string> saved = Names();
  {
    CKRVImageDoc::HistoryStep step(doc);
    doc.CopyToNewImage();
  }
  ASSERT_EQ(doc.m_car.GetType(), LayoutType::Type3);
  EXPECT_EQ(doc.History().UndoCount(), 2u);   // the remove, and the copy as one step
  doc.OnEditUndo();
  EXPECT_NE(doc.m_car.GetType(), LayoutType::Type3);
  EXPECT_EQ(Names(), saved);
  // The document is the untitled copy now, so the state of the file left behind is no saved one.
  EXPECT_TRUE(doc.GetPathName().empty());
  EXPECT_TRUE(doc.IsModified());
}

TEST(UndoHistoryBounds, OldestStepsGoFirstPastOneHundredSteps) {
  CCAR car;
  UndoHistory history;
  history.Clear();
  for (int i = 1; i <= 105; ++i) {
    history.Begin(car);
    car.kernelFree3 = static_cast<std::uint16_t>(i);
    history.End(car);
  }
  EXPECT_EQ(history.UndoCount(), UndoHistory::kMaxSteps);
  while (history.Undo(car)) {
  }
  EXPECT_EQ(car.kernelFree3, 5);   // steps 1 to 5 were dropped
}

// Each step of a full image shares the bytes of the files it did not change: a hundred removals
// all stay, past them the oldest goes, and every step kept undoes to exactly its state.
TEST(UndoHistoryBounds, AHundredSingleFileStepsOnAFullImageAllStay) {
  ImageBuilder full(2, 254);
  for (int bank = kFirstUserBank; bank <= 254; ++bank) {
    full.File("F" + std::to_string(bank) + "     BIN", 8000, static_cast<std::uint8_t>(bank));
  }
  CCAR car;
  ASSERT_TRUE(full.LoadInto(car));
  ASSERT_EQ(car.GetFileCount(), 240);
  const CarSnapshot opened = CarSnapshot::Of(car);

  UndoHistory history;
  history.Clear();
  std::vector<CarSnapshot> before;   // the state before each removal
  for (int i = 0; i < 105; ++i) {
    before.push_back(CarSnapshot::Of(car));
    history.Begin(car);
    car.RemoveFile(car.GetFile(i % 7));
    history.End(car);
  }
  EXPECT_EQ(history.UndoCount(), UndoHistory::kMaxSteps);
  for (int i = 104; history.Undo(car); --i) {
    ASSERT_GE(i, 5);
    ASSERT_TRUE(before[static_cast<std::size_t>(i)].Matches(car)) << "step " << i;
  }
  EXPECT_TRUE(before[5].Matches(car));   // removals 0 to 4 were dropped
  EXPECT_FALSE(opened.Matches(car));
}

TEST(UndoHistoryBounds, SnapshotsOfLargeImagesStayWithinSixtyFourMegabytes) {
  CCAR car;
  car.SetImage(std::vector<std::uint8_t>(kMaxImageSize, 0));   // the largest image: about 2 MB a step
  UndoHistory history;
  history.Clear();
  for (int i = 1; i <= 40; ++i) {
    history.Begin(car);
    std::vector<std::uint8_t> image = car.Image();
    image[0] = static_cast<std::uint8_t>(i);
    car.SetImage(std::move(image));
    history.End(car);
  }
  EXPECT_LE(history.BytesHeld(), UndoHistory::kMaxBytes);
  EXPECT_LT(history.UndoCount(), 40u);
  EXPECT_GE(history.UndoCount(), UndoHistory::kMaxBytes / (kMaxImageSize + 4096) - 1);
  // Undo and redo move snapshots between the two sides without growing past the bound.
  while (history.Undo(car)) {
  }
  while (history.Redo(car)) {
  }
  EXPECT_LE(history.BytesHeld(), UndoHistory::kMaxBytes);
  EXPECT_EQ(car.Image()[0], 40);
}

}  // namespace
