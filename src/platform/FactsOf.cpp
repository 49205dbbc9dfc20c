// The facts of a file by its handle or its path, through the file operations in use.
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/System.h"

namespace sys {

std::optional<FileFacts> FactsOf(FileHandle fd) {
  FileFacts facts;
  if (!Ops().FactsOf(fd, &facts)) return std::nullopt;
  return facts;
}

std::optional<FileFacts> FactsOf(const std::string& path) {
  FileFacts facts;
  if (!Ops().FactsOf(files::PathOf(path), true, &facts)) return std::nullopt;
  return facts;
}

}  // namespace sys
