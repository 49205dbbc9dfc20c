#pragma once
// What the Windows implementation of the platform layer shares: UTF-8 and UTF-16 conversion,
// error texts, handles in the FileHandle of the portable interfaces, and a file's facts.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "image/ByteIo.h"
#include "platform/FileFacts.h"

struct LocalTime;

namespace win32 {

// UTF-8 to UTF-16 and back; bytes that are not UTF-8 become U+FFFD.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const wchar_t* wide, std::size_t length);
inline std::string Utf8(const std::wstring& wide) { return Utf8(wide.data(), wide.size()); }

// The text of a Windows error code. The common ones read as their POSIX counterparts read on
// Linux ("No such file or directory"), so that a message is the same on both systems.
std::string ErrorText(DWORD error);
inline std::string LastErrorText() { return ErrorText(::GetLastError()); }
// Whether an error code says the path names nothing.
inline bool IsNotFound(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
}

// What CreateFileW answers for a link it was told not to follow (ERROR_STOPPED_ON_SYMLINK), by
// its documented number, which the headers do not name.
inline constexpr DWORD kStoppedOnLink = 681;

// A HANDLE in the FileHandle of the portable interfaces, whole, and back.
inline FileHandle ToFileHandle(HANDLE handle) { return FileHandle(reinterpret_cast<std::intptr_t>(handle)); }
inline HANDLE ToHandle(FileHandle handle) { return reinterpret_cast<HANDLE>(handle.Value()); }

// Every open of ours shares reading, writing and deleting with everyone, so that no handle of
// ours stands in the way of another program, nor of our own rename over the file.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether a path names a named pipe (\\.\pipe\NAME, either separator, "pipe" in any case).
bool NamesPipe(const std::wstring& path);
// Whether a path names a device by the system's own names (CON, NUL, COM1, LPT1, \\.\NAME):
// whatever the system's full name of the path is \\.\NAME.
bool NamesDevice(const std::wstring& path);

// `path` in the form that MAX_PATH (260 characters) does not bound: its full name by the rules
// every Win32 call applies to a path ("/" as "\\", the "." and ".." steps, the dots and blanks
// that end a name, a drive's own current folder), after "\\?\\" ("\\?\\UNC\\" for
// "\\\\server\\share"). Without it a longer path fails unless a policy of the machine allows it.
// A path in that form already, one of the device namespace ("\\\\.\\"), and one the system cannot
// make full stay as they are.
std::wstring ExtendedPath(const std::wstring& path);

// The facts of an open handle in the terms of every system; false with the error left in
// GetLastError. A symbolic link or a junction opened as itself (FILE_FLAG_OPEN_REPARSE_POINT)
// is a link; any other reparse point is the file it is.
bool FactsOf(HANDLE handle, FileFacts* facts);
// The facts of what `path` names, through a handle that asks no access to its bytes (so that
// a file another program opened exclusively is looked at too); the name itself when
// `followLink` is false.
bool FactsAt(const std::wstring& path, bool followLink, FileFacts* facts);
// The full name of what an open handle holds ("\\?\C:\..."); none with GetLastError.
std::optional<std::wstring> FinalPathOf(HANDLE handle);
// `name` in the folder an open handle holds, by the folder's full name; none with GetLastError.
std::optional<std::wstring> PathIn(HANDLE folder, const std::string& name);
// The full name of the file `path` leads to, links followed; none for one that leads nowhere.
std::optional<std::string> FullPathOf(const std::wstring& path);

// A moment of the file system (100 ns steps since 1601) and seconds since 1970 with nanoseconds.
void FromFileTime(const FILETIME& time, std::int64_t& seconds, std::int64_t& nanoseconds);
FILETIME ToFileTime(std::int64_t seconds, std::int64_t nanoseconds);
// The local time of a moment by the system's time zone rules, never by the C runtime's; false
// as a C broken-down time (its day of the week too); false, `parts` untouched, where the moment
// cannot be converted.
bool LocalSystemTime(std::int64_t seconds, std::tm& parts);
LocalTime LocalTimeOfMoment(std::int64_t seconds);

}  // namespace win32
