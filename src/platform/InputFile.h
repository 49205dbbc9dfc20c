#pragma once
// Reading an input file through one descriptor: its length, last-write time, identity and bytes
// all come from the same open, so they describe the same file. Every open is non-blocking, so a
// FIFO that nobody writes to can never hang a front end; only regular files are read, unless a
// caller allows streams (pipes), which are then read whole. No read goes far past a limit.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/ByteIo.h"
#include "platform/FileFacts.h"

struct LocalTime {
  int year = 0;     // full year, e.g. 2026
  int month = 0;    // 1..12
  int day = 0;      // 1..31
  int hour = 0, minute = 0, second = 0;
};

// Which file a path named when it was read: device, inode, size and modification time. Two
// equal stamps mean nobody replaced or rewrote the file in between, as far as the system tells.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// The path that names standard input where a caller allows streams.
inline constexpr const char* kStandardInputPath = "-";

// An input refused for what it is rather than for a failed read: a device, socket or (where no
// stream is allowed) a pipe; or a stream that ended before its first byte, such as a FIFO with
// no writer.
class InputRefused : public FileError {
 public:
  enum class Reason { NotRegular, NothingToRead };
  InputRefused(std::string path, Reason reason);
  Reason GetReason() const { return m_reason; }

 private:
  Reason m_reason;
};

// Descriptors a caller keeps open on files it has locked, by the path it named each by: such
// a file is read through its lock's descriptor, so it is not opened a second time and what is
// read is the file locked.
class HeldDescriptors {
 public:
  virtual ~HeldDescriptors() = default;
  // The handle held on `path`; none (not open) when none is.
  virtual FileHandle HandleOf(const std::string& path) const = 0;
};

// The most bytes an input is read for when its caller names no limit.
inline constexpr std::uint64_t kDefaultInputLimit = 16u << 20;

struct InputRules {
  // Pipes are read to their end (and "-" is standard input); else only regular files open.
  bool streams = false;
  // The most bytes the input may hold. A stream is read to one byte past it, to tell a longer
  // stream, then reading stops. A regular file whose length says more is over the limit before
  // any byte is read; one read whole is read to its end, not to the length it reports (a file
  // of /proc says 0 and holds bytes, a file may grow), and never past one byte beyond the limit.
  std::uint64_t limit = kDefaultInputLimit;
  // Where a file the caller holds open is read from; none: every file is opened.
  const HeldDescriptors* held = nullptr;
};

// A file opened for reading; a ByteSource for CCAR::Load. A stream is read whole on opening and
// served from memory; a regular file is read where asked, through its descriptor.
class InputFile : public ByteSource {
 public:
  // Throws FileError when the path cannot be opened or read, InputRefused for what may not be.
  // A path with a descriptor in `rules.held` is not opened: the file behind that descriptor is
  // checked and read, and the descriptor is left open.
  explicit InputFile(const std::string& path, InputRules rules = {});
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // For a stream longer than its limit, the limit plus one: the bytes that were read.
  std::uint64_t Length() const override { return m_length; }
  void ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const override;
  const std::string& Path() const { return m_path; }

  bool IsStream() const { return m_stream; }
  // Whether a stream held more bytes than the limit, or a regular file's length says it does.
  bool IsOverLimit() const { return m_length > m_rules.limit; }
  std::uint64_t Limit() const { return m_rules.limit; }
  // The last write in local time; none for a stream.
  std::optional<LocalTime> LastWrite() const { return m_written; }
  // None for a stream.
  std::optional<FileStamp> Stamp() const { return m_fileStamp; }
  // Every byte of the file, read to its end, but no more than one byte past the limit: more
  // bytes than Limit() tell a file that holds more than its length said. Throws FileError.
  std::vector<std::uint8_t> ReadAll() const;

 private:
  // Length, time and stamp from the open descriptor; a stream is read whole.
  void TakeFacts();
  void ReadStream(FileHandle fd);

  std::string m_path;
  InputRules m_rules;
  FileHandle m_fd;
  bool m_ownsDescriptor = true;   // closed here, unless the caller's
  bool m_stream = false;
  std::uint64_t m_length = 0;
  std::vector<std::uint8_t> m_streamBytes;
  std::optional<LocalTime> m_written;
  std::optional<FileStamp> m_fileStamp;
};

// What one read of an input gave.
struct InputContents {
  std::vector<std::uint8_t> bytes;      // empty when the file is longer than the limit
  std::uint64_t length = 0;             // the bytes read, or the length a file over the limit says
                                        // (one read over its limit: limit + 1)
  std::optional<LocalTime> written;     // none for a stream
  bool stream = false;
};

namespace files {
// Reads the file whole through one open unless it is longer than `limit` (then it is read no
// further than one byte past it). Throws as InputFile does.
InputContents ReadInput(const std::string& path, std::uint64_t limit, bool allowStreams);
// The identity of the file a path names now; none when it names none.
std::optional<FileStamp> StampOf(const std::string& path);
// The identity of the file behind an open descriptor; none when it cannot be told.
std::optional<FileStamp> StampOf(FileHandle fd);
}  // namespace files
