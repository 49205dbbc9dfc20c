#pragma once
// File access of the core: whole-file reads, atomic writes, last-write times in local time,
// folder listings and the current directory. Failures are FileError exceptions.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/ByteIo.h"
#include "platform/InputFile.h"

// The local time of a moment given in seconds since 1970 UTC.
LocalTime LocalTimeAt(std::int64_t secondsSinceEpoch);
LocalTime CurrentLocalTime();

namespace files {
// Whether `path` names a regular file (links followed) that this process can open for reading.
bool CanOpenForReading(const std::string& path);
// Every byte of a regular file, through one non-blocking open. Throws FileError (InputRefused
// for anything that is not a regular file).
std::vector<std::uint8_t> ReadAll(const std::string& path);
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
}  // namespace files
