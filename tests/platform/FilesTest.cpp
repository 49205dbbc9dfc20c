// Reading files, their last-write times in local time, folder listings and path joining.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <set>

#include "PlatformFixture.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "support/ImageBuilder.h"
#include "support/Platform.h"

// Checks reading and listing on real files in a scratch folder, mainly at the edges: the last
// readable byte, the size limit, empty files and missing paths. Reads report failure by throwing
// FileError, while LastWriteTime and ListFolder return an empty optional, so that a failure is not
// mistaken for an empty result.
TEST(InputFile, ReadsAtOffsetsAndRefusesReadsPastTheEnd) {
  ScratchFolder dir;
  const InputFile file(dir.Write("f.bin", "0123456789"));
  ASSERT_EQ(file.Length(), 10u);

  std::uint8_t tail[3] = {};
  // 7 + 3 = 10 ends exactly at the file's length, the last read that fits.
  file.ReadAt(7, tail, 3);
  EXPECT_EQ(std::string(tail, tail + 3), "789");

  std::uint8_t past[4] = {};
  try {
    // 8 + 4 = 12 runs past the end. Two bytes are there, but a part of what was asked for must not
    // pass as success.
    file.ReadAt(8, past, 4);
    ADD_FAILURE() << "a short read must throw";
  } catch (const FileError& error) {
    EXPECT_EQ(error.Path(), dir.File("f.bin"));
  }
  // The stream is still usable after the failed read.
  file.ReadAt(0, tail, 3);
  EXPECT_EQ(std::string(tail, tail + 3), "012");
}

TEST(InputFile, MissingFilesAndFoldersCannotBeRead) {
  ScratchFolder dir;
  // POSIX lets a folder be opened for reading, so a successful open alone does not prove a
  // readable file.
  for (const std::string& path : {dir.File("missing"), dir.Path()}) {
    EXPECT_FALSE(files::CanOpenForReading(path)) << path;
    EXPECT_THROW(InputFile{path}, FileError) << path;
    EXPECT_THROW(files::ReadAll(path), FileError) << path;
  }
  EXPECT_TRUE(files::CanOpenForReading(dir.Write("there", "")));
  // An empty file is a valid one and gives no bytes without throwing.
  EXPECT_TRUE(files::ReadAll(dir.File("there")).empty());
}

TEST(InputFile, AWholeReadRefusesAFileLongerThanTheLimitRatherThanGivingItsFirstPart) {
  ScratchFolder dir;
  const std::string path = dir.Write("big.bin", "x");
  // Growing the file gives it the length without writing the data. One byte over is refused, and
  // exactly the limit is read below.
  std::filesystem::resize_file(files::PathOf(path), kDefaultInputLimit + 1);
  try {
    files::ReadAll(path);
    ADD_FAILURE() << "a file over the limit must be refused";
  } catch (const FileError& error) {
    EXPECT_STREQ(error.what(), "The file is too large.");
  }
  std::filesystem::resize_file(files::PathOf(path), kDefaultInputLimit);
  EXPECT_EQ(files::ReadAll(path).size(), kDefaultInputLimit);
}

TEST(Files, LastWriteTimeIsTheLocalTimeTheFileWasStampedWith) {
  ScratchFolder dir;
  const std::string path = dir.Write("dated", "x");
  SetLastWriteTime(path, 2011, 3, 14, 15, 9, 26);

  const std::optional<LocalTime> written = files::LastWriteTime(path);

  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(written->year, 2011);
  EXPECT_EQ(written->month, 3);
  EXPECT_EQ(written->day, 14);
  EXPECT_EQ(written->hour, 15);
  EXPECT_EQ(written->minute, 9);
  EXPECT_EQ(written->second, 26);
  EXPECT_FALSE(files::LastWriteTime(dir.File("missing")).has_value());
}

TEST(Files, ListFolderShowsHiddenEntriesAndMarksFolders) {
  ScratchFolder dir;
  dir.Write("PLAIN.COM", "x");
  dir.Write(".hidden", "x");
  std::filesystem::create_directory(dir.File("SUB"));
  // A set, because a folder's entries come in no fixed order.
  std::set<std::pair<std::string, bool>> expected{{".hidden", false}, {"PLAIN.COM", false}, {"SUB", true}};
#if KRV_POSIX_FIXTURES
  // Symbolic links to folders need a right of their own on Windows: POSIX only.
  std::filesystem::create_directory_symlink(dir.File("SUB"), dir.File("LINKED"));
  // A link to a folder counts as a folder: what it leads to decides.
  expected.insert({"LINKED", true});
#endif

  const auto entries = files::ListFolder(dir.Path());

  ASSERT_TRUE(entries.has_value());
  std::set<std::pair<std::string, bool>> seen;
  for (const files::FolderEntry& entry : *entries) seen.insert({entry.name, entry.isFolder});
  EXPECT_EQ(seen, expected);
  // A missing folder gives no list at all, which differs from the empty list of an empty folder.
  EXPECT_FALSE(files::ListFolder(dir.File("missing")).has_value());
}

