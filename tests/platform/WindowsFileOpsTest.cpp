// What the file operations of Windows promise beyond the shared code: a read-only file is not
// replaced, the old file's attributes and a given time go over to the new one, an image another
// program holds open is waited for and never replaced by halves, the temporary is closed to
// other readers while it is written, a read at an offset leaves the position, a path at a
// drive's root is split at its root, a name is saved as Windows names it, and a path past
// MAX_PATH works.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "PlatformFixture.h"
#include "support/Platform.h"
#include "platform/FileLock.h"
#include "platform/FileOps.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "platform/win32/Win32.h"

namespace {
DWORD AttributesOf(const std::string& path) { return ::GetFileAttributesW(win32::Wide(path).c_str()); }

void SetAttributes(const std::string& path, DWORD attributes) {
  ASSERT_TRUE(::SetFileAttributesW(win32::Wide(path).c_str(), attributes)) << path;
}
}  // namespace

TEST(WindowsFileOps, AReadOnlyFileIsNotReplaced) {
  ScratchFolder dir;
  const std::string path = dir.Write("image.rom", "old bytes");
  SetAttributes(path, FILE_ATTRIBUTE_READONLY);
  try {
    files::WriteAtomically(path, BytesOf("new bytes"));
    ADD_FAILURE() << "a read-only file was replaced";
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find("Permission denied"), std::string::npos) << error.what();
  }
  SetAttributes(path, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(dir.Read("image.rom"), BytesOf("old bytes"));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"image.rom"});
}

TEST(WindowsFileOps, TheNewFileTakesTheOldAttributesAndTheGivenTimeTo100Nanoseconds) {
  ScratchFolder dir;
  const std::string path = dir.Write("image.rom", "old bytes");
  SetAttributes(path, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  const FileTime modified{1700000000, 123456789};
  files::WriteAtomically(path, BytesOf("new bytes"), modified);

  EXPECT_EQ(dir.Read("image.rom"), BytesOf("new bytes"));
  EXPECT_EQ(AttributesOf(path) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  const std::optional<FileFacts> facts = sys::FactsOf(path);
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->modified, (FileTime{1700000000, 123456700}));
  ASSERT_TRUE(facts->created);
}

// Where the file system cannot replace an open file (Wine, FAT, older Windows), a reader that
// holds the image open is waited for, then the save gives up and the image stays whole; where it
// can, the save replaces it at once.
TEST(WindowsFileOps, AnImageAnotherProgramKeepsOpenIsWaitedForThenLeftWhole) {
  ScratchFolder dir;
  const std::string path = dir.Write("image.rom", "old bytes");
  const HANDLE reader = ::CreateFileW(win32::Wide(path).c_str(), GENERIC_READ, win32::kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  std::string message;
  try {
    files::WriteAtomically(path, BytesOf("new bytes"));
  } catch (const FileError& error) {
    message = error.what();
  }
  ::CloseHandle(reader);
  if (message.empty()) {
    // A file system that renames with POSIX semantics (NTFS) replaces it at once.
    EXPECT_EQ(dir.Read("image.rom"), BytesOf("new bytes"));
  } else {
    EXPECT_EQ(message, path + " is open in another program and cannot be replaced");
    EXPECT_EQ(dir.Read("image.rom"), BytesOf("old bytes"));
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"image.rom"});
}

// While the save waits for that program, the program puts another file at the name: the save
// that was to replace the file it checked replaces nothing.
TEST(WindowsFileOps, AFileSwappedInWhileTheSaveWaitsIsNotReplaced) {
  ScratchFolder dir;
  const std::string path = dir.Write("image.rom", "old bytes");
  const std::optional<FileFacts> checked = sys::FactsOf(path);
  ASSERT_TRUE(checked);
  const HANDLE reader = ::CreateFileW(win32::Wide(path).c_str(), GENERIC_READ, win32::kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::MoveFileExW(win32::Wide(path).c_str(), win32::Wide(dir.File("aside.rom")).c_str(), 0);
    dir.Write("image.rom", "another program's bytes");
  });
  WriteOptions options;
  options.replaces = checked->identity;
  std::string message;
  try {
    files::WriteAtomically(path, BytesOf("new bytes"), options);
  } catch (const FileError& error) {
    message = error.what();
  }
  other.join();
  ::CloseHandle(reader);
  EXPECT_EQ(dir.Read("image.rom"), BytesOf("another program's bytes"));
  if (message.empty()) {
    // Replaced at once, before the other program moved it (NTFS).
    EXPECT_EQ(dir.Read("aside.rom"), BytesOf("new bytes"));
  } else {
    EXPECT_EQ(message, ReplacedError(path).what());
    EXPECT_EQ(dir.Read("aside.rom"), BytesOf("old bytes"));
  }
}

TEST(WindowsFileOps, ANewFileIsClosedToOtherReadersUntilItIsClosedButMayBeDeleted) {
  ScratchFolder dir;
  FileOps& ops = SystemFileOps();
  const FileHandle folder = ops.OpenFolder(files::PathOf(dir.Path()), true);
  ASSERT_TRUE(folder.IsOpen()) << sys::LastErrorText();
  const FileHandle file = ops.CreateIn(folder, "new.tmp");
  ASSERT_TRUE(file.IsOpen()) << sys::LastErrorText();
  EXPECT_FALSE(ops.CreateIn(folder, "new.tmp").IsOpen());
  EXPECT_EQ(sys::LastFault(), FileFault::Exists);
  // Another program's open to read it fails; a delete on Ctrl+C does not.
  EXPECT_FALSE(ops.OpenForReading(files::PathOf(dir.File("new.tmp"))).IsOpen());
  EXPECT_EQ(sys::LastFault(), FileFault::Busy);
  EXPECT_TRUE(::DeleteFileW(win32::Wide(dir.File("new.tmp")).c_str())) << win32::LastErrorText();
  EXPECT_TRUE(ops.Close(file));
  EXPECT_TRUE(ops.Close(folder));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{});
}

TEST(WindowsFileOps, AReadAtAnOffsetLeavesThePosition) {
  ScratchFolder dir;
  FileOps& ops = SystemFileOps();
  const FileHandle file = ops.OpenForReading(files::PathOf(dir.Write("f.bin", "0123456789")));
  ASSERT_TRUE(file.IsOpen()) << sys::LastErrorText();
  char buffer[4] = {};
  std::size_t got = 0;
  ASSERT_TRUE(ops.Read(file, buffer, 2, &got));
  ASSERT_TRUE(ops.ReadAt(file, buffer, 3, 6, &got));
  EXPECT_EQ(std::string(buffer, got), "678");
  ASSERT_TRUE(ops.Read(file, buffer, 3, &got));
  EXPECT_EQ(std::string(buffer, got), "234");
  ASSERT_TRUE(ops.ReadAt(file, buffer, 4, 8, &got));
  EXPECT_EQ(got, 2u);
  ASSERT_TRUE(ops.ReadAt(file, buffer, 4, 10, &got));
  EXPECT_EQ(got, 0u);
  ops.Close(file);
}

// A named pipe is a stream: it is opened once, as its one client, and read to its end.
TEST(WindowsFileOps, ANamedPipeIsReadWholeThroughOneConnection) {
  const std::wstring name = L"\\\\.\\pipe\\krv-test-" + std::to_wstring(::GetCurrentProcessId());
  const HANDLE server = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096,
                                           0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE) << win32::LastErrorText();
  std::thread writer([server] {
    if (!::ConnectNamedPipe(server, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) return;
    DWORD written = 0;
    ::WriteFile(server, "piped bytes", 11, &written, nullptr);
    ::FlushFileBuffers(server);
    ::DisconnectNamedPipe(server);
  });
  std::vector<std::uint8_t> bytes;
  std::string failure;
  try {
    InputRules rules;
    rules.streams = true;
    const InputFile input(win32::Utf8(name), rules);
    EXPECT_TRUE(input.IsStream());
    bytes = input.ReadAll();
  } catch (const FileError& error) {
    failure = error.what();
    // Lets the writer's wait for a client end.
    ::CloseHandle(::CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  }
  writer.join();
  ::CloseHandle(server);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(bytes, BytesOf("piped bytes"));
}

// A device is refused by its name before it is opened: opening some (a serial port) already
// does something, and others (CON) cannot be read as a file at all.
TEST(WindowsFileOps, ADeviceIsRefusedByItsNameWithoutBeingOpened) {
  for (const char* name : {"NUL", "con", "COM1", "LPT1", "COM1.txt", "\\\\.\\COM3", "//./AUX"}) {
    InputRules rules;
    rules.streams = true;
    try {
      const InputFile input(name, rules);
      ADD_FAILURE() << name << " was opened";
    } catch (const InputRefused& refused) {
      EXPECT_EQ(refused.GetReason(), InputRefused::Reason::NotRegular) << name;
    } catch (const FileError& error) {
      ADD_FAILURE() << name << ": " << error.what();
    }
  }
}

TEST(WindowsFileOps, APathIsSplitIntoItsFolderAndName) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"image.rom", ".", "image.rom"},
      {"work\\roms\\image.rom", "work\\roms", "image.rom"},
      {"work/image.rom", "work", "image.rom"},
      // A root keeps its separator: "C:" alone is the drive's current folder.
      {"C:\\image.rom", "C:\\", "image.rom"},
      {"\\image.rom", "\\", "image.rom"},
      {"\\\\?\\C:\\image.rom", "\\\\?\\C:\\", "image.rom"},
      {"C:image.rom", "C:", "image.rom"},
      // Windows drops the dots and blanks that end a name; a path of "\\?\" is taken as it is.
      {"image.rom.", ".", "image.rom"},
      {"work\\image.rom . ", "work", "image.rom"},
      {"\\\\?\\C:\\image.rom.", "\\\\?\\C:\\", "image.rom."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sys::FolderAndName(c.path), (std::pair<std::string, std::string>{c.folder, c.name})) << c.path;
  }
}

// A save of "image.rom." writes image.rom, as every other program given that name would, and
// never a file whose name keeps the dot, which most programs can neither open nor delete.
TEST(WindowsFileOps, ANameEndingInADotOrBlankIsSavedAsWindowsNamesIt) {
  ScratchFolder dir;
  files::WriteAtomically(dir.File("image.rom."), BytesOf("first"));
  files::WriteAtomically(dir.File("image.rom "), BytesOf("second"));
  const std::vector<std::string> names = dir.Names();
  EXPECT_EQ(names, std::vector<std::string>{"image.rom"});
  if (names == std::vector<std::string>{"image.rom"}) {
    EXPECT_EQ(files::ReadAll(dir.File("image.rom.")), BytesOf("second"));
  }
  // A name kept with its dot is removed by its exact name, which only "\\?\" gives.
  for (const std::string& name : names) ::DeleteFileW((L"\\\\?\\" + win32::Wide(dir.Path() + "\\" + name)).c_str());
}

// A save through a name that differs from the file's in case only keeps the file's own name.
TEST(WindowsFileOps, ASaveKeepsTheNameOfTheFileItReplaces) {
  ScratchFolder dir;
  dir.Write("Image.rom", "old bytes");
  files::WriteAtomically(dir.File("IMAGE.ROM"), BytesOf("new bytes"));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Image.rom"});
  EXPECT_EQ(dir.Read("Image.rom"), BytesOf("new bytes"));
}

// "image.rom:extra" names a stream of image.rom on Windows: no save writes there, nor leaves
// a temporary's file behind.
TEST(WindowsFileOps, AStreamOfAFileIsNoTargetOfASave) {
  ScratchFolder dir;
  for (const std::string name : {"image.rom:extra", "image.rom::$DATA"}) {
    try {
      files::WriteAtomically(dir.File(name), BytesOf("new"));
      ADD_FAILURE() << name << " was written";
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), dir.File(name) + " is not a file name");
    }
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{});
}

// A path past MAX_PATH (260 characters) is written, replaced, read and locked like any other,
// with no policy of the machine needed for it.
TEST(WindowsFileOps, APathLongerThanMaxPathIsSavedReadAndLocked) {
  if (RunningOnWine()) {
    GTEST_SKIP() << WineLacks("gives no full name of a folder past MAX_PATH (GetFinalPathNameByHandleW fails "
                              "with ERROR_MORE_DATA)");
  }
  ScratchFolder dir;
  std::string folder = dir.Path();
  std::vector<std::wstring> made;
  while (folder.size() < 300) {
    folder += "\\a-folder-with-a-rather-long-name-" + std::to_string(made.size());
    made.push_back(L"\\\\?\\" + win32::Wide(folder));
    ASSERT_TRUE(::CreateDirectoryW(made.back().c_str(), nullptr)) << folder;
  }
  const std::string image = folder + "\\image.rom";
  files::WriteAtomically(image, BytesOf("first"));
  files::WriteAtomically(image, BytesOf("second"));
  EXPECT_EQ(files::ReadAll(image), BytesOf("second"));
  {
    FileLock lock;
    EXPECT_EQ(lock.Acquire(image, FileLock::Mode::Exclusive, std::chrono::milliseconds(0)), FileLock::Result::Locked);
    WriteOptions inPlace;
    inPlace.replaces = lock.Locked();
    files::WriteAtomically(image, BytesOf("third"), inPlace);
  }
  EXPECT_EQ(files::ReadAll(image), BytesOf("third"));
  EXPECT_TRUE(::DeleteFileW((made.back() + L"\\image.rom").c_str()));
  for (auto folderMade = made.rbegin(); folderMade != made.rend(); ++folderMade) ::RemoveDirectoryW(folderMade->c_str());
}
#endif
