// The one way the programs write a file, on Windows: a temporary file beside the target,
// written and flushed to the disk, then given the target's name in one step.
//
// The new name is given through the temporary's own handle with POSIX semantics where the file
// system has them (NTFS on Windows 10 1607 and later): the target is replaced even while other
// handles (ours, another program's reader that shares deletion) are open on it, and those keep
// reading the old file, as on Linux. Where the file system refuses that, this process closes its
// own handles on the target (the lock of an in-place save among them) and replaces it with
// MoveFileExW, trying again for a moment while another program has it open; if that program
// keeps it, the save fails and the old file stays whole. A replace written through to the disk
// needs no folder sync: Windows has none.
//
// A folder is held by a handle that shares reading and writing but not deletion: while it is
// open, neither it nor a folder above it can be renamed or removed, so its path keeps naming the
// folder that was opened and checked, and every name in it is reached through that path.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "platform/win32/Win32.h"
#include "platform/win32/WinLocks.h"

namespace {
using namespace sys;
// How long a replace waits for another program to close the target.
constexpr std::chrono::milliseconds kReplaceWait{3000};
// The rename class with flags (Windows 10 1607 and later), by its documented number: the
// headers name it only for a newer Windows than this build asks for.
constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

[[noreturn]] void Fail(const std::string& path, DWORD error) { throw FileError(path, win32::ErrorText(error)); }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : ".";
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (slash == std::string::npos && name.size() >= 2 && name[1] == ':') name = name.substr(2);
  return name;
}

FileIdentity IdentityFrom(const win32::Facts& facts) { return {facts.volume, facts.index}; }

// What `path` is, links not followed; `facts` holds its facts unless it is missing.
NameStatus LookAt(const std::string& path, const std::string& shownAs, win32::Facts& facts) {
  if (!win32::FactsOf(path, facts, true)) {
    const DWORD error = ::GetLastError();
    if (win32::IsNotFound(error)) return {};
    Fail(shownAs, error);
  }
  NameStatus status;
  status.identity = IdentityFrom(facts);
  if ((facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    status.kind = NameStatus::Kind::Link;
  } else if (facts.kind == win32::Facts::Kind::Folder) {
    status.kind = NameStatus::Kind::Folder;
  } else if (facts.kind == win32::Facts::Kind::Regular) {
    status.kind = NameStatus::Kind::Regular;
  } else {
    status.kind = NameStatus::Kind::Other;
  }
  return status;
}

// The full name of what an open handle holds; empty when the system cannot tell.
std::string FinalPathOf(HANDLE handle) {
  std::vector<wchar_t> name(32768);
  const DWORD length = ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= name.size()) return {};
  return win32::Utf8(name.data(), length);
}

// Where a link at `path` leads, by its full name; empty for a link that leads nowhere.
std::string LinkTarget(const std::string& path) {
  const HANDLE handle = win32::OpenForFacts(path);
  if (handle == INVALID_HANDLE_VALUE) return {};
  const std::string target = FinalPathOf(handle);
  ::CloseHandle(handle);
  return target;
}

// Removes what killed saves of this target left behind: its temporaries made more than a minute
// ago. One that a running save has open cannot be deleted, since no save shares its temporary
// for deletion, and is left. The age is the creation time: a save may give its new file an old
// modification time.
void RemoveStaleTemporaries(const std::string& folder, const std::string& stem) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(win32::Wide(folder + "\\" + stem + ".*" + kTemporarySuffix).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> stale;
  std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  do {
    const std::string name = win32::Utf8(found.cFileName, wcslen(found.cFileName));
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
    if (!IsTemporaryOf(name, stem)) continue;
    std::int64_t created = 0, nanoseconds = 0;
    win32::FromFileTime(found.ftCreationTime, created, nanoseconds);
    if (now - created >= kStaleAfterSeconds) stale.push_back(folder + "\\" + name);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  for (const std::string& path : stale) ::DeleteFileW(win32::Wide(path).c_str());
}

// Closes the handle on every path out, and deletes the temporary unless it took the target's name.
class TemporaryFile {
 public:
  TemporaryFile(std::string target, std::string path, HANDLE handle)
      : m_target(std::move(target)), m_path(std::move(path)), m_handle(handle) {
    win32::RemoveTemporaryOnSignal(m_path, true);
  }
  ~TemporaryFile() {
    win32::RemoveTemporaryOnSignal(m_path, false);
    if (m_handle != INVALID_HANDLE_VALUE && !m_renamed) {
      // Deleted on close, through the handle that holds it: nobody else can have opened it.
      FILE_DISPOSITION_INFO disposition{TRUE};
      ::SetFileInformationByHandle(m_handle, FileDispositionInfo, &disposition, sizeof disposition);
    }
    if (m_handle != INVALID_HANDLE_VALUE) ::CloseHandle(m_handle);
    if (!m_renamed) ::DeleteFileW(win32::Wide(m_path).c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void WriteAll(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
      DWORD written = 0;
      if (!::WriteFile(m_handle, bytes.data() + done, want, &written, nullptr)) Fail(m_target, ::GetLastError());
      done += written;
    }
  }
  // The old file's attributes (hidden, system, archive) go over to the new one.
  void SetAttributes(DWORD attributes) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(m_handle, FileBasicInfo, &basic, sizeof basic)) Fail(m_target, ::GetLastError());
  }
  // After the last write, which would stamp the file anew; before the flush.
  void SetModified(const FileTime& modified) {
    const FILETIME time = win32::ToFileTime(modified.seconds, modified.nanoseconds);
    if (!::SetFileTime(m_handle, nullptr, nullptr, &time)) Fail(m_target, ::GetLastError());
  }
  void Flush() {
    if (!::FlushFileBuffers(m_handle)) Fail(m_target, ::GetLastError());
  }
  // Gives the temporary the target's name. `replacing`: the target exists, with this identity.
  // With `replaces`, the name must still lead to that file (links not followed).
  void RenameOver(const std::string& target, bool replacing, const win32::Facts& old,
                  const std::optional<FileIdentity>& replaces) {
    if (replaces) {
      win32::Facts now;
      const NameStatus status = LookAt(target, m_target, now);
      if (status.kind != NameStatus::Kind::Regular || status.identity != *replaces) throw ReplacedError(m_target);
    }
    if (RenameByHandle(target)) {
      m_renamed = true;
      return;
    }
    // No POSIX semantics here: our own handles on the target would stand in the way.
    if (replacing) win32::ReleaseLocksOn(old.volume, old.index);
    const HANDLE handle = std::exchange(m_handle, INVALID_HANDLE_VALUE);
    if (!::CloseHandle(handle)) Fail(m_target, ::GetLastError());
    const std::wstring from = win32::Wide(m_path), to = win32::Wide(target);
    const auto deadline = std::chrono::steady_clock::now() + kReplaceWait;
    std::chrono::milliseconds pause{5};
    for (;;) {
      // The file checked must still be the one the name leads to, at each try.
      if (replaces) {
        win32::Facts now;
        const NameStatus status = LookAt(target, m_target, now);
        if (status.kind != NameStatus::Kind::Regular || status.identity != *replaces) throw ReplacedError(m_target);
      }
      if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        m_renamed = true;
        return;
      }
      const DWORD error = ::GetLastError();
      const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
      if (!held || std::chrono::steady_clock::now() >= deadline) {
        if (held) throw FileError(m_target, m_target + " is open in another program and cannot be replaced");
        Fail(m_target, error);
      }
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
  }

 private:
  // The rename with POSIX semantics, through the temporary's own handle; false where the file
  // system does not offer it.
  bool RenameByHandle(const std::string& target) {
    // The layout of FILE_RENAME_INFO: the flags, the root folder's handle, the name's length in
    // bytes and the name.
    const std::wstring name = win32::Wide(target);
    const std::size_t offset = offsetof(FILE_RENAME_INFO, FileName);
    std::vector<unsigned char> buffer(offset + (name.size() + 1) * sizeof(wchar_t), 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    const DWORD flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    std::memcpy(buffer.data(), &flags, sizeof flags);
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(buffer.data() + offset, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    if (::SetFileInformationByHandle(m_handle, kRenameInfoEx, info, static_cast<DWORD>(buffer.size()))) return true;
    const DWORD error = ::GetLastError();
    // Not offered (an older Windows, FAT, a network share, Wine): the other way. Anything else
    // is a failure of its own.
    if (error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
        error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
      return false;
    }
    Fail(m_target, error);
  }

  std::string m_target;
  std::string m_path;
  HANDLE m_handle;
  bool m_renamed = false;
};

// Replaces `name` in the folder `folder` (held open by the caller) by `bytes`; `shownAs` names it
// in errors. The name is never followed: only a regular file, or nothing yet, may be replaced.
void WriteIn(const std::string& folder, const std::string& name, const std::string& shownAs,
             std::span<const std::uint8_t> bytes, const WriteOptions& options) {
  const std::string target = folder + "\\" + name;
  win32::Facts old;
  const NameStatus status = LookAt(target, shownAs, old);
  const bool replacing = status.kind != NameStatus::Kind::Missing;
  if (options.replaces && (status.kind != NameStatus::Kind::Regular || status.identity != *options.replaces)) {
    throw ReplacedError(shownAs);
  }
  if (status.kind == NameStatus::Kind::Folder) IsAFolder(shownAs);
  if (replacing && status.kind != NameStatus::Kind::Regular) NotRegular(shownAs);
  // A read-only file stays as it is, although the folder would let us replace it.
  if (replacing && (old.attributes & FILE_ATTRIBUTE_READONLY) != 0) Fail(shownAs, ERROR_ACCESS_DENIED);

  const std::string stem = TemporaryStem(name);
  RemoveStaleTemporaries(folder, stem);
  // Shared for reading only: no other save takes it for a stale temporary and deletes it.
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::string temporaryPath;
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < kMostNameTries && handle == INVALID_HANDLE_VALUE && error == ERROR_FILE_EXISTS; ++attempt) {
    temporaryPath = folder + "\\" + stem + "." + RandomPart() + kTemporarySuffix;
    handle = ::CreateFileW(win32::Wide(temporaryPath).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) error = ::GetLastError();
  }
  if (handle == INVALID_HANDLE_VALUE) throw NotCreatedError(shownAs, win32::ErrorText(error));
  TemporaryFile temporary(shownAs, temporaryPath, handle);
  temporary.WriteAll(bytes);
  if (replacing) temporary.SetAttributes(old.attributes);
  if (options.modified) temporary.SetModified(*options.modified);
  temporary.Flush();
  temporary.RenameOver(target, replacing, old, options.replaces);
}

// The folder and name a write of `path` replaces: a link at `path` is resolved here, once.
std::pair<std::string, std::string> TargetOf(const std::string& path, const std::string& shownAs,
                                             const WriteOptions& options) {
  std::string target = path;
  win32::Facts facts;
  const NameStatus status = LookAt(path, shownAs, facts);
  if (status.kind == NameStatus::Kind::Folder) IsAFolder(shownAs);
  if (status.kind == NameStatus::Kind::Link) {
    if (options.replaces) throw ReplacedError(shownAs);   // the caller checked a file, not a link
    if (!options.followLink) NotRegular(shownAs);
    target = LinkTarget(path);
    if (target.empty()) NotRegular(shownAs);   // a link that leads nowhere
  }
  const std::string name = NameOf(target);
  if (name.empty() || name == "." || name == "..") IsAFolder(shownAs);
  return {FolderOf(target), name};
}

// Opens a folder so that it stays where it is while it is open. INVALID_HANDLE_VALUE with
// GetLastError on failure, also for a folder that is a link when links are not followed.
HANDLE OpenFolder(const std::string& path, bool followLink, bool& isLink) {
  isLink = false;
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  const HANDLE handle = ::CreateFileW(win32::Wide(path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  win32::Facts facts;
  if (!win32::FactsOf(handle, facts) || facts.kind != win32::Facts::Kind::Folder ||
      (!followLink && (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)) {
    isLink = (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    ::CloseHandle(handle);
    ::SetLastError(ERROR_DIRECTORY);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}
}  // namespace

namespace sys {
std::string RandomPart() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string part;
  for (std::size_t i = 0; i < kRandomLength; ++i) part += kLetters[random() % (sizeof kLetters - 1)];
  return part;
}
}  // namespace sys

namespace files {

Folder::Folder(const std::string& path, bool followLink) : m_path(path) {
  std::string opened = path;
  while (!followLink && opened.size() > 1 && (opened.back() == '/' || opened.back() == '\\')) opened.pop_back();
  bool isLink = false;
  const HANDLE handle = OpenFolder(opened, followLink, isLink);
  if (handle != INVALID_HANDLE_VALUE) {
    m_fd = win32::ToFileHandle(handle);
    return;
  }
  if (isLink) throw FileError(path, path + " is a symbolic link");
  throw FileError(path, win32::LastErrorText());
}

Folder::~Folder() {
  if (m_fd.IsOpen()) ::CloseHandle(win32::ToHandle(m_fd));
}

Folder::Folder(Folder&& other) noexcept : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, FileHandle())) {}

std::string Folder::PathOf(const std::string& name) const { return JoinPath(m_path, name); }

NameStatus Folder::Look(const std::string& name) const {
  win32::Facts facts;
  return LookAt(FinalPathOf(win32::ToHandle(m_fd)) + "\\" + name, PathOf(name), facts);
}

std::string ResolvedPath(const std::string& path) {
  win32::Facts facts;
  try {
    if (LookAt(path, path, facts).kind != NameStatus::Kind::Link) return path;
  } catch (const FileError&) {
    return path;
  }
  const std::string target = LinkTarget(path);
  return target.empty() ? path : target;
}

void WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes, const WriteOptions& options) {
  const std::string& shownAs = options.shownAs.empty() ? path : options.shownAs;
  const auto [folderPath, name] = TargetOf(path, shownAs, options);
  bool isLink = false;
  const HANDLE folder = OpenFolder(folderPath, true, isLink);
  // A folder that cannot be opened cannot take a temporary: nothing at all was written.
  if (folder == INVALID_HANDLE_VALUE) throw NotCreatedError(shownAs, win32::LastErrorText());
  struct Closer {
    HANDLE handle;
    ~Closer() { ::CloseHandle(handle); }
  } closer{folder};
  const std::string held = FinalPathOf(folder);
  WriteIn(held.empty() ? folderPath : held, name, shownAs, bytes, options);
}

void WriteAtomically(const Folder& folder, const std::string& name, std::span<const std::uint8_t> bytes,
                     const WriteOptions& options) {
  const std::string shownAs = folder.PathOf(name);
  CheckFileName(shownAs, name, "/\\:");
  const std::string held = FinalPathOf(win32::ToHandle(folder.Handle()));
  WriteIn(held.empty() ? folder.Path() : held, name, shownAs, bytes, options);
}

}  // namespace files
