// A folder held open, through whose handle the names in it are looked at and written.
#include <utility>

#include "platform/FileOps.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/System.h"

namespace {
NameStatus::Kind KindOf(FileFacts::Kind kind) {
  switch (kind) {
    case FileFacts::Kind::Regular: return NameStatus::Kind::Regular;
    case FileFacts::Kind::Folder: return NameStatus::Kind::Folder;
    case FileFacts::Kind::Link: return NameStatus::Kind::Link;
    default: return NameStatus::Kind::Other;
  }
}
}  // namespace

namespace files {

Folder::Folder(const std::string& path, bool followLink) : m_path(path) {
  // A name with a separator at its end is a link's folder however it is opened: it goes.
  const std::string opened = followLink ? path : sys::WithoutTrailingSeparators(path);
  m_fd = Ops().OpenFolder(files::PathOf(opened), followLink);
  if (m_fd.IsOpen()) return;
  const std::string reason = sys::LastErrorText();
  FileFacts facts;
  if (!followLink && Ops().FactsOf(files::PathOf(opened), false, &facts) && facts.kind == FileFacts::Kind::Link) {
    throw FileError(path, path + " is a symbolic link");
  }
  throw FileError(path, reason);
}

Folder::~Folder() {
  if (m_fd.IsOpen()) Ops().Close(m_fd);
}

Folder::Folder(Folder&& other) noexcept : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, FileHandle())) {}

std::string Folder::PathOf(const std::string& name) const { return JoinPath(m_path, name); }

NameStatus Folder::Look(const std::string& name) const {
  FileFacts facts;
  if (!Ops().FactsIn(m_fd, name, &facts)) {
    if (sys::LastFault() == FileFault::NotFound) return {};
    throw FileError(PathOf(name), sys::LastErrorText());
  }
  return {KindOf(facts.kind), facts.identity};
}

}  // namespace files
