// Saving over an image that another program changed or is changing: the save asks before it
// overwrites a change, waits for another program's lock and then gives up, and in both cases
// leaves the file alone and the document modified.
#include "support/OtherProgramsLock.h"

#include <chrono>

#include "DocumentTestFixture.h"

namespace {
using namespace std::chrono_literals;

class ChangedOnDiskTest : public DocumentTest {
 protected:
  // An image opened from the folder, with one file that has no bank, so that the save also
  // asks its own question.
  std::string OpenWithALooseFile() {
    const std::string path = dir.File("a.rom");
    ImageBuilder().File("MENU    COM", 100).WriteTo(path);
    EXPECT_EQ(doc.OpenDocumentFile(path), OpenResult::Opened);
    AddFile("LOOSE   DAT", 10, kNoBank);
    doc.SetModifiedFlag(true);
    host.ClearRecord();
    return path;
  }
  // What a script does while the editor has the image open: a rebuilt image in its place
  // (larger, so that the change shows even within one tick of the file system's clock).
  void ChangeBehindItsBack(const std::string& path) {
    ImageBuilder().File("MENU    COM", 100).File("SCRIPT  DAT", 20).TotalLength(32 * kBankSize).WriteTo(path);
  }
};

TEST_F(ChangedOnDiskTest, SavingOverAChangedFileAsksFirstAndNoKeepsTheChange) {
  const std::string path = OpenWithALooseFile();
  ChangeBehindItsBack(path);
  const std::vector<std::uint8_t> scripts = ReadBytes(path);

  host.Answer(MsgId::ChangedOnDisk, Answer::No);
  EXPECT_FALSE(doc.DoFileSave());
  ASSERT_EQ(host.messages.size(), 1u);   // the unallocated question is not reached
  EXPECT_EQ(host.messages[0], (Message{MsgId::ChangedOnDisk, path + " was changed by another program after it was opened.\nOverwrite it?",
                                       Icon::Warning, Buttons::YesNo, Answer::No}));
  EXPECT_EQ(ReadBytes(path), scripts);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(ChangedOnDiskTest, YesGoesOnToTheSavesOwnQuestionAndTheNextSaveComparesWithItsOwnFile) {
  const std::string path = OpenWithALooseFile();
  ChangeBehindItsBack(path);

  host.Answer(MsgId::ChangedOnDisk, Answer::Yes).Answer(MsgId::UnallocatedWillBeLost, Answer::Yes);
  ASSERT_TRUE(doc.DoFileSave());
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].id, MsgId::ChangedOnDisk);
  EXPECT_EQ(host.messages[1].id, MsgId::UnallocatedWillBeLost);
  EXPECT_EQ(ReadBytes(path).size(), doc.m_car.GetImageSize());

  // Its own save is no change by another program.
  host.ClearRecord();
  doc.SetModifiedFlag(true);
  host.Answer(MsgId::UnallocatedWillBeLost, Answer::Yes);
  EXPECT_TRUE(doc.DoFileSave());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].id, MsgId::UnallocatedWillBeLost);
}

TEST_F(ChangedOnDiskTest, SavingElsewhereOrOverAnUnchangedFileDoesNotAsk) {
  const std::string path = OpenWithALooseFile();
  host.Answer(MsgId::UnallocatedWillBeLost, Answer::Yes).Answer(MsgId::UnallocatedWillBeLost, Answer::Yes);
  EXPECT_TRUE(doc.DoFileSave());

  ChangeBehindItsBack(path);
  doc.SetModifiedFlag(true);
  EXPECT_TRUE(doc.OnSaveDocument(dir.File("other.rom")));
  for (const Message& message : host.messages) EXPECT_EQ(message.id, MsgId::UnallocatedWillBeLost) << message.text;
}

// Records the busy cursor the save shows while it waits.
class BusyRecordingHost : public RecordingHost {
 public:
  void ShowBusy(bool busy) override { busyCalls.push_back(busy); }
  std::vector<bool> busyCalls;
};

TEST(ChangedOnDiskWait, TheWaitShowsTheBusyCursorAndOnlyWhenThereIsOne) {
  TempDir dir;
  const std::string path = dir.File("a.rom");
  ImageBuilder().File("MENU    COM", 100).WriteTo(path);
  BusyRecordingHost host;
  CKRVImageDoc doc(host);
  ASSERT_EQ(doc.OpenDocumentFile(path), OpenResult::Opened);
  doc.SetModifiedFlag(true);
  doc.SetLockWait(20ms);
  EXPECT_TRUE(doc.DoFileSave());
  EXPECT_TRUE(host.busyCalls.empty());

  auto other = std::make_unique<OtherProgramsLock>(path);
  ASSERT_TRUE(other->Held());
  doc.SetModifiedFlag(true);
  EXPECT_FALSE(doc.DoFileSave());
  EXPECT_EQ(host.busyCalls, (std::vector<bool>{true, false}));
}

TEST_F(ChangedOnDiskTest, AnotherProgramsLockIsWaitedForThenTheSaveGivesUp) {
  const std::string path = OpenWithALooseFile();
  const std::vector<std::uint8_t> before = ReadBytes(path);
  auto other = std::make_unique<OtherProgramsLock>(path);
  ASSERT_TRUE(other->Held());
  doc.SetLockWait(50ms);

  EXPECT_FALSE(doc.DoFileSave());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0],
            (Message{MsgId::BeingChanged, path + " is being changed by another program.", Icon::Error, Buttons::Ok, Answer::Ok}));
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_TRUE(doc.IsModified());

  // Once the other program is done, the save goes through.
  other.reset();
  host.ClearRecord();
  host.Answer(MsgId::UnallocatedWillBeLost, Answer::Yes);
  EXPECT_TRUE(doc.DoFileSave());
}
}  // namespace
