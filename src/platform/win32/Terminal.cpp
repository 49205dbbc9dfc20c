// Whether a handle is a console, by its mode.
#include "platform/System.h"
#include "platform/win32/Win32.h"

namespace sys {
bool IsTerminal(FileHandle fd) {
  DWORD mode = 0;
  return ::GetConsoleMode(win32::ToHandle(fd), &mode) != 0;
}
}  // namespace sys
