/*
 * Answers file operations from two maps: one holds contents by path, the other the open
 * descriptors by number. A path is resolved to a file or, when some stored path lies under it, to
 * a folder, and opening it adds a descriptor with its own read position. Reads and facts go
 * through that descriptor, while operations that would change a file fail. Failures are reported
 * as system calls do, by a false or empty result with the reason in errno.
 */
#include "MemoryFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// Every file was last written at the same moment: 1 March 2024, 12:00 UTC.
constexpr std::int64_t kWrittenAt = 1709294400;

bool Failed(int error) {
  errno = error;
  return false;
}

FileHandle NotOpened(int error) {
  errno = error;
  return {};
}
}  // namespace

MemoryFiles::MemoryFiles() { SetFileOps(this); }
// Instances must not overlap in time: the one destroyed first would also unregister the other.
MemoryFiles::~MemoryFiles() { SetFileOps(nullptr); }

void MemoryFiles::Put(const std::string& path, std::vector<std::uint8_t> bytes) {
  File& file = m_files[path];
  file.bytes = std::move(bytes);
  // The entry is already in the map here, so the first file gets 1 and the second 2. The numbers
  // stay distinct as long as each path is put once.
  file.inode = m_files.size();
}

bool MemoryFiles::IsFolder(const std::string& path) const {
  if (path == "." || path == "/") return true;
  const std::string prefix = path + "/";
  // Paths sharing a prefix sort together, so the first key not below it settles the question. The
  // slash keeps "d" from matching a file "data", while "d/inside" does match.
  const auto it = m_files.lower_bound(prefix);
  return it != m_files.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

bool MemoryFiles::Describe(const File* file, FileFacts* facts) const {
  *facts = {};
  facts->identity.device = 1;
  facts->modified.seconds = kWrittenAt;
  if (file == nullptr) {
    facts->kind = FileFacts::Kind::Folder;
    facts->permissions = 0755;
    return true;
  }
  facts->kind = FileFacts::Kind::Regular;
  facts->permissions = 0644;
  facts->identity.inode = file->inode;
  facts->size = static_cast<std::uint64_t>(file->bytes.size());
  return true;
}

MemoryFiles::Descriptor* MemoryFiles::Find(FileHandle file) {
  const auto it = m_open.find(file.Value());
  if (it == m_open.end()) {
    errno = EBADF;
    return nullptr;
  }
  return &it->second;
}

// With a budget of 2, two opens bring it to 0 and the third fails; a negative budget is never
// counted down. Callers look up the path first, so a missing one costs nothing.
FileHandle MemoryFiles::Opened(const File* file) {
  if (m_openBudget == 0) return NotOpened(EIO);
  if (m_openBudget > 0) --m_openBudget;
  // The pointer stays valid while other files are put, since map entries do not move. Numbers are
  // not reused, so a closed handle cannot reach a later file.
  m_open[m_nextDescriptor] = Descriptor{file, 0};
  return FileHandle(m_nextDescriptor++);
}

FileHandle MemoryFiles::OpenFolder(const std::filesystem::path& path, bool) {
  if (m_files.count(path.string()) != 0) return NotOpened(ENOTDIR);
  if (!IsFolder(path.string())) return NotOpened(ENOENT);
  return Opened(nullptr);
}

FileHandle MemoryFiles::OpenForReading(const std::filesystem::path& path) {
  const auto it = m_files.find(path.string());
  if (it != m_files.end()) return Opened(&it->second);
  if (!IsFolder(path.string())) return NotOpened(ENOENT);
  // A folder opens here too, and only reading from it fails, with EISDIR.
  return Opened(nullptr);
}

// The folders of the fuzzers' inputs are not opened, so nothing is found relative to one.
FileHandle MemoryFiles::OpenInForReading(FileHandle, const std::string&) { return NotOpened(EBADF); }
FileHandle MemoryFiles::OpenStandardInput() { return NotOpened(EBADF); }
FileHandle MemoryFiles::CreateIn(FileHandle, const std::string&) { return NotOpened(EROFS); }

bool MemoryFiles::Close(FileHandle file) { return m_open.erase(file.Value()) == 1 || Failed(EBADF); }

bool MemoryFiles::Read(FileHandle file, void* buffer, std::size_t count, std::size_t* got) {
  Descriptor* descriptor = Find(file);
  if (descriptor == nullptr) return false;
  if (descriptor->file == nullptr) return Failed(EISDIR);
  const std::vector<std::uint8_t>& bytes = descriptor->file->bytes;
  *got = std::min(count, bytes.size() - std::min(descriptor->position, bytes.size()));
  // At the end nothing is copied and the read still succeeds with a count of zero. From position 8
  // of 10 bytes, a request for 4 gets 2, the next 0.
  if (*got > 0) std::memcpy(buffer, bytes.data() + descriptor->position, *got);
  descriptor->position += *got;
  return true;
}

bool MemoryFiles::ReadAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset, std::size_t* got) {
  const Descriptor* descriptor = Find(file);
  if (descriptor == nullptr) return false;
  if (descriptor->file == nullptr) return Failed(EISDIR);
  const std::vector<std::uint8_t>& bytes = descriptor->file->bytes;
  *got = 0;
  // Tested before the offset is narrowed and subtracted, so the remaining length cannot wrap
  // around. The descriptor's position is left alone.
  if (offset >= bytes.size()) return true;
  *got = std::min<std::size_t>(count, bytes.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer, bytes.data() + offset, *got);
  return true;
}

// Nothing is open for writing, and nothing changes.
bool MemoryFiles::Write(FileHandle, const void*, std::size_t, std::size_t*) { return Failed(EBADF); }
bool MemoryFiles::Sync(FileHandle file) { return Failed(Find(file) ? EINVAL : EBADF); }
bool MemoryFiles::FactsIn(FileHandle, const std::string&, FileFacts*) { return Failed(EBADF); }
bool MemoryFiles::MayWrite(FileHandle, const std::string&) { return Failed(EROFS); }
bool MemoryFiles::FolderNames(FileHandle, std::vector<std::string>*) { return Failed(EBADF); }
bool MemoryFiles::Replace(FileHandle, const std::string&, const std::string&) { return Failed(EROFS); }
bool MemoryFiles::Remove(FileHandle, const std::string&) { return Failed(EROFS); }
bool MemoryFiles::SyncFolder(FileHandle) { return Failed(EROFS); }

bool MemoryFiles::FactsOf(FileHandle file, FileFacts* facts) {
  const Descriptor* descriptor = Find(file);
  // Find has already set errno when the descriptor is unknown.
  return descriptor != nullptr && Describe(descriptor->file, facts);
}

bool MemoryFiles::FactsOf(const std::filesystem::path& path, bool, FileFacts* facts) {
  const auto it = m_files.find(path.string());
  if (it != m_files.end()) return Describe(&it->second, facts);
  if (IsFolder(path.string())) return Describe(nullptr, facts);
  return Failed(ENOENT);
}

bool MemoryFiles::CopyAccess(FileHandle, FileHandle, const std::string&, const FileFacts&) { return Failed(EROFS); }
bool MemoryFiles::SetNewFileAccess(FileHandle) { return Failed(EROFS); }
bool MemoryFiles::SetModified(FileHandle, const FileTime&) { return Failed(EROFS); }
// No lock is recorded, so two descriptors of one file can both obtain it.
bool MemoryFiles::TryLock(FileHandle file, LockMode) { return Find(file) != nullptr; }
