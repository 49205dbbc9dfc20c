// The Windows side of input files: one open that shares everything, reads at an offset through
// the handle, and pipes read until their writer has gone.
#include "platform/InputFile.h"

#include <algorithm>

#include "platform/System.h"
#include "platform/win32/Win32.h"

namespace {
// The most one ReadFile is asked for: its count is 32 bits.
constexpr std::size_t kLargestRead = std::size_t{1} << 30;
}  // namespace

namespace sys {

FileHandle OpenInput(const std::string& path, bool streams) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (streams && path == kStandardInputPath) {
    // Standard input is shared with whoever started us: a handle of our own on it.
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE ||
        !::DuplicateHandle(::GetCurrentProcess(), input, ::GetCurrentProcess(), &handle, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
      throw FileError(path, win32::LastErrorText());
    }
    return win32::ToFileHandle(handle);
  }
  // Devices (CON, NUL, COM1) are refused by their kind before a byte is read; folders open
  // with backup semantics so that they are named as folders.
  handle = ::CreateFileW(win32::Wide(path).c_str(), GENERIC_READ, win32::kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw FileError(path, win32::LastErrorText());
  return win32::ToFileHandle(handle);
}

void Close(FileHandle fd) { ::CloseHandle(win32::ToHandle(fd)); }

bool IsTerminal(FileHandle fd) {
  DWORD mode = 0;
  return ::GetConsoleMode(win32::ToHandle(fd), &mode) != 0;
}

std::size_t ReadAt(const std::string& path, FileHandle fd, std::uint8_t* out, std::size_t count, std::uint64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  if (!::ReadFile(win32::ToHandle(fd), out, static_cast<DWORD>(std::min(count, kLargestRead)), &got, &where)) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_HANDLE_EOF) throw FileError(path, win32::ErrorText(error));
  }
  return got;
}

std::size_t ReadStream(const std::string& path, FileHandle fd, std::uint8_t* out, std::size_t count) {
  DWORD got = 0;
  if (::ReadFile(win32::ToHandle(fd), out, static_cast<DWORD>(std::min(count, kLargestRead)), &got, nullptr)) return got;
  // A pipe whose writer is gone ends with an error that is its end of file.
  const DWORD error = ::GetLastError();
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF || error == ERROR_NO_DATA) return 0;
  throw FileError(path, win32::ErrorText(error));
}

}  // namespace sys
