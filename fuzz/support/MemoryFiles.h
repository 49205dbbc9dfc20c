#pragma once
// A read-only file system in memory behind the core's file operations, so that a fuzzer can hand
// the list reader, the insertion and the kernel update files of its own making without touching
// the disk. A folder is any path that some file lies under; writes are refused as on a
// read-only disk.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/FileOps.h"

class MemoryFiles : public FileOps {
 public:
  // Puts itself in place of the system's operations for as long as it lives.
  MemoryFiles();
  ~MemoryFiles() override;
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  void Put(const std::string& path, std::vector<std::uint8_t> bytes);
  // Opens after the first `budget` fail with EIO, as a disk that stops reading: a fuzzer's
  // input that asks for more work than that is cut short, not timed out.
  void SetOpenBudget(long budget) { m_openBudget = budget; }
  // The number of descriptors still open: a reader that forgets one leaks it on a real disk.
  std::size_t OpenCount() const { return m_open.size(); }

  int Open(const std::filesystem::path& path, int flags, mode_t mode) override;
  int OpenAt(int folder, const char* name, int flags, mode_t mode) override;
  ssize_t Read(int fd, void* buffer, std::size_t count) override;
  ssize_t ReadAt(int fd, void* buffer, std::size_t count, off_t offset) override;
  ssize_t Write(int fd, const void* buffer, std::size_t count) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int RenameAt(int fromFolder, const char* from, int toFolder, const char* to) override;
  int UnlinkAt(int folder, const char* name, int flags) override;
  int StatusAt(int folder, const char* name, FileFacts* facts) override;
  int AccessAt(int folder, const char* name, int mode, int flags) override;
  int FolderNames(int folder, std::vector<std::string>* names) override;
  int Status(const std::filesystem::path& path, FileFacts* facts) override;
  int LinkStatus(const std::filesystem::path& path, FileFacts* facts) override;
  int DescriptorStatus(int fd, FileFacts* facts) override;
  int ChangeMode(int fd, mode_t mode) override;
  int ChangeOwner(int fd, uid_t owner, gid_t group) override;
  int Lock(int fd, int operation) override;
  int SetTimes(int fd, const struct timespec times[2]) override;

 private:
  struct File {
    std::vector<std::uint8_t> bytes;
    ino_t inode = 0;
  };
  struct Descriptor {
    const File* file = nullptr;   // none for a folder
    std::size_t position = 0;
  };
  bool IsFolder(const std::string& path) const;
  int Describe(const File* file, FileFacts* facts) const;

  std::map<std::string, File> m_files;
  std::map<int, Descriptor> m_open;
  int m_nextDescriptor = 1000;
  long m_openBudget = -1;   // no limit
};
