// Reading files, their last-write times in local time, folder listings and path joining.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <set>

#include "PlatformFixture.h"
#include "platform/Files.h"

// Exercises InputFile and the files helpers on real entries in a ScratchFolder, which is removed
// when the test ends, so no test depends on files left by another. Failure takes two forms here:
// opening or reading something unreadable throws FileError, while LastWriteTime and ListFolder
// give an empty optional and CanOpenForReading gives false. The time test sets a stamp through the
// system call and reads it back through LastWriteTime.
TEST(InputFile, ReadsAtOffsetsAndRefusesReadsPastTheEnd) {
  ScratchFolder dir;
  const InputFile file(dir.Write("f.bin", "0123456789"));
  ASSERT_EQ(file.Length(), 10u);

  std::uint8_t tail[3] = {};
  file.ReadAt(7, tail, 3);
  EXPECT_EQ(std::string(tail, tail + 3), "789");

  // Offset 8 plus 4 bytes would end at 12 in a 10-byte file. The earlier read, 7 + 3 = 10, ends
  // exactly at the end and succeeds.
  std::uint8_t past[4] = {};
  try {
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
  // The folder needs its own case because POSIX lets a folder be opened read-only, so a successful
  // open does not prove that there are bytes to read.
  for (const std::string& path : {dir.File("missing"), dir.Path()}) {
    EXPECT_FALSE(files::CanOpenForReading(path)) << path;
    EXPECT_THROW(InputFile{path}, FileError) << path;
    EXPECT_THROW(files::ReadAll(path), FileError) << path;
  }
  EXPECT_TRUE(files::CanOpenForReading(dir.Write("there", "")));
  EXPECT_TRUE(files::ReadAll(dir.File("there")).empty());
}

TEST(Files, LastWriteTimeIsTheLocalTimeTheFileWasStampedWith) {
  ScratchFolder dir;
  const std::string path = dir.Write("dated", "x");
  std::tm local{};
  local.tm_year = 2011 - 1900;
  local.tm_mon = 2;   // March
  local.tm_mday = 14;
  local.tm_hour = 15;
  local.tm_min = 9;
  local.tm_sec = 26;
  local.tm_isdst = -1;
  // mktime takes these fields as local time, so the expected values hold in whatever time zone the
  // test runs.
  const timespec stamp{std::mktime(&local), 0};
  const timespec times[2] = {stamp, stamp};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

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
  std::filesystem::create_directory_symlink(dir.File("SUB"), dir.File("LINKED"));

  const auto entries = files::ListFolder(dir.Path());

  ASSERT_TRUE(entries.has_value());
  // A set makes the comparison independent of listing order, and a listed "." or ".." would break
  // the equality.
  std::set<std::pair<std::string, bool>> seen;
  for (const files::FolderEntry& entry : *entries) seen.insert({entry.name, entry.isFolder});
  EXPECT_EQ(seen, (std::set<std::pair<std::string, bool>>{
                      {".hidden", false}, {"LINKED", true}, {"PLAIN.COM", false}, {"SUB", true}}));
  EXPECT_FALSE(files::ListFolder(dir.File("missing")).has_value());
}

