#pragma once
// What the POSIX implementation of the platform layer shares: the descriptor inside a handle.
#include "platform/FileFacts.h"

namespace posix {
inline int Descriptor(FileHandle handle) { return static_cast<int>(handle.Value()); }
inline FileHandle HandleOf(int fd) { return fd < 0 ? FileHandle() : FileHandle(fd); }
}  // namespace posix
