#pragma once
// Between the code of src/platform that calls no system and the implementation of each system
// (src/platform/posix, src/platform/win32): the few calls that differ, and the rules and texts
// both share. Not for use outside src/platform.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/FileFacts.h"
#include "platform/FileOps.h"
#include "platform/InputFile.h"

namespace sys {
// --- What each system implements --------------------------------------------------------------

// The text of the system's last error (errno, GetLastError), as the system says it.
std::string LastErrorText();
// Whether the system's last error says that the path names nothing (on Linux also a path
// through something that is not a folder).
bool LastErrorIsNotFound();
// What kind of failure the system's last error is.
FileFault LastFault();
// Sets the system's last error to `fault` as the system would report it (EIO or ENOSPC on
// Linux), for the fault injector.
void SetInjectedFault(InjectedFault fault);

// Whether a descriptor of a device is a terminal (a console) that the user types into.
bool IsTerminal(FileHandle fd);

// The folder and the name that a file's path ends in, by the system's rules for joining them
// ("a/b.rom": "a" and "b.rom"; a bare name is in "."). The name may come out empty, "." or "..".
std::pair<std::string, std::string> FolderAndName(const std::string& path);
// The characters a name within a folder may not hold, since they would lead out of it.
const char* NameSeparators();
// `path` without the separators at its end (a single one, the root, stays).
std::string WithoutTrailingSeparators(const std::string& path);
// Where the link at `path` leads now, as a full path; none when it leads nowhere.
std::optional<std::string> ResolveLink(const std::string& path);
// Whether the system takes `name`, a name within a folder, for a device rather than a file
// wherever it stands (Windows' CON, NUL, COM1, with any extension); never on Linux, where a
// device is told by its status alone.
bool IsDeviceName(const std::string& name);

// The random part of a temporary's name: kRandomLength letters and digits.
std::string RandomPart();

// The moment a local time names by the system's time zone, its fields already in range.
std::optional<FileTime> MomentOf(const LocalTime& time);

// --- Written once over Ops() (FactsOf.cpp, InputOpen.cpp); Windows keeps its own in
// src/platform/win32 until it has a FileOps of its own ----------------------------------------

// The facts of the file behind an open descriptor (a handle on Windows); none with the last
// error set.
std::optional<FileFacts> FactsOf(FileHandle fd);
// The facts of the file a path names now, links followed; none with the last error set.
std::optional<FileFacts> FactsOf(const std::string& path);

// Opens `path` for InputFile: standard input ("-", where `streams` allows it) as a descriptor of
// its own, else the file, without blocking on a FIFO and without opening what may not be read
// (CheckInputKind). Throws FileError.
FileHandle OpenInput(const std::string& path, bool streams);
void Close(FileHandle fd);
// Reads up to `count` bytes at `offset`; 0 at the end of the file. Throws FileError naming `path`.
std::size_t ReadAt(const std::string& path, FileHandle fd, std::uint8_t* out, std::size_t count, std::uint64_t offset);
// Reads up to `count` bytes of a stream, waiting until there are some; 0 at its end. Throws.
std::size_t ReadStream(const std::string& path, FileHandle fd, std::uint8_t* out, std::size_t count);

// --- What both share ---------------------------------------------------------------------------

// struct tm counts years from 1900.
inline constexpr int kYearBase = 1900;
// The fields of a broken-down time.
LocalTime LocalTimeOf(const std::tm& parts);

// What an input may be: a folder fails to read, and anything that is neither a regular file nor
// an allowed pipe (a device, a socket) is refused, since opening some devices already does
// something. `terminal`: the descriptor is standard input at a terminal, which is read to its
// end as a pipe is.
void CheckInputKind(const std::string& path, const FileFacts& facts, bool streams, bool terminal = false);
FileStamp StampFrom(const FileFacts& facts);

// The names of the atomic write's temporaries: ".NAME.XXXXXX.krv-tmp", hidden, named after the
// target and marked as ours, so that a later save of the same target can tell its own
// leftovers from anything else. The name is cut short so that the whole stays within the
// longest name a folder entry may have.
inline constexpr std::size_t kTemporaryNameStem = 200;
inline constexpr const char* kTemporaryPrefix = ".";
inline constexpr const char* kTemporarySuffix = ".krv-tmp";
inline constexpr std::size_t kRandomLength = 6;
// Names tried before a folder full of our names is given up on, as mkstemp does.
inline constexpr int kMostNameTries = 100;
// A temporary this old that no save holds was left by a save that was killed.
inline constexpr std::int64_t kStaleAfterSeconds = 60;
std::string TemporaryStem(const std::string& targetName);
// Whether `name` is a temporary of the target whose temporaries start with `stem`.
bool IsTemporaryOf(const std::string& name, const std::string& stem);
[[noreturn]] void NotRegular(const std::string& shownAs);
[[noreturn]] void IsAFolder(const std::string& shownAs);
// Refuses a name for WriteAtomically within a folder that is no name of a file in it: empty,
// "." or "..", or holding one of `separators`.
void CheckFileName(const std::string& shownAs, const std::string& name, const char* separators);

// The wait of FileLock::Acquire: short pauses between tries, growing, and a deadline.
class LockWait {
 public:
  explicit LockWait(std::chrono::milliseconds wait);
  // Waits before the next try; false when the wait is over.
  bool PauseOrGiveUp();
  // After the file was replaced under a lock just taken: the first replacement is looked at
  // again at once (a save that just ended is the usual cause), a later one after a pause. A file
  // that is replaced as soon as it is locked is being changed by another program as much as one
  // that stays locked. False when the wait is over.
  bool TryAgainAfterReplacement();

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point m_deadline;
  std::chrono::milliseconds m_pause;
  bool m_replacedBefore = false;
};

// The files this process holds exclusively by FileLock, with how many locks rely on each. The
// functions want LockMutex() held.
std::mutex& LockMutex();
// Counts one more lock on `file` if this process holds it exclusively.
bool JoinExclusive(const FileIdentity& file);
void AddExclusive(const FileIdentity& file);
void DropExclusive(const FileIdentity& file);
// Gives up every FileLock of this process on `file`, closing their handles: where the file
// system cannot replace a file that is open (Windows without POSIX renames), a save lets go of
// its own handles on its target first. Takes LockMutex() itself.
void ReleaseLocksOn(const FileIdentity& file);
}  // namespace sys
