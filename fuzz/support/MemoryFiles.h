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

  FileHandle OpenFolder(const std::filesystem::path& path, bool followLink) override;
  FileHandle OpenForReading(const std::filesystem::path& path) override;
  FileHandle OpenInForReading(FileHandle folder, const std::string& name) override;
  FileHandle OpenStandardInput() override;
  FileHandle CreateIn(FileHandle folder, const std::string& name) override;
  bool Close(FileHandle file) override;
  bool Read(FileHandle file, void* buffer, std::size_t count, std::size_t* got) override;
  bool ReadAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset, std::size_t* got) override;
  bool Write(FileHandle file, const void* buffer, std::size_t count, std::size_t* written) override;
  bool Sync(FileHandle file) override;
  bool FactsIn(FileHandle folder, const std::string& name, FileFacts* facts) override;
  bool MayWrite(FileHandle folder, const std::string& name) override;
  bool FolderNames(FileHandle folder, std::vector<std::string>* names) override;
  bool Replace(FileHandle folder, const std::string& from, const std::string& to) override;
  bool Remove(FileHandle folder, const std::string& name) override;
  bool SyncFolder(FileHandle folder) override;
  bool FactsOf(FileHandle file, FileFacts* facts) override;
  bool FactsOf(const std::filesystem::path& path, bool followLinks, FileFacts* facts) override;
  bool CopyAccess(FileHandle file, FileHandle folder, const std::string& oldName, const FileFacts& old) override;
  bool SetNewFileAccess(FileHandle file) override;
  bool SetModified(FileHandle file, const FileTime& modified) override;
  bool TryLock(FileHandle file, LockMode mode) override;

 private:
  struct File {
    std::vector<std::uint8_t> bytes;
    std::uint64_t inode = 0;
  };
  struct Descriptor {
    const File* file = nullptr;   // none for a folder
    std::size_t position = 0;
  };
  bool IsFolder(const std::string& path) const;
  bool Describe(const File* file, FileFacts* facts) const;
  // The open file or folder behind `file`; null with EBADF when none is.
  Descriptor* Find(FileHandle file);
  FileHandle Opened(const File* file);

  std::map<std::string, File> m_files;
  std::map<std::intptr_t, Descriptor> m_open;
  std::intptr_t m_nextDescriptor = 1000;
  long m_openBudget = -1;   // no limit
};
