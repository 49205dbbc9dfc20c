// File access over the standard library and POSIX: whole reads, atomic writes, file times in
// local time, folder listings.
#include "platform/Files.h"

#include "platform/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace {
constexpr int kYearBase = 1900;   // struct tm counts years from 1900

LocalTime ToLocalTime(std::time_t moment) {
  std::tm parts{};
  localtime_r(&moment, &parts);
  LocalTime time;
  time.year = parts.tm_year + kYearBase;
  time.month = parts.tm_mon + 1;
  time.day = parts.tm_mday;
  time.hour = parts.tm_hour;
  time.minute = parts.tm_min;
  time.second = parts.tm_sec;
  return time;
}

}  // namespace

LocalTime LocalTimeAt(std::int64_t secondsSinceEpoch) { return ToLocalTime(static_cast<std::time_t>(secondsSinceEpoch)); }

LocalTime CurrentLocalTime() { return ToLocalTime(std::time(nullptr)); }

std::optional<FileTime> FileTimeOf(const LocalTime& time) {
  constexpr int kMonths = 12, kDays = 31, kHours = 24, kMinutes = 60, kSeconds = 60;
  if (time.month < 1 || time.month > kMonths || time.day < 1 || time.day > kDays || time.hour < 0 ||
      time.hour >= kHours || time.minute < 0 || time.minute >= kMinutes || time.second < 0 || time.second >= kSeconds) {
    return std::nullopt;
  }
  std::tm parts{};
  parts.tm_year = time.year - kYearBase;
  parts.tm_mon = time.month - 1;
  parts.tm_mday = time.day;
  parts.tm_hour = time.hour;
  parts.tm_min = time.minute;
  parts.tm_sec = time.second;
  parts.tm_isdst = -1;   // whether summer time applies is the zone's to say
  const std::time_t moment = std::mktime(&parts);
  // A day past the month's end (31 April) comes back as another day: not the time asked for.
  if (moment == static_cast<std::time_t>(-1) || parts.tm_mday != time.day) return std::nullopt;
  return FileTime{static_cast<std::int64_t>(moment), 0};
}

namespace files {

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
  struct stat info {};
  if (Ops().Status(path.c_str(), &info) != 0) return std::nullopt;
  return ToLocalTime(info.st_mtime);
}

bool SameFile(const std::string& a, const std::string& b) {
  // A path that leads to nothing is no other file. One whose status cannot be read may well be
  // the other, and a command must not write over its own input on a guess.
  const auto exists = [](const std::string& path, struct stat& info) {
    if (Ops().Status(path.c_str(), &info) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR) return false;
    throw FileError(path, std::strerror(errno));
  };
  struct stat first {}, second {};
  if (!exists(a, first) || !exists(b, second)) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::directory_iterator entry(folder, error);
  if (error) return std::nullopt;
  std::vector<FolderEntry> entries;
  // An entry that cannot be read ends the listing, as the end of the folder would.
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    std::error_code typeError;
    // Links are followed: a link to a folder is a folder.
    entries.push_back({entry->path().filename().string(), entry->is_directory(typeError)});
  }
  return entries;
}

std::string CurrentDirectory() {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::string() : current.string();
}

}  // namespace files
