#include "MemoryFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// Every file was last written at the same moment: 1 March 2024, 12:00 UTC.
constexpr time_t kWrittenAt = 1709294400;

int Failed(int error) {
  errno = error;
  return -1;
}
}  // namespace

MemoryFiles::MemoryFiles() { SetFileOps(this); }
MemoryFiles::~MemoryFiles() { SetFileOps(nullptr); }

void MemoryFiles::Put(const std::string& path, std::vector<std::uint8_t> bytes) {
  File& file = m_files[path];
  file.bytes = std::move(bytes);
  file.inode = static_cast<ino_t>(m_files.size());
}

bool MemoryFiles::IsFolder(const std::string& path) const {
  if (path == "." || path == "/") return true;
  const std::string prefix = path + "/";
  const auto it = m_files.lower_bound(prefix);
  return it != m_files.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

int MemoryFiles::Describe(const File* file, FileFacts* facts) const {
  *facts = {};
  facts->identity.device = 1;
  facts->modified.seconds = kWrittenAt;
  if (file == nullptr) {
    facts->kind = FileFacts::Kind::Folder;
    facts->permissions = 0755;
    return 0;
  }
  facts->kind = FileFacts::Kind::Regular;
  facts->permissions = 0644;
  facts->identity.inode = static_cast<std::uint64_t>(file->inode);
  facts->size = static_cast<std::uint64_t>(file->bytes.size());
  return 0;
}

int MemoryFiles::Open(const std::filesystem::path& path, int flags, mode_t) {
  if ((flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT) != 0) return Failed(EROFS);
  if (m_openBudget == 0) return Failed(EIO);
  if (m_openBudget > 0) --m_openBudget;
  const auto it = m_files.find(path.string());
  if (it == m_files.end()) {
    if (!IsFolder(path.string())) return Failed(ENOENT);
    m_open[m_nextDescriptor] = Descriptor{};
    return m_nextDescriptor++;
  }
  if ((flags & O_DIRECTORY) != 0) return Failed(ENOTDIR);
  m_open[m_nextDescriptor] = Descriptor{&it->second, 0};
  return m_nextDescriptor++;
}

// The folders of the fuzzers' inputs are not opened, so nothing is found relative to one.
int MemoryFiles::OpenAt(int, const char*, int, mode_t) { return Failed(EROFS); }

ssize_t MemoryFiles::Read(int fd, void* buffer, std::size_t count) {
  const auto it = m_open.find(fd);
  if (it == m_open.end()) return Failed(EBADF);
  Descriptor& descriptor = it->second;
  if (descriptor.file == nullptr) return Failed(EISDIR);
  const std::vector<std::uint8_t>& bytes = descriptor.file->bytes;
  const std::size_t got = std::min(count, bytes.size() - std::min(descriptor.position, bytes.size()));
  if (got > 0) std::memcpy(buffer, bytes.data() + descriptor.position, got);
  descriptor.position += got;
  return static_cast<ssize_t>(got);
}

ssize_t MemoryFiles::ReadAt(int fd, void* buffer, std::size_t count, off_t offset) {
  const auto it = m_open.find(fd);
  if (it == m_open.end() || offset < 0) return Failed(EBADF);
  if (it->second.file == nullptr) return Failed(EISDIR);
  const std::vector<std::uint8_t>& bytes = it->second.file->bytes;
  const auto start = static_cast<std::size_t>(offset);
  if (start >= bytes.size()) return 0;
  const std::size_t got = std::min(count, bytes.size() - start);
  std::memcpy(buffer, bytes.data() + start, got);
  return static_cast<ssize_t>(got);
}

ssize_t MemoryFiles::Write(int, const void*, std::size_t) { return Failed(EBADF); }   // nothing is open for writing
int MemoryFiles::Sync(int fd) { return Failed(m_open.count(fd) ? EINVAL : EBADF); }

int MemoryFiles::Close(int fd) { return m_open.erase(fd) == 1 ? 0 : Failed(EBADF); }

int MemoryFiles::RenameAt(int, const char*, int, const char*) { return Failed(EROFS); }
int MemoryFiles::UnlinkAt(int, const char*, int) { return Failed(EROFS); }
int MemoryFiles::StatusAt(int, const char*, FileFacts*) { return Failed(EBADF); }
int MemoryFiles::AccessAt(int, const char*, int, int) { return Failed(EBADF); }
int MemoryFiles::FolderNames(int, std::vector<std::string>*) { return Failed(EBADF); }

int MemoryFiles::Status(const std::filesystem::path& path, FileFacts* facts) {
  const auto it = m_files.find(path.string());
  if (it != m_files.end()) return Describe(&it->second, facts);
  if (IsFolder(path.string())) return Describe(nullptr, facts);
  return Failed(ENOENT);
}

int MemoryFiles::LinkStatus(const std::filesystem::path& path, FileFacts* facts) { return Status(path, facts); }

int MemoryFiles::DescriptorStatus(int fd, FileFacts* facts) {
  const auto it = m_open.find(fd);
  if (it == m_open.end()) return Failed(EBADF);
  return Describe(it->second.file, facts);
}

int MemoryFiles::ChangeMode(int, mode_t) { return Failed(EROFS); }
int MemoryFiles::ChangeOwner(int, uid_t, gid_t) { return Failed(EROFS); }
int MemoryFiles::Lock(int fd, int) { return m_open.count(fd) ? 0 : Failed(EBADF); }
int MemoryFiles::SetTimes(int, const struct timespec*) { return Failed(EROFS); }
