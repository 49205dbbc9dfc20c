// File access that calls no system of its own: whole reads, last-write times, the identity of
// two paths, and the range of a local time, over the facts each system gives.
#include "platform/Files.h"

#include <filesystem>

#include "platform/Paths.h"
#include "platform/System.h"

namespace sys {
LocalTime LocalTimeOf(const std::tm& parts) {
  LocalTime time;
  time.year = parts.tm_year + kYearBase;
  time.month = parts.tm_mon + 1;
  time.day = parts.tm_mday;
  time.hour = parts.tm_hour;
  time.minute = parts.tm_min;
  time.second = parts.tm_sec;
  return time;
}
}  // namespace sys

std::optional<FileTime> FileTimeOf(const LocalTime& time) {
  constexpr int kMonths = 12, kDays = 31, kHours = 24, kMinutes = 60, kSeconds = 60;
  if (time.month < 1 || time.month > kMonths || time.day < 1 || time.day > kDays || time.hour < 0 ||
      time.hour >= kHours || time.minute < 0 || time.minute >= kMinutes || time.second < 0 || time.second >= kSeconds) {
    return std::nullopt;
  }
  return sys::MomentOf(time);
}

namespace files {

bool IsDeviceName(const std::string& name) { return sys::IsDeviceName(name); }

bool CanOpenForReading(const std::string& path) {
  if (path.empty()) return false;
  try {
    const InputFile file(path);
    return true;
  } catch (const FileError&) {
    return false;
  }
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  const InputFile file(path);
  std::vector<std::uint8_t> bytes;
  if (!file.IsOverLimit()) bytes = file.ReadAll();
  // Never the first part of a longer file, taken for the whole.
  if (file.IsOverLimit() || bytes.size() > file.Limit()) throw FileError(path, "The file is too large.");
  return bytes;
}

std::optional<LocalTime> LastWriteTime(const std::string& path) {
  const std::optional<FileFacts> facts = sys::FactsOf(path);
  if (!facts) return std::nullopt;
  return LocalTimeAt(facts->modified.seconds);
}

bool SameFile(const std::string& a, const std::string& b) {
  // A path that leads to nothing is no other file. One whose facts cannot be read may well be
  // the other, and a command must not write over its own input on a guess.
  const auto identify = [](const std::string& path) {
    std::optional<FileFacts> facts = sys::FactsOf(path);
    if (!facts && !sys::LastErrorIsNotFound()) throw FileError(path, sys::LastErrorText());
    return facts;
  };
  const std::optional<FileFacts> first = identify(a);
  if (!first) return false;
  const std::optional<FileFacts> second = identify(b);
  return second && first->identity == second->identity;
}

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::directory_iterator entry(PathOf(folder), error);
  if (error) return std::nullopt;
  std::vector<FolderEntry> entries;
  // An entry that cannot be read ends the listing, as the end of the folder would.
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    std::error_code typeError;
    // Links are followed: a link to a folder is a folder.
    entries.push_back({TextOf(entry->path().filename()), entry->is_directory(typeError)});
  }
  return entries;
}

std::string CurrentDirectory() {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::string() : TextOf(current);
}

}  // namespace files
