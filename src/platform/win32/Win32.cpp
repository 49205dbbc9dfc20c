// Conversions, error texts and file facts for the Windows implementation.
#include "platform/win32/Win32.h"

#include <vector>

#include "platform/InputFile.h"
#include "platform/System.h"

namespace win32 {
namespace {
// 100 ns steps from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochOffset = 116444736000000000LL;
constexpr std::int64_t kStepsPerSecond = 10000000;
constexpr std::int64_t kNanosecondsPerStep = 100;
// The longest path Windows has, in UTF-16 units.
constexpr std::size_t kLongestPath = 32767;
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
    case kStoppedOnLink:
      return "Too many levels of symbolic links";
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

bool FactsOf(HANDLE handle, FileFacts* facts) {
  *facts = {};
  ::SetLastError(NO_ERROR);
  switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_PIPE:
      facts->kind = FileFacts::Kind::Pipe;
      return true;
    case FILE_TYPE_CHAR:
      facts->kind = FileFacts::Kind::Device;
      return true;
    default:
      if (::GetLastError() != NO_ERROR) return false;
      facts->kind = FileFacts::Kind::Device;
      return true;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return false;
  facts->attributes = info.dwFileAttributes;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // Which kind of reparse point: one whose tag cannot be read is taken for a link, the safe
    // side for a name that must not be followed.
    FILE_ATTRIBUTE_TAG_INFO tag{};
    const bool known = ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) != 0;
    const bool isLink = !known || tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT;
    if (isLink) facts->kind = FileFacts::Kind::Link;
  }
  if (facts->kind != FileFacts::Kind::Link) {
    facts->kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileFacts::Kind::Folder : FileFacts::Kind::Regular;
  }
  facts->identity = {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  facts->size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  FromFileTime(info.ftLastWriteTime, facts->modified.seconds, facts->modified.nanoseconds);
  FileTime created;
  FromFileTime(info.ftCreationTime, created.seconds, created.nanoseconds);
  facts->created = created;
  return true;
}

bool NamesPipe(const std::wstring& path) {
  const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  if (path.size() <= 9 || !separator(path[0]) || !separator(path[1]) || path[2] != L'.' || !separator(path[3]) ||
      !separator(path[8])) {
    return false;
  }
  const std::wstring word = path.substr(4, 4);
  return ::CompareStringOrdinal(word.c_str(), 4, L"pipe", 4, TRUE) == CSTR_EQUAL;
}

bool NamesDevice(const std::wstring& path) {
  // A path of "\\?\" is taken as it is, never as a device's name.
  if (path.rfind(L"\\\\?\\", 0) == 0) return false;
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return false;
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return false;
  full.resize(length);
  // "\\.\C:\folder\file" names a file through the device's namespace: only a bare name is
  // the device itself.
  return full.size() > 4 && full.compare(0, 4, L"\\\\.\\") == 0 && full.find_first_of(L"\\/", 4) == std::wstring::npos;
}

std::wstring ExtendedPath(const std::wstring& path) {
  const auto startsWith = [](const std::wstring& text, const wchar_t* start) { return text.rfind(start, 0) == 0; };
  if (path.empty() || startsWith(path, L"\\\\?\\") || startsWith(path, L"\\??\\")) return path;
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  if (startsWith(full, L"\\\\.\\") || startsWith(full, L"\\\\?\\")) return path;
  if (startsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
  return path;
}

bool FactsAt(const std::wstring& path, bool followLink, FileFacts* facts) {
  // Opening a named pipe to look at it would take a client's place, and the open that reads it
  // would then find the pipe busy; opening a device (a serial port) may already do something:
  // both are told by their names.
  if (NamesPipe(path) || NamesDevice(path)) {
    *facts = {};
    facts->kind = NamesPipe(path) ? FileFacts::Kind::Pipe : FileFacts::Kind::Device;
    return true;
  }
  // Backup semantics open folders too.
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  const HANDLE handle =
      ::CreateFileW(ExtendedPath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = FactsOf(handle, facts);
  const DWORD error = ::GetLastError();
  ::CloseHandle(handle);
  ::SetLastError(known ? NO_ERROR : error);
  return known;
}

std::optional<std::wstring> FinalPathOf(HANDLE handle) {
  std::vector<wchar_t> name(MAX_PATH);
  for (const DWORD kind : {FILE_NAME_NORMALIZED, FILE_NAME_OPENED}) {
    for (;;) {
      const DWORD length =
          ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), kind | VOLUME_NAME_DOS);
      if (length == 0) {
        // Wine says that the buffer is too small by an error, where Windows gives the length it
        // needs: then the longest name there is.
        const DWORD error = ::GetLastError();
        if ((error != ERROR_MORE_DATA && error != ERROR_INSUFFICIENT_BUFFER) || name.size() > kLongestPath) break;
        name.resize(kLongestPath + 1);
        continue;
      }
      if (length < name.size()) return std::wstring(name.data(), length);
      name.resize(length + 1);   // the length it needs, its end included
    }
  }
  return std::nullopt;
}

std::optional<std::wstring> PathIn(HANDLE folder, const std::string& name) {
  std::optional<std::wstring> path = FinalPathOf(folder);
  if (!path) return std::nullopt;
  // A drive's root ends with its separator already; after the "\\?\" prefix a doubled one
  // would not be read as one.
  if (path->empty() || path->back() != L'\\') path->push_back(L'\\');
  path->append(Wide(name));
  return path;
}

std::optional<std::string> FullPathOf(const std::wstring& path) {
  const HANDLE handle = ::CreateFileW(ExtendedPath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<std::wstring> full = FinalPathOf(handle);
  ::CloseHandle(handle);
  if (!full) return std::nullopt;
  return Utf8(*full);
}

}  // namespace win32
