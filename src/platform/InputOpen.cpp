// The opens and reads of InputFile over the file operations of any system: standard input as a
// handle of its own, a file's kind checked before it is opened, and reads that say why they
// failed.
#include "platform/FileOps.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"
#include "platform/System.h"

namespace sys {

FileHandle OpenInput(const std::string& path, bool streams) {
  if (streams && path == kStandardInputPath) {
    // Standard input is shared with whoever started us: read it as it is.
    const FileHandle input = Ops().OpenStandardInput();
    if (!input.IsOpen()) throw FileError(path, LastErrorText());
    return input;
  }
  const std::optional<FileFacts> before = FactsOf(path);
  if (!before) throw FileError(path, LastErrorText());
  CheckInputKind(path, *before, streams);
  // Without blocking, so that a FIFO whose writer is gone, or never came, cannot hang the open.
  const FileHandle file = Ops().OpenForReading(files::PathOf(path));
  if (!file.IsOpen()) throw FileError(path, LastErrorText());
  return file;
}

void Close(FileHandle fd) { Ops().Close(fd); }

std::size_t ReadAt(const std::string& path, FileHandle fd, std::uint8_t* out, std::size_t count, std::uint64_t offset) {
  std::size_t got = 0;
  if (!Ops().ReadAt(fd, out, count, offset, &got)) throw FileError(path, LastErrorText());
  return got;
}

std::size_t ReadStream(const std::string& path, FileHandle fd, std::uint8_t* out, std::size_t count) {
  std::size_t got = 0;
  if (!Ops().Read(fd, out, count, &got)) throw FileError(path, LastErrorText());
  return got;
}

}  // namespace sys
