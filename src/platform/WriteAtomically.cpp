// The one way the programs write a file: a temporary file beside the target, written, synced and
// given the target's name in one step, then the folder synced. The target is resolved once; from
// then on everything is done through the handle of the folder that holds it, so that a name on
// the way swapped for a link cannot lead the write anywhere else.
#include <utility>

#include "platform/FileOps.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "platform/TemporaryFile.h"

namespace {
using namespace sys;

bool IsRegular(const FileFacts& facts) { return facts.kind == FileFacts::Kind::Regular; }

// Makes the new name durable. A file system that cannot sync a folder loses nothing by it; a
// failing disk may lose the rename, and the caller is told.
void SyncFolder(FileHandle folder, const std::string& shownAs) {
  if (!Ops().SyncFolder(folder) && LastFault() != FileFault::NotSupported) {
    throw NotDurableError(shownAs, "the image was written but may not survive a power failure: " + LastErrorText());
  }
}

// Replaces `name` in the open folder `folder` by `bytes`; `shownAs` names it in errors. The name
// is never followed: only a regular file, or nothing yet, may be replaced.
void WriteIn(FileHandle folder, const std::string& name, const std::string& shownAs, std::span<const std::uint8_t> bytes,
             const WriteOptions& options) {
  // A name the system keeps for a device (NUL, CON on Windows) names the device in every
  // folder: refused as a device is on Linux, before anything there is looked at or made.
  if (IsDeviceName(name)) NotRegular(shownAs);
  FileFacts old;
  bool replacing = false;
  if (Ops().FactsIn(folder, name, &old)) {
    if (options.replaces && (!IsRegular(old) || old.identity != *options.replaces)) {
      throw ReplacedError(shownAs);
    }
    if (old.kind == FileFacts::Kind::Folder) IsAFolder(shownAs);
    if (!IsRegular(old)) NotRegular(shownAs);
    // A file the user may not write stays as it is, although the folder would let us replace it.
    if (!Ops().MayWrite(folder, name)) throw FileError(shownAs, LastErrorText());
    replacing = true;
  } else if (LastFault() != FileFault::NotFound) {
    throw FileError(shownAs, LastErrorText());
  } else if (options.replaces) {
    throw ReplacedError(shownAs);   // the file that was checked is gone from its name
  }

  const std::string stem = TemporaryStem(name);
  RemoveStaleTemporaries(folder, stem);
  TemporaryFile temporary(shownAs, folder, stem);
  temporary.Lock();
  temporary.WriteAll(bytes);
  if (replacing) {
    temporary.CopyAccess(name, old);
  } else {
    temporary.SetNewFileAccess();
  }
  if (options.modified) temporary.SetModified(*options.modified);
  temporary.Finish();
  temporary.ReplaceName(name, options.replaces);
  SyncFolder(folder, shownAs);
}

// The folder and name a write of `path` replaces: a link at `path` is resolved here, once.
std::pair<std::string, std::string> TargetOf(const std::string& path, const std::string& shownAs,
                                             const WriteOptions& options) {
  std::string target = path;
  FileFacts link;
  if (Ops().FactsOf(files::PathOf(path), false, &link)) {
    if (link.kind == FileFacts::Kind::Folder) IsAFolder(shownAs);
    if (link.kind == FileFacts::Kind::Link) {
      if (options.replaces) throw ReplacedError(shownAs);   // the caller checked a file, not a link
      if (!options.followLink) NotRegular(shownAs);
      // A link that leads nowhere is refused rather than replaced by a file of its name.
      const std::optional<std::string> resolved = ResolveLink(path);
      if (!resolved) NotRegular(shownAs);
      target = *resolved;
    }
  } else if (LastFault() != FileFault::NotFound) {
    throw FileError(shownAs, LastErrorText());
  }
  auto [folder, name] = FolderAndName(target);
  if (name.empty() || name == "." || name == "..") IsAFolder(shownAs);
  // What is left of the name after its folder must name a file of that folder: on Windows a
  // ":" in it names a stream of a file, which a temporary beside it cannot replace.
  CheckFileName(shownAs, name, NameSeparators());
  // "\\.\NUL" names the device as NUL does, through a folder that cannot be opened.
  if (IsDeviceName(name)) NotRegular(shownAs);
  return {std::move(folder), std::move(name)};
}
}  // namespace

namespace files {

void WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes, const WriteOptions& options) {
  const std::string& shownAs = options.shownAs.empty() ? path : options.shownAs;
  const auto [folderPath, name] = TargetOf(path, shownAs, options);
  const FileHandle folder = Ops().OpenFolder(PathOf(folderPath), true);
  // A folder that cannot be opened cannot take a temporary: nothing at all was written.
  if (!folder.IsOpen()) throw NotCreatedError(shownAs, LastErrorText());
  struct Closer {
    FileHandle folder;
    ~Closer() { Ops().Close(folder); }
  } closer{folder};
  WriteIn(folder, name, shownAs, bytes, options);
}

void WriteAtomically(const Folder& folder, const std::string& name, std::span<const std::uint8_t> bytes,
                     const WriteOptions& options) {
  const std::string shownAs = folder.PathOf(name);
  sys::CheckFileName(shownAs, name, sys::NameSeparators());
  WriteIn(folder.Handle(), name, shownAs, bytes, options);
}

}  // namespace files
