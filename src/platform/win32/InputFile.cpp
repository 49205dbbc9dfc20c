// Input files over Windows handles: one open that shares everything, the file's kind taken
// from the handle, its facts from that handle, and streams read with a bound.
#include "platform/InputFile.h"

#include <algorithm>
#include <cstring>

#include "platform/Files.h"
#include "platform/win32/Win32.h"

namespace {
constexpr std::size_t kStreamChunk = 65536;

const char* ReasonText(InputRefused::Reason reason) {
  return reason == InputRefused::Reason::NotRegular ? "It is not a regular file." : "There is nothing to read.";
}

void CheckKind(const std::string& path, const win32::Facts& facts, bool streams) {
  using Kind = win32::Facts::Kind;
  if (facts.kind == Kind::Folder) throw FileError(path, "It is a folder, not a file.");
  if (facts.kind == Kind::Regular) return;
  if (streams && facts.kind == Kind::Pipe) return;
  throw InputRefused(path, InputRefused::Reason::NotRegular);
}

win32::Facts FactsOrThrow(const std::string& path, HANDLE handle) {
  win32::Facts facts;
  if (!win32::FactsOf(handle, facts)) throw FileError(path, win32::LastErrorText());
  return facts;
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
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (rules.streams && path == kStandardInputPath) {
    // Standard input is shared with whoever started us: a handle of our own on it.
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE ||
        !::DuplicateHandle(::GetCurrentProcess(), input, ::GetCurrentProcess(), &handle, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
      throw FileError(path, win32::LastErrorText());
    }
  } else {
    // Devices (CON, NUL, COM1) are refused by their kind before a byte is read; folders open
    // with backup semantics so that they are named as folders.
    handle = ::CreateFileW(win32::Wide(path).c_str(), GENERIC_READ, win32::kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw FileError(path, win32::LastErrorText());
  }
  m_fd = win32::ToInt(handle);
  try {
    TakeFacts();
  } catch (...) {
    if (m_fd != -1) ::CloseHandle(win32::ToHandle(m_fd));
    m_fd = -1;
    throw;
  }
}

void InputFile::TakeFacts() {
  const win32::Facts facts = FactsOrThrow(m_path, win32::ToHandle(m_fd));
  CheckKind(m_path, facts, m_rules.streams);
  if (facts.kind == win32::Facts::Kind::Regular) {
    m_length = facts.size;
    m_written = LocalTimeAt(facts.modifiedSeconds);
    m_fileStamp = win32::StampOf(facts);
    return;
  }
  m_stream = true;
  ReadStream(m_fd);
}

InputFile::~InputFile() {
  if (m_fd != -1 && m_ownsDescriptor) ::CloseHandle(win32::ToHandle(m_fd));
}

void InputFile::ReadStream(int fd) {
  const HANDLE handle = win32::ToHandle(fd);
  const std::uint64_t most = m_rules.limit + 1;
  while (m_streamBytes.size() < most) {
    const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(kStreamChunk, most - m_streamBytes.size()));
    const std::size_t had = m_streamBytes.size();
    m_streamBytes.resize(had + room);
    DWORD got = 0;
    const BOOL read = ::ReadFile(handle, m_streamBytes.data() + had, static_cast<DWORD>(room), &got, nullptr);
    const DWORD error = read ? NO_ERROR : ::GetLastError();
    m_streamBytes.resize(had + got);
    if (read && got > 0) continue;
    // A pipe whose writer is gone ends with an error that is its end of file.
    if (read || error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF || error == ERROR_NO_DATA) break;
    throw FileError(m_path, win32::ErrorText(error));
  }
  if (m_streamBytes.empty()) throw InputRefused(m_path, InputRefused::Reason::NothingToRead);
  m_length = m_streamBytes.size();
  if (m_ownsDescriptor) ::CloseHandle(handle);
  m_fd = -1;
}

void InputFile::ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const {
  if (offset > m_length || count > m_length - offset) throw FileError(m_path, "Unexpected end of file.");
  if (count == 0) return;
  if (m_stream) {
    std::memcpy(out, m_streamBytes.data() + offset, count);
    return;
  }
  const HANDLE handle = win32::ToHandle(m_fd);
  std::size_t done = 0;
  while (done < count) {
    const std::uint64_t at = offset + done;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(handle, out + done, want, &got, &where)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF) throw FileError(m_path, "Unexpected end of file.");
      throw FileError(m_path, win32::ErrorText(error));
    }
    // The file became shorter after it was opened.
    if (got == 0) throw FileError(m_path, "Unexpected end of file.");
    done += got;
  }
}

std::vector<std::uint8_t> InputFile::ReadAll() const {
  if (m_stream) return m_streamBytes;
  // Read to the end the handle reports, whatever length the open saw: a file over the limit is
  // read one byte past it and no more. The first read asks for the length and one byte more, so
  // that a file that is as long as it says ends with the second.
  const HANDLE handle = win32::ToHandle(m_fd);
  const std::uint64_t most = std::min<std::uint64_t>(m_rules.limit, std::vector<std::uint8_t>().max_size() - 1) + 1;
  std::vector<std::uint8_t> bytes;
  std::uint64_t ask = std::min(most, m_length + 1);
  while (bytes.size() < most) {
    const std::size_t had = bytes.size();
    const auto count = static_cast<DWORD>(std::min<std::uint64_t>({ask, most - had, 1u << 30}));
    bytes.resize(had + count);
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(had) & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(had) >> 32);
    DWORD got = 0;
    const BOOL read = ::ReadFile(handle, bytes.data() + had, count, &got, &where);
    const DWORD error = read ? NO_ERROR : ::GetLastError();
    bytes.resize(had + got);
    if (!read && error != ERROR_HANDLE_EOF) throw FileError(m_path, win32::ErrorText(error));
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
  const HANDLE handle = win32::OpenForFacts(path);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  win32::Facts facts;
  const bool known = win32::FactsOf(handle, facts);
  ::CloseHandle(handle);
  if (!known) return std::nullopt;
  return win32::StampOf(facts);
}

}  // namespace files

namespace files {

std::optional<FileStamp> StampOf(int fd) {
  win32::Facts facts;
  if (fd == -1 || !win32::FactsOf(win32::ToHandle(fd), facts)) return std::nullopt;
  return win32::StampOf(facts);
}

}  // namespace files
