// The POSIX side of input files: one non-blocking open, the file's kind checked after links are
// followed and before it is opened, reads by pread, and streams read as their writer writes.
#include "platform/InputFile.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/System.h"

namespace {
// Waits until a non-blocking descriptor has something to read or its writer has gone.
void WaitReadable(int fd) {
  pollfd wanted{fd, POLLIN, 0};
  while (::poll(&wanted, 1, -1) < 0 && errno == EINTR) {
  }
}
}  // namespace

namespace sys {

FileHandle OpenInput(const std::string& path, bool streams) {
  int fd = -1;
  if (streams && path == kStandardInputPath) {
    // Standard input is shared with whoever started us: read it as it is, flags untouched.
    fd = ::dup(STDIN_FILENO);
    if (fd < 0) throw FileError(path, LastErrorText());
    return FileHandle(fd);
  }
  const std::optional<FileFacts> before = FactsOf(path);
  if (!before) throw FileError(path, LastErrorText());
  CheckInputKind(path, *before, streams);
  // Non-blocking, so that a FIFO whose writer is gone, or never came, cannot hang the open.
  fd = Ops().Open(files::PathOf(path), O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0) throw FileError(path, LastErrorText());
  return FileHandle(fd);
}

void Close(FileHandle fd) { Ops().Close(Descriptor(fd)); }

bool IsTerminal(FileHandle fd) { return ::isatty(Descriptor(fd)) == 1; }

std::size_t ReadAt(const std::string& path, FileHandle fd, std::uint8_t* out, std::size_t count, std::uint64_t offset) {
  for (;;) {
    const ssize_t got = Ops().ReadAt(Descriptor(fd), out, count, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw FileError(path, LastErrorText());
  }
}

std::size_t ReadStream(const std::string& path, FileHandle fd, std::uint8_t* out, std::size_t count) {
  for (;;) {
    const ssize_t got = Ops().Read(Descriptor(fd), out, count);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      WaitReadable(Descriptor(fd));
      continue;
    }
    throw FileError(path, LastErrorText());
  }
}

}  // namespace sys
