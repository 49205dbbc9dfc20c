// Synchronize directory: newer PC copies replace the image's files of the same name.
#include <gtest/gtest.h>

#include <filesystem>

#include "DocumentTestFixture.h"
#include "platform/Files.h"

namespace {

using SyncTest = DocumentTest;

// The image files are dated 1 January 2020, 12:00:00.
ImageBuilder SyncImage() { return ImageBuilder().File("MENU    COM", 50).File("DATA    BIN", 60).File("DOS     SYS", 70, 4); }

// Covers the reasons to pass over an entry: no file of that name in the image, a time equal to the
// stored one, and a folder whose name matches. The return value counts replaced files, here MENU
// COM alone.
TEST_F(SyncTest, OnlyNewerCopiesOfFilesTheImageHoldsAreTaken) {
  Load(SyncImage());
  PcFile("readme.txt", 10, 2030);                      // not in the image: never added
  PcFile("menu.com", 80, 2030);                        // newer: replaces
  PcFile("data.bin", 90, 2020, 1, 1, 12, 0, 0);        // as old: skipped
  std::filesystem::create_directory(dir.File("dos.sys"));   // a folder is never matched

  EXPECT_EQ(doc.SyncFromFolder(dir.Path()), 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], (Message{MsgId::FilesUpdated, "Files updated: 1.", Icon::Information, Buttons::Ok, Answer::Ok}));
  EXPECT_EQ(doc.m_car.GetFileCount(), 3);
  EXPECT_EQ(doc.m_car.FindFile("MENU    COM")->size, 80u);
  EXPECT_EQ(doc.m_car.FindFile("DATA    BIN")->size, 60u);
  EXPECT_EQ(doc.m_car.FindFile("README  TXT"), nullptr);
  EXPECT_TRUE(doc.IsModified());
}

// The count is reported even when it is zero, but the document is marked modified only after a
// real replacement.
TEST_F(SyncTest, NothingNewerShowsZeroAndLeavesTheModifiedFlag) {
  Load(SyncImage());
  PcFile("menu.com", 80, 2019);
  EXPECT_EQ(doc.SyncFromFolder(dir.Path()), 0);
  EXPECT_EQ(host.Texts(), std::vector<std::string>{"Files updated: 0."});
  EXPECT_FALSE(doc.IsModified());
}

// The copy is newer and the name matches, so the import is tried and refused. Its error comes
// before the closing count, which leaves the file out.
TEST_F(SyncTest, PerFileErrorsAreShownAndNotCounted) {
  Load(SyncImage());
  PcFile("dos.sys", 10, 2030);   // its image copy lies in a system bank
  EXPECT_EQ(doc.SyncFromFolder(dir.Path()), 0);
  EXPECT_EQ(host.Texts(), (std::vector<std::string>{"File already exists !", "Files updated: 0."}));
}

TEST_F(SyncTest, AFolderThatCannotBeListedIsSilent) {
  Load(SyncImage());
  // -1 keeps a folder that could not be read apart from 0, a folder with nothing newer, which does
  // show a message.
  EXPECT_EQ(doc.SyncFromFolder(dir.File("missing")), -1);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(SyncTest, TheCommandBrowsesFromTheCurrentDirectory) {
  Load(SyncImage());
  PcFile("menu.com", 80, 2030);
  // The first browse is cancelled and must end without even a zero count; the second picks the
  // folder. Both requests are recorded with their starting directory.
  host.Folder(std::nullopt).Folder(dir.Path());
  doc.OnSyncDirectory();
  EXPECT_TRUE(host.messages.empty());
  doc.OnSyncDirectory();
  EXPECT_EQ(host.folderRequests, (std::vector<std::string>{files::CurrentDirectory(), files::CurrentDirectory()}));
  EXPECT_EQ(host.Texts(), std::vector<std::string>{"Files updated: 1."});
}

}  // namespace
