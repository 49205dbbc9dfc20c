// Input files over one descriptor, whatever the system: the file's kind checked, its facts taken
// from the open descriptor, streams read whole with a bound, and reads kept within the file.
#include "platform/InputFile.h"

#include <algorithm>
#include <cstring>

#include "platform/Files.h"
#include "platform/System.h"

namespace {
constexpr std::size_t kStreamChunk = 65536;

const char* ReasonText(InputRefused::Reason reason) {
  return reason == InputRefused::Reason::NotRegular ? "It is not a regular file." : "There is nothing to read.";
}
}  // namespace

namespace sys {

void CheckInputKind(const std::string& path, const FileFacts& facts, bool streams, bool terminal) {
  using Kind = FileFacts::Kind;
  if (facts.kind == Kind::Folder) throw FileError(path, "It is a folder, not a file.");
  if (facts.kind == Kind::Regular) return;
  if (streams && (facts.kind == Kind::Pipe || terminal)) return;
  throw InputRefused(path, InputRefused::Reason::NotRegular);
}

FileStamp StampFrom(const FileFacts& facts) {
  FileStamp stamp;
  stamp.device = facts.identity.device;
  stamp.inode = facts.identity.inode;
  stamp.size = facts.size;
  stamp.modifiedSeconds = facts.modified.seconds;
  stamp.modifiedNanoseconds = facts.modified.nanoseconds;
  return stamp;
}

}  // namespace sys

InputRefused::InputRefused(std::string path, Reason reason)
    : FileError(std::move(path), ReasonText(reason)), m_reason(reason) {}

InputFile::InputFile(const std::string& path, InputRules rules) : m_path(path), m_rules(rules) {
  if (const FileHandle held = rules.held ? rules.held->HandleOf(path) : FileHandle(); held.IsOpen()) {
    m_fd = held;
    m_ownsDescriptor = false;
    TakeFacts();
    return;
  }
  m_fd = sys::OpenInput(path, rules.streams);
  // A constructor that throws runs no destructor: the descriptor is closed here instead.
  try {
    TakeFacts();
  } catch (...) {
    if (m_fd.IsOpen()) sys::Close(m_fd);
    m_fd = {};
    throw;
  }
}

void InputFile::TakeFacts() {
  // The descriptor's own facts: the path may have been replaced between a look and the open.
  const std::optional<FileFacts> facts = sys::FactsOf(m_fd);
  if (!facts) throw FileError(m_path, sys::LastErrorText());
  // Standard input at a terminal is what the user types: read to its end like a pipe.
  const bool terminal = m_rules.streams && m_path == kStandardInputPath && facts->kind == FileFacts::Kind::Device &&
                        sys::IsTerminal(m_fd);
  sys::CheckInputKind(m_path, *facts, m_rules.streams, terminal);
  if (facts->kind == FileFacts::Kind::Regular) {
    m_length = facts->size;
    m_written = LocalTimeAt(facts->modified.seconds);
    m_fileStamp = sys::StampFrom(*facts);
    return;
  }
  m_stream = true;
  ReadStream(m_fd);
}

InputFile::~InputFile() {
  if (m_fd.IsOpen() && m_ownsDescriptor) sys::Close(m_fd);
}

void InputFile::ReadStream(FileHandle fd) {
  const std::uint64_t most = m_rules.limit + 1;
  while (m_streamBytes.size() < most) {
    const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(kStreamChunk, most - m_streamBytes.size()));
    const std::size_t had = m_streamBytes.size();
    m_streamBytes.resize(had + room);
    std::size_t got = 0;
    try {
      got = sys::ReadStream(m_path, fd, m_streamBytes.data() + had, room);
    } catch (...) {
      m_streamBytes.resize(had);
      throw;
    }
    m_streamBytes.resize(had + got);
    if (got == 0) break;
  }
  // A FIFO without a writer reads as an immediate end; so does a pipe whose writer wrote nothing.
  if (m_streamBytes.empty()) throw InputRefused(m_path, InputRefused::Reason::NothingToRead);
  m_length = m_streamBytes.size();
  if (m_ownsDescriptor) sys::Close(m_fd);
  m_fd = {};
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
    const std::size_t got = sys::ReadAt(m_path, m_fd, out + done, count - done, offset + done);
    // The file became shorter after it was opened.
    if (got == 0) throw FileError(m_path, "Unexpected end of file.");
    done += got;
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
    const std::size_t got = sys::ReadAt(m_path, m_fd, bytes.data() + had, count, had);
    bytes.resize(had + got);
    if (got == 0) break;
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
  const std::optional<FileFacts> facts = sys::FactsOf(path);
  if (!facts) return std::nullopt;
  return sys::StampFrom(*facts);
}

std::optional<FileStamp> StampOf(FileHandle fd) {
  if (!fd.IsOpen()) return std::nullopt;
  const std::optional<FileFacts> facts = sys::FactsOf(fd);
  if (!facts) return std::nullopt;
  return sys::StampFrom(*facts);
}

std::optional<FileIdentity> IdentityOf(FileHandle fd) {
  if (!fd.IsOpen()) return std::nullopt;
  const std::optional<FileFacts> facts = sys::FactsOf(fd);
  if (!facts) return std::nullopt;
  return facts->identity;
}

}  // namespace files
