// File access on Windows: local times by the system's time zone, file identities by volume and
// file index, folder listings in UTF-8.
#include "platform/Files.h"

#include <ctime>
#include <filesystem>

#include "platform/Paths.h"
#include "platform/win32/Win32.h"

LocalTime LocalTimeAt(std::int64_t secondsSinceEpoch) { return win32::LocalTimeOfMoment(secondsSinceEpoch); }

LocalTime CurrentLocalTime() { return win32::LocalTimeOfMoment(static_cast<std::int64_t>(std::time(nullptr))); }

std::optional<FileTime> FileTimeOf(const LocalTime& time) {
  constexpr int kMonths = 12, kDays = 31, kHours = 24, kMinutes = 60, kSeconds = 60;
  if (time.year < 1601 || time.year > 30827 || time.month < 1 || time.month > kMonths || time.day < 1 ||
      time.day > kDays || time.hour < 0 || time.hour >= kHours || time.minute < 0 || time.minute >= kMinutes ||
      time.second < 0 || time.second >= kSeconds) {
    return std::nullopt;
  }
  SYSTEMTIME local{};
  local.wYear = static_cast<WORD>(time.year);
  local.wMonth = static_cast<WORD>(time.month);
  local.wDay = static_cast<WORD>(time.day);
  local.wHour = static_cast<WORD>(time.hour);
  local.wMinute = static_cast<WORD>(time.minute);
  local.wSecond = static_cast<WORD>(time.second);
  SYSTEMTIME utc{};
  FILETIME moment{};
  // A day past the month's end (31 April) is no time: the conversion refuses it.
  if (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !::SystemTimeToFileTime(&utc, &moment)) {
    return std::nullopt;
  }
  FileTime result;
  win32::FromFileTime(moment, result.seconds, result.nanoseconds);
  return result;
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

std::vector<std::uint8_t> ReadAll(const std::string& path) { return InputFile(path).ReadAll(); }

std::optional<LocalTime> LastWriteTime(const std::string& path) {
  const HANDLE handle = win32::OpenForFacts(path);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  win32::Facts facts;
  const bool known = win32::FactsOf(handle, facts);
  ::CloseHandle(handle);
  if (!known) return std::nullopt;
  return LocalTimeAt(facts.modifiedSeconds);
}

bool SameFile(const std::string& a, const std::string& b) {
  // A path that leads to nothing is no other file. One whose facts cannot be read may well be
  // the other, and a command must not write over its own input on a guess.
  const auto identify = [](const std::string& path, win32::Facts& facts) {
    const HANDLE handle = win32::OpenForFacts(path);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (win32::IsNotFound(error)) return false;
      throw FileError(path, win32::ErrorText(error));
    }
    const bool known = win32::FactsOf(handle, facts);
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    if (!known) throw FileError(path, win32::ErrorText(error));
    return true;
  };
  win32::Facts first, second;
  if (!identify(a, first) || !identify(b, second)) return false;
  return first.volume == second.volume && first.index == second.index;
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
