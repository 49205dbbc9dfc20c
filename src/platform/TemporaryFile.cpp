// The temporary of the atomic write: made, locked, written, given its access and time, synced,
// closed and renamed over the target through the folder's handle, whatever the system.
#include "platform/TemporaryFile.h"

#include <ctime>
#include <utility>
#include <vector>

#include "platform/FileOps.h"
#include "platform/Files.h"
#include "platform/Signals.h"
#include "platform/System.h"

namespace sys {

TemporaryFile::TemporaryFile(std::string shownAs, FileHandle folder, const std::string& stem)
    : m_shownAs(std::move(shownAs)), m_folder(folder) {
  for (int tries = 1;; ++tries) {
    m_name = stem + "." + RandomPart() + kTemporarySuffix;
    {
      const files::SignalsHeld held;
      m_file = Ops().CreateIn(folder, m_name);
      if (m_file.IsOpen()) {
        m_ticket = files::RemoveOnSignal(folder, m_name.c_str());
        return;
      }
    }
    if (LastFault() != FileFault::Exists || tries >= kMostNameTries) throw NotCreatedError(m_shownAs, LastErrorText());
  }
}

TemporaryFile::~TemporaryFile() {
  if (m_file.IsOpen()) Ops().Close(m_file);
  if (!m_replaced) Ops().Remove(m_folder, m_name);
  files::Forget(m_ticket);
}

void TemporaryFile::Fail() const { throw FileError(m_shownAs, LastErrorText()); }

void TemporaryFile::Lock() {
  if (!Ops().TryLock(m_file, LockMode::Exclusive)) Fail();
}

void TemporaryFile::WriteAll(std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t written = 0;
    if (!Ops().Write(m_file, bytes.data() + done, bytes.size() - done, &written)) Fail();
    done += written;
  }
}

void TemporaryFile::CopyAccess(const std::string& oldName, const FileFacts& old) {
  if (!Ops().CopyAccess(m_file, m_folder, oldName, old)) Fail();
}

void TemporaryFile::SetNewFileAccess() {
  if (!Ops().SetNewFileAccess(m_file)) Fail();
}

void TemporaryFile::SetModified(const FileTime& modified) {
  if (!Ops().SetModified(m_file, modified)) Fail();
}

void TemporaryFile::Finish() {
  if (!Ops().Sync(m_file)) Fail();
  if (!Ops().Close(std::exchange(m_file, FileHandle()))) Fail();
}

void TemporaryFile::ReplaceName(const std::string& name, const std::optional<FileIdentity>& replaces) {
  if (replaces) {
    FileFacts now;
    if (!Ops().FactsIn(m_folder, name, &now)) {
      if (LastFault() != FileFault::NotFound) Fail();
      throw ReplacedError(m_shownAs);
    }
    if (now.kind != FileFacts::Kind::Regular || now.identity != *replaces) throw ReplacedError(m_shownAs);
  }
  const files::SignalsHeld held;
  if (!Ops().Replace(m_folder, m_name, name)) {
    const FileFault fault = LastFault();
    const std::string reason = LastErrorText();
    // Where a replace waits for another program to let the target go (Windows), that program
    // may have put another file there meanwhile.
    FileFacts now;
    if (replaces && Ops().FactsIn(m_folder, name, &now) && now.identity != *replaces) throw ReplacedError(m_shownAs);
    if (fault == FileFault::Busy) {
      throw FileError(m_shownAs, m_shownAs + " is open in another program and cannot be replaced");
    }
    throw FileError(m_shownAs, reason);
  }
  m_replaced = true;
  files::Forget(std::exchange(m_ticket, -1));
}

void RemoveStaleTemporaries(FileHandle folder, const std::string& stem) {
  std::vector<std::string> names;
  if (!Ops().FolderNames(folder, &names)) return;
  const std::time_t now = std::time(nullptr);
  for (const std::string& name : names) {
    if (!IsTemporaryOf(name, stem)) continue;
    FileFacts facts;
    if (!Ops().FactsIn(folder, name, &facts) || facts.kind != FileFacts::Kind::Regular) continue;
    // A save may give its new file an old modification time: where the system keeps the time a
    // file was made, that is its age.
    const FileTime made = facts.created.value_or(facts.modified);
    if (now - made.seconds < kStaleAfterSeconds) continue;
    const FileHandle file = Ops().OpenInForReading(folder, name);
    if (!file.IsOpen()) continue;
    if (Ops().TryLock(file, LockMode::Exclusive)) Ops().Remove(folder, name);
    Ops().Close(file);
  }
}

}  // namespace sys
