// The file operations of Windows behind FileOps, in UTF-16 throughout.
//
// A folder is held by a handle that shares reading and writing but not deletion: while it is
// open, neither it nor a folder above it can be renamed or removed, so the full name the system
// gives for the handle (GetFinalPathNameByHandleW) keeps naming the folder that was opened and
// checked, and every name in it is reached through that full name. A name in a folder is opened
// with FILE_FLAG_OPEN_REPARSE_POINT wherever a link there must not be followed.
//
// Every other open shares reading, writing and deletion with everyone, so that no handle of ours
// stands in the way of another program, nor of our own replace of the file; only a new file
// shares nothing but deletion until it is closed (see CreateIn).
#include "platform/FileOps.h"

#include <aclapi.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/System.h"
#include "platform/win32/Win32.h"
#include "platform/win32/WinLocks.h"

namespace {
// The most one ReadFile or WriteFile is asked for: its count is 32 bits.
constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;
// How long a replace that has to close the target waits for another program to let it go.
constexpr std::chrono::milliseconds kReplaceWait{3000};
constexpr std::chrono::milliseconds kFirstReplacePause{5}, kLongestReplacePause{100};
// The rename class with flags (Windows 10 1607 and later), by its documented number: the
// headers name it only for a newer Windows than this build asks for.
constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
// The attributes a replacing file takes over from the old one. Read-only stays behind: a
// read-only file is not replaced at all (MayWrite).
constexpr DWORD kCopiedAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

HANDLE HandleOf(FileHandle file) { return win32::ToHandle(file); }

// Closes the handle at the end of the scope, GetLastError kept as it was.
class Closer {
 public:
  explicit Closer(HANDLE handle) : m_handle(handle) {}
  ~Closer() {
    if (m_handle == INVALID_HANDLE_VALUE) return;
    const DWORD error = ::GetLastError();
    ::CloseHandle(m_handle);
    ::SetLastError(error);
  }
  Closer(const Closer&) = delete;
  Closer& operator=(const Closer&) = delete;

 private:
  HANDLE m_handle;
};

// `name` in the open `folder`, by the folder's full name; false with GetLastError.
bool InFolder(FileHandle folder, const std::string& name, std::wstring* path) {
  std::optional<std::wstring> full = win32::PathIn(HandleOf(folder), name);
  if (!full) return false;
  *path = std::move(*full);
  return true;
}

HANDLE OpenExisting(const std::wstring& path, DWORD access, DWORD flags) {
  return ::CreateFileW(path.c_str(), access, win32::kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

OVERLAPPED LockPlace() {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(win32::kLockOffset & 0xFFFFFFFFu);
  place.OffsetHigh = static_cast<DWORD>(win32::kLockOffset >> 32);
  return place;
}

// The explicit entries of an access list, those not inherited from the folder, in their order.
// An inherited entry is given again by the folder when the list is set unprotected.
bool ExplicitEntries(PACL list, std::vector<unsigned char>* explicitList) {
  ACL_SIZE_INFORMATION size{};
  if (!::GetAclInformation(list, &size, sizeof size, AclSizeInformation)) return false;
  explicitList->assign(std::max<DWORD>(size.AclBytesInUse, sizeof(ACL)), 0);
  auto* result = reinterpret_cast<PACL>(explicitList->data());
  if (!::InitializeAcl(result, static_cast<DWORD>(explicitList->size()), list->AclRevision)) return false;
  for (DWORD i = 0; i < size.AceCount; ++i) {
    void* entry = nullptr;
    if (!::GetAce(list, i, &entry)) return false;
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    if ((header->AceFlags & INHERITED_ACE) != 0) continue;
    if (!::AddAce(result, list->AclRevision, MAXDWORD, entry, header->AceSize)) return false;
  }
  return true;
}

// Gives `file` the access list of `source`: its own entries, and either the folder's inherited
// ones or, for a list protected from inheritance, the list as it is.
bool CopyAccessList(HANDLE source, HANDLE file) {
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD error = ::GetSecurityInfo(source, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr,
                                  &descriptor);
  // A file system without access lists (FAT) has none to copy.
  if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return true;
  if (error != ERROR_SUCCESS) {
    ::SetLastError(error);
    return false;
  }
  struct Freer {
    PSECURITY_DESCRIPTOR descriptor;
    ~Freer() { ::LocalFree(descriptor); }
  } freer{descriptor};
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  if (!::GetSecurityDescriptorControl(descriptor, &control, &revision)) return false;
  const bool isProtected = (control & SE_DACL_PROTECTED) != 0;
  std::vector<unsigned char> own;
  PACL given = list;   // a null list (everyone may do anything) is given as it is
  if (list != nullptr && !isProtected) {
    if (!ExplicitEntries(list, &own)) return false;
    given = reinterpret_cast<PACL>(own.data());
  }
  const SECURITY_INFORMATION which =
      DACL_SECURITY_INFORMATION | (isProtected ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
  error = ::SetSecurityInfo(file, SE_FILE_OBJECT, which, nullptr, nullptr, given, nullptr);
  if (error == ERROR_SUCCESS || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return true;
  ::SetLastError(error);
  return false;
}

// Gives the file `source` the name `target` through its own handle with POSIX semantics: the
// target is replaced even while handles are open on it, which keep the old file. 1: done; 0:
// the file system does not offer it (an older Windows, FAT, a network share, Wine); -1: failed,
// with GetLastError.
int RenameByHandle(const std::wstring& source, const std::wstring& target) {
  const HANDLE handle = OpenExisting(source, DELETE | SYNCHRONIZE, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  const Closer closer(handle);
  // The layout of FILE_RENAME_INFO: the flags, the root folder's handle, the name's length in
  // bytes and the name.
  const std::size_t offset = offsetof(FILE_RENAME_INFO, FileName);
  std::vector<unsigned char> buffer(offset + (target.size() + 1) * sizeof(wchar_t), 0);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  const DWORD flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
  std::memcpy(buffer.data(), &flags, sizeof flags);
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::memcpy(buffer.data() + offset, target.c_str(), (target.size() + 1) * sizeof(wchar_t));
  if (::SetFileInformationByHandle(handle, kRenameInfoEx, info, static_cast<DWORD>(buffer.size()))) return 1;
  switch (::GetLastError()) {
    case ERROR_INVALID_PARAMETER:   // Wine's answer
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
    case ERROR_CALL_NOT_IMPLEMENTED:
    case ERROR_ACCESS_DENIED:       // a target that does not share deletion, among others
    case ERROR_SHARING_VIOLATION:
      return 0;
    default:
      return -1;
  }
}

// The name `target` has in its folder now, where it differs from `target` in case only: NTFS
// gives a file the name a rename writes, so a save of IMG.ROM would rename img.rom. A name
// that FindFirstFileExW would read as a pattern is left as it is.
std::wstring StoredName(const std::wstring& target) {
  const std::size_t slash = target.find_last_of(L'\\');
  const std::wstring name = target.substr(slash + 1);
  if (name.find_first_of(L"*?<>\"") != std::wstring::npos) return target;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW(target.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return target;
  ::FindClose(search);
  const std::wstring stored = found.cFileName;
  if (stored == name || ::CompareStringOrdinal(stored.c_str(), static_cast<int>(stored.size()), name.c_str(),
                                               static_cast<int>(name.size()), TRUE) != CSTR_EQUAL) {
    return target;
  }
  return target.substr(0, slash + 1) + stored;
}

bool IsHeld(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// The replace without POSIX semantics: the file system refuses to replace a file that is open,
// so this process's own locks on the target are given up first, and a target that another
// program has open is waited for. Each try after the first checks that the name still leads to
// the file it led to when the replace began: a file another program put there meanwhile is not
// replaced.
bool MoveOver(const std::wstring& source, const std::wstring& target) {
  FileFacts old;
  const bool replacing = win32::FactsAt(target, false, &old);
  if (replacing) sys::ReleaseLocksOn(old.identity);
  const auto deadline = std::chrono::steady_clock::now() + kReplaceWait;
  std::chrono::milliseconds pause = kFirstReplacePause;
  for (;;) {
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = ::GetLastError();
    if (!IsHeld(error)) return false;
    // Held by another program for the whole wait: said as the sharing violation it is, whatever
    // the file system called it.
    if (std::chrono::steady_clock::now() >= deadline) {
      ::SetLastError(ERROR_SHARING_VIOLATION);
      return false;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, kLongestReplacePause);
    FileFacts now;
    if (replacing && (!win32::FactsAt(target, false, &now) || now.identity != old.identity)) {
      ::SetLastError(ERROR_SHARING_VIOLATION);
      return false;
    }
  }
}

class Win32FileOps : public FileOps {
 public:
  FileHandle OpenFolder(const std::filesystem::path& path, bool followLink) override {
    const HANDLE handle = ::CreateFileW(win32::ExtendedPath(path.native()).c_str(),
                                        FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    FileFacts facts;
    const bool known = win32::FactsOf(handle, &facts);
    if (!known || facts.kind != FileFacts::Kind::Folder) {
      const DWORD error = !known ? ::GetLastError()
                          : facts.kind == FileFacts::Kind::Link ? win32::kStoppedOnLink : ERROR_DIRECTORY;
      ::CloseHandle(handle);
      ::SetLastError(error);
      return {};
    }
    return win32::ToFileHandle(handle);
  }

  FileHandle OpenForReading(const std::filesystem::path& path) override {
    // Backup semantics open a folder too, so that it is told apart by its kind; a device (CON,
    // NUL) opens as what it is, for the caller to refuse by its kind before a byte is read.
    const HANDLE handle = ::CreateFileW(win32::ExtendedPath(path.native()).c_str(), GENERIC_READ, win32::kShareAll,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return handle == INVALID_HANDLE_VALUE ? FileHandle() : win32::ToFileHandle(handle);
  }

  FileHandle OpenInForReading(FileHandle folder, const std::string& name) override {
    std::wstring path;
    if (!InFolder(folder, name, &path)) return {};
    const HANDLE handle = OpenExisting(path, GENERIC_READ, FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) return {};
    FileFacts facts;
    const bool known = win32::FactsOf(handle, &facts);
    if (!known || facts.kind == FileFacts::Kind::Link) {
      const DWORD error = known ? win32::kStoppedOnLink : ::GetLastError();
      ::CloseHandle(handle);
      ::SetLastError(error);
      return {};
    }
    return win32::ToFileHandle(handle);
  }

  FileHandle OpenStandardInput() override {
    // Standard input is shared with whoever started us: a handle of our own on it.
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE) {
      ::SetLastError(ERROR_INVALID_HANDLE);
      return {};
    }
    HANDLE own = INVALID_HANDLE_VALUE;
    if (!::DuplicateHandle(::GetCurrentProcess(), input, ::GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
      return {};
    }
    return win32::ToFileHandle(own);
  }

  // The new file shares nothing but deletion while this handle is open: no other program, nor
  // another save taking it for a leftover, can open it to read or write it before it has its
  // final access and is closed, and the console handler can still delete it on Ctrl+C. The
  // handle may set the access list that CopyAccess copies.
  FileHandle CreateIn(FileHandle folder, const std::string& name) override {
    std::wstring path;
    if (!InFolder(folder, name, &path)) return {};
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC,
                                        FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return handle == INVALID_HANDLE_VALUE ? FileHandle() : win32::ToFileHandle(handle);
  }

  bool Close(FileHandle file) override {
    const HANDLE handle = HandleOf(file);
    // A lock ends with its handle, but the system may take its time over it: given up first,
    // so that a waiting program gets the file at once. A handle without one refuses quietly.
    if (::GetFileType(handle) == FILE_TYPE_DISK) {
      OVERLAPPED place = LockPlace();
      ::UnlockFileEx(handle, 0, 1, 0, &place);
    }
    return ::CloseHandle(handle) != 0;
  }

  bool Read(FileHandle file, void* buffer, std::size_t count, std::size_t* got) override {
    DWORD read = 0;
    *got = 0;
    if (::ReadFile(HandleOf(file), buffer, static_cast<DWORD>(std::min(count, kLargestTransfer)), &read, nullptr)) {
      *got = read;
      return true;
    }
    // A pipe whose writer is gone, or whose server let the client go once it had read
    // everything (DisconnectNamedPipe after FlushFileBuffers), ends with an error that is its end.
    const DWORD error = ::GetLastError();
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF || error == ERROR_NO_DATA ||
           error == ERROR_PIPE_NOT_CONNECTED;
  }

  bool ReadAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset, std::size_t* got) override {
    const HANDLE handle = HandleOf(file);
    // A read at an offset through a handle without FILE_FLAG_OVERLAPPED moves the position:
    // it is put back.
    LARGE_INTEGER position{};
    const bool known = ::SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT) != 0;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    const bool done = ::ReadFile(handle, buffer, static_cast<DWORD>(std::min(count, kLargestTransfer)), &read, &where) ||
                      ::GetLastError() == ERROR_HANDLE_EOF;
    const DWORD error = ::GetLastError();
    if (known) ::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
    ::SetLastError(error);
    *got = done ? read : 0;
    return done;
  }

  bool Write(FileHandle file, const void* buffer, std::size_t count, std::size_t* written) override {
    DWORD done = 0;
    *written = 0;
    if (!::WriteFile(HandleOf(file), buffer, static_cast<DWORD>(std::min(count, kLargestTransfer)), &done, nullptr)) {
      return false;
    }
    *written = done;
    return true;
  }

  bool Sync(FileHandle file) override { return ::FlushFileBuffers(HandleOf(file)) != 0; }

  bool FactsIn(FileHandle folder, const std::string& name, FileFacts* facts) override {
    std::wstring path;
    return InFolder(folder, name, &path) && win32::FactsAt(path, false, facts);
  }

  // Whether the file lets this user write it: not read-only (looked at by itself, since an
  // administrator's open for writing may pass over the attribute), and an open for writing that
  // is closed at once, which reads the access list as the system does. One that only another
  // program's open stands in the way of may be written.
  bool MayWrite(FileHandle folder, const std::string& name) override {
    std::wstring path;
    if (!InFolder(folder, name, &path)) return false;
    FileFacts facts;
    if (!win32::FactsAt(path, false, &facts)) return false;
    if ((facts.attributes & FILE_ATTRIBUTE_READONLY) != 0 && facts.kind != FileFacts::Kind::Folder) {
      ::SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    const HANDLE handle = OpenExisting(path, FILE_WRITE_DATA, FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_SHARING_VIOLATION;
    ::CloseHandle(handle);
    return true;
  }

  bool FolderNames(FileHandle folder, std::vector<std::string>* names) override {
    std::wstring pattern;
    if (!InFolder(folder, "*", &pattern)) return false;
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;   // nothing in it
    do {
      const std::string name = win32::Utf8(found.cFileName, wcslen(found.cFileName));
      if (name != "." && name != "..") names->push_back(name);
    } while (::FindNextFileW(search, &found));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    ::SetLastError(error);
    return error == ERROR_NO_MORE_FILES;
  }

  bool Replace(FileHandle folder, const std::string& from, const std::string& to) override {
    std::wstring source, target;
    if (!InFolder(folder, from, &source) || !InFolder(folder, to, &target)) return false;
    target = StoredName(target);
    switch (RenameByHandle(source, target)) {
      case 1: return true;
      case 0: return MoveOver(source, target);
      default: return false;
    }
  }

  bool Remove(FileHandle folder, const std::string& name) override {
    std::wstring path;
    return InFolder(folder, name, &path) && ::DeleteFileW(path.c_str()) != 0;
  }

  // A replace is written through (MOVEFILE_WRITE_THROUGH, or the rename by handle, which the
  // file system logs): Windows has no folder to sync.
  bool SyncFolder(FileHandle) override { return true; }

  bool FactsOf(FileHandle file, FileFacts* facts) override { return win32::FactsOf(HandleOf(file), facts); }

  bool FactsOf(const std::filesystem::path& path, bool followLinks, FileFacts* facts) override {
    return win32::FactsAt(path.native(), followLinks, facts);
  }

  bool CopyAccess(FileHandle file, FileHandle folder, const std::string& oldName, const FileFacts& old) override {
    FILE_BASIC_INFO basic{};   // zero times: left as they are
    basic.FileAttributes = old.attributes & kCopiedAttributes;
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(HandleOf(file), FileBasicInfo, &basic, sizeof basic)) return false;
    // The access list is not among the facts: it is read from the old file now, which must still
    // be the file those facts describe.
    std::wstring path;
    if (!InFolder(folder, oldName, &path)) return false;
    const HANDLE source = OpenExisting(path, READ_CONTROL, FILE_FLAG_OPEN_REPARSE_POINT);
    if (source == INVALID_HANDLE_VALUE) return false;
    const Closer closer(source);
    FileFacts now;
    if (!win32::FactsOf(source, &now)) return false;
    if (now.identity != old.identity) {
      ::SetLastError(ERROR_FILE_NOT_FOUND);
      return false;
    }
    return CopyAccessList(source, HandleOf(file));
  }

  // The new file got what the folder passes on when it was created.
  bool SetNewFileAccess(FileHandle) override { return true; }

  bool SetModified(FileHandle file, const FileTime& modified) override {
    const FILETIME time = win32::ToFileTime(modified.seconds, modified.nanoseconds);
    return ::SetFileTime(HandleOf(file), nullptr, nullptr, &time) != 0;
  }

  // On the one byte far past the end of any image (WinLocks.h): a lock on Windows forbids other
  // handles to read the bytes it covers, and nobody reads that one.
  bool TryLock(FileHandle file, LockMode mode) override {
    OVERLAPPED place = LockPlace();
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (mode == LockMode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (::LockFileEx(HandleOf(file), flags, 0, 1, 0, &place)) return true;
    if (::GetLastError() == ERROR_IO_PENDING) ::SetLastError(ERROR_LOCK_VIOLATION);
    return false;
  }
};
}  // namespace

FileOps& SystemFileOps() {
  static Win32FileOps ops;
  return ops;
}
