// Input files over POSIX descriptors: one non-blocking open, the file's type checked after
// links are followed, its facts taken from that descriptor, and streams read with a bound.
#include "platform/InputFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileOps.h"
#include "platform/Files.h"

namespace {
constexpr std::size_t kStreamChunk = 65536;

std::string ErrnoText(int error) { return std::strerror(error); }

const char* ReasonText(InputRefused::Reason reason) {
  return reason == InputRefused::Reason::NotRegular ? "It is not a regular file." : "There is nothing to read.";
}

FileStamp StampFrom(const struct stat& info) {
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  stamp.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  return stamp;
}

// What a path may be opened as: a folder can only fail to read, and anything that is neither a
// regular file nor an allowed pipe (a device, a socket) is refused before it is opened, since
// opening some devices already does something. `terminal`: the descriptor is standard input and
// a terminal, which is read to its end (Ctrl+D) as a pipe is.
void CheckKind(const std::string& path, const struct stat& info, bool streams, bool terminal = false) {
  if (S_ISDIR(info.st_mode)) throw FileError(path, "It is a folder, not a file.");
  if (S_ISREG(info.st_mode)) return;
  if (streams && (S_ISFIFO(info.st_mode) || terminal)) return;
  throw InputRefused(path, InputRefused::Reason::NotRegular);
}

// Waits until a non-blocking descriptor has something to read or its writer has gone.
void WaitReadable(int fd) {
  pollfd wanted{fd, POLLIN, 0};
  while (::poll(&wanted, 1, -1) < 0 && errno == EINTR) {
  }
}
}  // namespace

InputRefused::InputRefused(std::string path, Reason reason)
    : FileError(std::move(path), ReasonText(reason)), m_reason(reason) {}

InputFile::InputFile(const std::string& path, InputRules rules) : m_path(path), m_rules(rules) {
  if (const int held = rules.held ? rules.held->DescriptorOf(path) : -1; held >= 0) {
    m_fd = held;
    m_ownsDescriptor = false;
    TakeFacts();
    return;
  }
  int fd = -1;
  if (rules.streams && path == kStandardInputPath) {
    // Standard input is shared with whoever started us: read it as it is, flags untouched.
    fd = ::dup(STDIN_FILENO);
    if (fd < 0) throw FileError(path, ErrnoText(errno));
  } else {
    struct stat before {};
    if (Ops().Status(path.c_str(), &before) != 0) throw FileError(path, ErrnoText(errno));
    CheckKind(path, before, rules.streams);
    // Non-blocking, so that a FIFO whose writer is gone, or never came, cannot hang the open.
    fd = Ops().Open(path.c_str(), O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0) throw FileError(path, ErrnoText(errno));
  }
  m_fd = fd;
  // A constructor that throws runs no destructor: the descriptor is closed here instead.
  try {
    TakeFacts();
  } catch (...) {
    if (m_fd >= 0) Ops().Close(m_fd);
    m_fd = -1;
    throw;
  }
}

void InputFile::TakeFacts() {
  // The descriptor's own facts: the path may have been replaced between the stat and the open.
  struct stat info {};
  if (Ops().DescriptorStatus(m_fd, &info) != 0) throw FileError(m_path, ErrnoText(errno));
  // Standard input at a terminal is what the user types: read to its end like a pipe.
  const bool terminal = m_rules.streams && m_path == kStandardInputPath && S_ISCHR(info.st_mode) && ::isatty(m_fd) == 1;
  CheckKind(m_path, info, m_rules.streams, terminal);
  if (S_ISREG(info.st_mode)) {
    m_length = static_cast<std::uint64_t>(info.st_size);
    m_written = LocalTimeAt(static_cast<std::int64_t>(info.st_mtim.tv_sec));
    m_fileStamp = StampFrom(info);
    return;
  }
  m_stream = true;
  ReadStream(m_fd);
}

InputFile::~InputFile() {
  if (m_fd >= 0 && m_ownsDescriptor) Ops().Close(m_fd);
}

void InputFile::ReadStream(int fd) {
  const std::uint64_t most = m_rules.limit + 1;
  while (m_streamBytes.size() < most) {
    const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(kStreamChunk, most - m_streamBytes.size()));
    const std::size_t had = m_streamBytes.size();
    m_streamBytes.resize(had + room);
    const ssize_t got = Ops().Read(fd, m_streamBytes.data() + had, room);
    m_streamBytes.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got > 0) continue;
    if (got == 0) break;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      WaitReadable(fd);
      continue;
    }
    throw FileError(m_path, ErrnoText(errno));
  }
  // A FIFO without a writer reads as an immediate end; so does a pipe whose writer wrote nothing.
  if (m_streamBytes.empty()) throw InputRefused(m_path, InputRefused::Reason::NothingToRead);
  m_length = m_streamBytes.size();
  if (m_ownsDescriptor) Ops().Close(m_fd);
  m_fd = -1;
}

void InputFile::ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const {
  if (offset > m_length || count > m_length - offset) throw FileError(m_path, "Unexpected end of file.");
  if (count == 0) return;
  if (m_stream) {
    std::memcpy(out, m_streamBytes.data() + offset, count);
    return;
  }
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = Ops().ReadAt(m_fd, out + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileError(m_path, ErrnoText(errno));
    // The file became shorter after it was opened.
    if (got == 0) throw FileError(m_path, "Unexpected end of file.");
    done += static_cast<std::size_t>(got);
  }
}

std::vector<std::uint8_t> InputFile::ReadAll() const {
  if (m_stream) return m_streamBytes;
  // Read to the end the descriptor reports, whatever length the open saw: a file over the limit
  // is read one byte past it and no more. The first read asks for the length and one byte more,
  // so that a file that is as long as it says ends with the second.
  const std::uint64_t most = std::min<std::uint64_t>(m_rules.limit, std::vector<std::uint8_t>().max_size() - 1) + 1;
  std::vector<std::uint8_t> bytes;
  std::uint64_t ask = std::min(most, m_length + 1);
  while (bytes.size() < most) {
    const std::size_t had = bytes.size();
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(ask, most - had));
    bytes.resize(had + count);
    const ssize_t got = Ops().ReadAt(m_fd, bytes.data() + had, count, static_cast<off_t>(had));
    bytes.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileError(m_path, ErrnoText(errno));
    ask = kStreamChunk;
  }
  return bytes;
}

namespace files {

InputContents ReadInput(const std::string& path, std::uint64_t limit, bool allowStreams) {
  const InputFile file(path, {allowStreams, limit});
  InputContents contents;
  contents.length = file.Length();
  contents.written = file.LastWrite();
  contents.stream = file.IsStream();
  if (file.IsOverLimit()) return contents;
  contents.bytes = file.ReadAll();
  contents.length = contents.bytes.size();
  if (contents.length > limit) contents.bytes.clear();
  return contents;
}

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat info {};
  if (Ops().Status(path.c_str(), &info) != 0) return std::nullopt;
  return StampFrom(info);
}

std::optional<FileStamp> StampOf(int fd) {
  struct stat info {};
  if (fd < 0 || Ops().DescriptorStatus(fd, &info) != 0) return std::nullopt;
  return StampFrom(info);
}

}  // namespace files
