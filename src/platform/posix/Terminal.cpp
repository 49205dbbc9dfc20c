// Whether a descriptor is a terminal, by isatty.
#include <unistd.h>

#include "platform/System.h"
#include "platform/posix/Posix.h"

namespace sys {
bool IsTerminal(FileHandle fd) { return ::isatty(posix::Descriptor(fd)) == 1; }
}  // namespace sys
