#pragma once
// File access of the core: whole-file reads, atomic writes, last-write times in local time,
// folder listings and the current directory. Failures are FileError exceptions.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/ByteIo.h"
#include "platform/FileFacts.h"
#include "platform/InputFile.h"

// The local time of a moment given in seconds since 1970 UTC.
LocalTime LocalTimeAt(std::int64_t secondsSinceEpoch);
LocalTime CurrentLocalTime();

// The moment a local time names in the process's time zone (where a change of the clock makes
// it ambiguous, the zone's own reading); none for fields out of their range (month 13, hour 24).
std::optional<FileTime> FileTimeOf(const LocalTime& time);

// The new file is complete and in place, but the folder that holds its name could not be synced:
// it may not survive a power failure. The text says so; the old file is gone.
class NotDurableError : public FileError {
 public:
  NotDurableError(std::string path, const std::string& reason) : FileError(std::move(path), reason) {}
};

// The temporary file could not be created next to the target: nothing at all was written.
class NotCreatedError : public FileError {
 public:
  NotCreatedError(std::string path, const std::string& reason) : FileError(std::move(path), reason) {}
};

// The name a save was to replace no longer names the file the save locked and checked: another
// program put something else there. Nothing was written.
class ReplacedError : public FileError {
 public:
  explicit ReplacedError(const std::string& path)
      : FileError(path, path + " was replaced by another program while it was being saved") {}
};

// How WriteAtomically treats its target.
struct WriteOptions {
  // The new file's modification time (to the nanosecond); none: the moment it is written.
  std::optional<FileTime> modified;
  // Whether a symbolic link at the path is followed, once, to the file it leads to (which is
  // replaced, the link kept); else a link there is refused as not a regular file.
  bool followLink = true;
  // The file the caller locked and checked at the target: just before the rename, the name
  // must still lead to it (links not followed), else ReplacedError and nothing is written.
  std::optional<FileIdentity> replaces;
  // The name errors give the target; empty: the path written.
  std::string shownAs;
};

// What a name in a folder is, links not followed.
struct NameStatus {
  enum class Kind { Missing, Regular, Folder, Link, Other };
  Kind kind = Kind::Missing;
  FileIdentity identity;   // for anything but Missing
};

namespace files {
// A folder opened once: everything done in it goes through its descriptor, so that a name on
// its path swapped for a link meanwhile cannot lead a write elsewhere.
class Folder {
 public:
  // Opens `path` (links in it followed, the last one too unless `followLink` is false: a folder
  // that is a link is then refused as "PATH is a symbolic link"). Throws FileError.
  explicit Folder(const std::string& path, bool followLink = true);
  ~Folder();
  Folder(Folder&& other) noexcept;
  Folder& operator=(Folder&&) = delete;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::string& Path() const { return m_path; }
  FileHandle Handle() const { return m_fd; }
  // `name` in this folder as a path, for messages.
  std::string PathOf(const std::string& name) const;
  // What `name` is in it now. Throws FileError when it cannot be looked at.
  NameStatus Look(const std::string& name) const;

 private:
  std::string m_path;
  FileHandle m_fd;
};

// The identity of the file behind an open descriptor; none when it cannot be told.
std::optional<FileIdentity> IdentityOf(FileHandle fd);
// The file a save of `path` would replace: where a symbolic link at `path` leads, resolved now
// (a link that leads nowhere stays as it is, for the save to refuse), else `path` itself.
std::string ResolvedPath(const std::string& path);

// Whether `path` names a regular file (links followed) that this process can open for reading.
bool CanOpenForReading(const std::string& path);
// Every byte of a regular file, through one non-blocking open. Throws FileError (InputRefused
// for anything that is not a regular file, "The file is too large." past kDefaultInputLimit).
std::vector<std::uint8_t> ReadAll(const std::string& path);
std::optional<LocalTime> LastWriteTime(const std::string& path);             // local time
// Writes to a temporary file beside `path` and renames it over `path` only after every byte is
// written and synced; the old file keeps its permissions, and its owner and group where the
// process may set them. A symbolic link is followed to the file it leads to, which is replaced
// and the link kept; the link is resolved once, and everything after that is done through the
// descriptor of the folder that holds the file. An existing target that is not a regular file (a device, a FIFO, a
// dangling link) is refused. On failure the old file is untouched and no temporary is left
// (throws FileError; NotDurableError when only the sync of the folder failed). Temporaries of
// the same target left by a killed save, older than a minute and not in use, are removed first.
// With `modified`, the new file carries that modification time, to the nanosecond; its access
// time is the moment it was written. Every file the programs write goes through here.
void WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                     std::optional<FileTime> modified = std::nullopt);
void WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes, const WriteOptions& options);
// The same within an open folder: `name` is never followed (a link there is refused as not a
// regular file, and one put there meanwhile is replaced as a name, never its target).
void WriteAtomically(const Folder& folder, const std::string& name, std::span<const std::uint8_t> bytes,
                     const WriteOptions& options = {});
// Whether `path` names a temporary file of WriteAtomically (a dot, the target's name, a random
// part and our suffix).
bool IsTemporaryName(const std::string& name);
// Whether both paths lead, through any links, to the same existing file. Throws FileError when
// a path's status cannot be read for another reason than that it leads to nothing.
bool SameFile(const std::string& a, const std::string& b);

struct FolderEntry {
  std::string name;
  bool isFolder = false;
};
// Entries of a folder in the order the file system returns them, hidden ones included, "."
// and ".." left out; none when the folder cannot be listed.
std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder);
std::string CurrentDirectory();
}  // namespace files
