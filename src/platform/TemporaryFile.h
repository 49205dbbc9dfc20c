#pragma once
// The atomic write's temporary file beside its target, over the file operations of any system.
// Not for use outside src/platform.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/FileFacts.h"

namespace sys {
// A new file in the target's folder, with a name of its own made from the target's stem.
// Closes its handle on every path out, and removes the file unless it was given the target's
// name; until then a signal that ends the process removes it too. Each step throws FileError
// naming the target, with the system's reason.
class TemporaryFile {
 public:
  // Throws NotCreatedError when no temporary can be made: nothing at all was written.
  TemporaryFile(std::string shownAs, FileHandle folder, const std::string& stem);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Held until the handle is closed: a save of the same target started meanwhile sees that
  // this temporary is in use and leaves it.
  void Lock();
  void WriteAll(std::span<const std::uint8_t> bytes);
  // The access of the file `oldName` it replaces, whose facts are `old`.
  void CopyAccess(const std::string& oldName, const FileFacts& old);
  // The access of any new file, for a target that does not exist yet.
  void SetNewFileAccess();
  // After the last write, which would stamp the file anew; before the sync, which makes the
  // time durable with the bytes.
  void SetModified(const FileTime& modified);
  // Every byte on the disk and the handle closed: a close can report a failed write too.
  void Finish();
  // Gives the closed temporary the name `name` in the same folder. With `replaces`, only while
  // the name still leads to that file (links not followed): a file or link that another
  // program put there after the caller's checks is never replaced (ReplacedError).
  void ReplaceName(const std::string& name, const std::optional<FileIdentity>& replaces);

 private:
  [[noreturn]] void Fail() const;

  std::string m_shownAs;
  FileHandle m_folder;
  std::string m_name;
  FileHandle m_file;
  int m_ticket = -1;
  bool m_replaced = false;
};

// Removes what killed saves of a target left behind in `folder`: its temporaries (names that
// start with `stem`) older than a minute that no running save holds locked. Anything that
// cannot be checked is left.
void RemoveStaleTemporaries(FileHandle folder, const std::string& stem);
}  // namespace sys
