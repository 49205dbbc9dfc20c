#pragma once
// File access of the core: whole-file reads, atomic writes, last-write times in local time,
// folder listings and the current directory. Failures are FileError exceptions.
#include <cstdint>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/ByteIo.h"

struct LocalTime {
  int year = 0;     // full year, e.g. 2026
  int month = 0;    // 1..12
  int day = 0;      // 1..31
  int hour = 0, minute = 0, second = 0;
};

LocalTime CurrentLocalTime();

// A file opened for reading; a ByteSource for CCAR::Load.
class InputFile : public ByteSource {
 public:
  explicit InputFile(const std::string& path);   // throws FileError when it cannot be opened
  std::uint64_t Length() const override { return m_length; }
  void ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const override;
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  mutable std::ifstream m_stream;
  std::uint64_t m_length = 0;
};

namespace files {
bool CanOpenForReading(const std::string& path);
std::vector<std::uint8_t> ReadAll(const std::string& path);                  // throws FileError
std::optional<LocalTime> LastWriteTime(const std::string& path);             // local time
// Writes to a temporary file beside `path` and renames it over `path` only after every byte is
// written; the old file keeps its permissions, and its owner and group where the process may
// set them. On failure the old file is untouched (throws).
void WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
// Creates or truncates `path` and writes the bytes (extracted files, CSV listings). Throws.
void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes);

struct FolderEntry {
  std::string name;
  bool isFolder = false;
};
// Entries of a folder in the order the file system returns them, hidden ones included, "."
// and ".." left out; none when the folder cannot be listed.
std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder);
std::string CurrentDirectory();
std::string JoinPath(const std::string& folder, const std::string& name);
}  // namespace files
