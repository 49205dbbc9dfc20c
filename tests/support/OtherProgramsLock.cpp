// The lock another program holds, by the system's own calls.
#include "support/OtherProgramsLock.h"

#ifdef _WIN32
#include "platform/win32/Win32.h"
#include "platform/win32/WinLocks.h"

OtherProgramsLock::OtherProgramsLock(const std::string& path, Mode mode) {
  const HANDLE handle = ::CreateFileW(win32::Wide(path).c_str(), GENERIC_READ, win32::kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be opened leaves the handle at -1, and the caller learns of it only through
  // Held().
  if (handle == INVALID_HANDLE_VALUE) return;
  m_handle = reinterpret_cast<long long>(handle);
  OVERLAPPED place{};
  // OVERLAPPED takes the 64-bit offset as two 32-bit halves: 0x100000005 would become Offset 5 and
  // OffsetHigh 1.
  place.Offset = static_cast<DWORD>(win32::kLockOffset & 0xFFFFFFFFu);
  place.OffsetHigh = static_cast<DWORD>(win32::kLockOffset >> 32);
  // A conflicting lock makes the call fail at once instead of blocking the test; without the
  // exclusive flag the request is for a shared lock.
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (mode == Mode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  m_held = ::LockFileEx(handle, flags, 0, 1, 0, &place) != 0;
}

void OtherProgramsLock::Release() {
  if (m_handle != -1) ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
  m_handle = -1;
  m_held = false;
}
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

OtherProgramsLock::OtherProgramsLock(const std::string& path, Mode mode) {
  // Close-on-exec keeps a program started by the test from inheriting the descriptor, which would
  // keep the lock alive after Release().
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  m_handle = fd;
  m_held = ::flock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

void OtherProgramsLock::Release() {
  if (m_handle >= 0) ::close(static_cast<int>(m_handle));
  // Back to -1, so that the destructor's call after an explicit Release() closes nothing twice.
  m_handle = -1;
  m_held = false;
}
#endif
