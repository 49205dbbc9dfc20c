// The errors of Linux: errno, its text and its kind.
#include <cerrno>
#include <cstring>

#include "platform/System.h"

namespace sys {

std::string LastErrorText() { return std::strerror(errno); }

bool LastErrorIsNotFound() { return errno == ENOENT || errno == ENOTDIR; }

FileFault LastFault() {
  switch (errno) {
    case 0: return FileFault::None;
    case ENOENT: return FileFault::NotFound;
    case EEXIST: return FileFault::Exists;
    case EWOULDBLOCK: return FileFault::Busy;   // EAGAIN too
    case EACCES:
    case EPERM: return FileFault::AccessDenied;
    case EINVAL:
    case ENOTSUP:   // EOPNOTSUPP too
    case EROFS: return FileFault::NotSupported;
    default: return FileFault::Other;
  }
}

void SetInjectedFault(InjectedFault fault) { errno = fault == InjectedFault::DiskFull ? ENOSPC : EIO; }

}  // namespace sys
