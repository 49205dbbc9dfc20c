// Conversions, error texts and file facts for the Windows implementation.
#include "platform/win32/Win32.h"

#include "platform/InputFile.h"
#include "platform/System.h"

namespace win32 {
namespace {
// 100 ns steps from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochOffset = 116444736000000000LL;
constexpr std::int64_t kStepsPerSecond = 10000000;
constexpr std::int64_t kNanosecondsPerStep = 100;
}  // namespace

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string Utf8(const wchar_t* wide, std::size_t count) {
  if (count == 0) return {};
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(count), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(count), utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::string ErrorText(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return "Permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "Device or resource busy";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return "File exists";
    case ERROR_DIRECTORY:
      return "Not a directory";
    case ERROR_FILENAME_EXCED_RANGE:
      return "File name too long";
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
      return "Input/output error";
    default:
      break;
  }
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 ? Utf8(text, length) : "Windows error " + std::to_string(error);
  if (text != nullptr) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                              message.back() == '.')) {
    message.pop_back();
  }
  return message;
}

void FromFileTime(const FILETIME& time, std::int64_t& seconds, std::int64_t& nanoseconds) {
  const std::int64_t steps =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) -
      kEpochOffset;
  seconds = steps / kStepsPerSecond - (steps % kStepsPerSecond < 0 ? 1 : 0);
  nanoseconds = (steps - seconds * kStepsPerSecond) * kNanosecondsPerStep;
}

FILETIME ToFileTime(std::int64_t seconds, std::int64_t nanoseconds) {
  const auto steps = static_cast<std::uint64_t>(seconds * kStepsPerSecond + nanoseconds / kNanosecondsPerStep + kEpochOffset);
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(steps & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<DWORD>(steps >> 32);
  return time;
}

bool LocalSystemTime(std::int64_t seconds, std::tm& parts) {
  const FILETIME moment = ToFileTime(seconds, 0);
  SYSTEMTIME utc{}, local{};
  if (!::FileTimeToSystemTime(&moment, &utc) || !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return false;
  parts.tm_year = local.wYear - sys::kYearBase;
  parts.tm_mon = local.wMonth - 1;
  parts.tm_mday = local.wDay;
  parts.tm_hour = local.wHour;
  parts.tm_min = local.wMinute;
  parts.tm_sec = local.wSecond;
  parts.tm_wday = local.wDayOfWeek;
  return true;
}

LocalTime LocalTimeOfMoment(std::int64_t seconds) {
  std::tm parts{};
  if (!LocalSystemTime(seconds, parts)) return {};
  return sys::LocalTimeOf(parts);
}

bool FactsOf(HANDLE handle, Facts& facts) {
  facts = {};
  switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_PIPE:
      facts.kind = Facts::Kind::Pipe;
      return true;
    case FILE_TYPE_CHAR:
      facts.kind = Facts::Kind::Device;
      return true;
    default:
      if (::GetLastError() != NO_ERROR) return false;
      facts.kind = Facts::Kind::Device;
      return true;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return false;
  facts.attributes = info.dwFileAttributes;
  facts.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Facts::Kind::Folder : Facts::Kind::Regular;
  facts.volume = info.dwVolumeSerialNumber;
  facts.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  facts.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  FromFileTime(info.ftLastWriteTime, facts.modifiedSeconds, facts.modifiedNanoseconds);
  std::int64_t ignored = 0;
  FromFileTime(info.ftCreationTime, facts.createdSeconds, ignored);
  return true;
}

HANDLE OpenForFacts(const std::string& path, bool noFollow) {
  // Backup semantics open folders too; no access right is needed for the attributes.
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (noFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  return ::CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
}

bool FactsOf(const std::string& path, Facts& facts, bool noFollow) {
  const HANDLE handle = OpenForFacts(path, noFollow);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = FactsOf(handle, facts);
  const DWORD error = ::GetLastError();
  ::CloseHandle(handle);
  ::SetLastError(known ? NO_ERROR : error);
  return known;
}

FileFacts Neutral(const Facts& facts) {
  FileFacts neutral;
  switch (facts.kind) {
    case Facts::Kind::Regular: neutral.kind = FileFacts::Kind::Regular; break;
    case Facts::Kind::Folder: neutral.kind = FileFacts::Kind::Folder; break;
    case Facts::Kind::Pipe: neutral.kind = FileFacts::Kind::Pipe; break;
    case Facts::Kind::Device: neutral.kind = FileFacts::Kind::Device; break;
  }
  neutral.size = facts.size;
  neutral.modified = {facts.modifiedSeconds, facts.modifiedNanoseconds};
  neutral.identity = {facts.volume, facts.index};
  return neutral;
}

}  // namespace win32
