#pragma once
// What the file system tells about a file, in the same terms on every system: its kind, its
// length, its last write to the nanosecond and its identity. Linux gives them by stat(2),
// Windows by GetFileInformationByHandle.
#include <cstddef>
#include <cstdint>
#include <optional>

// A moment as a file's times hold it: seconds since 1970 UTC and the nanoseconds within that
// second (0 to 999,999,999).
struct FileTime {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  bool operator==(const FileTime&) const = default;
};

// Which file a name leads to: the device and inode on Linux, the volume serial number and the
// 64-bit file index on Windows.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// An open file of the system: a descriptor on Linux, a HANDLE on Windows. None is -1, which is
// also Windows' INVALID_HANDLE_VALUE.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(std::intptr_t value) : m_value(value) {}
  std::intptr_t Value() const { return m_value; }
  bool IsOpen() const { return m_value != -1; }
  bool operator==(const FileHandle&) const = default;

 private:
  std::intptr_t m_value = -1;
};

struct FileFacts {
  // Device: a character or block device (a terminal, CON, NUL); Other: anything else, such as
  // a socket.
  enum class Kind { Regular, Folder, Link, Pipe, Device, Other };
  Kind kind = Kind::Other;
  std::uint64_t size = 0;
  FileTime modified;
  FileIdentity identity;
  // Where the system has them (Linux): the permission bits (07777), the owner and the group.
  // Zero on Windows, where CopyAccess reads the old file's access list from the file itself.
  std::uint32_t permissions = 0;
  std::uint32_t owner = 0, group = 0;
  // When the file was made, where the system keeps it (Windows); none on Linux, whose change
  // time is no creation time. The age of a leftover temporary is told by it where there is one:
  // a save may give its new file an old modification time.
  std::optional<FileTime> created;
  // Windows' file attributes (FILE_ATTRIBUTE_READONLY, _HIDDEN, _REPARSE_POINT, ...); 0 on Linux.
  std::uint32_t attributes = 0;
};
