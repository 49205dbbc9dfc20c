// The one way the programs write a file: a temporary file beside the target, written, synced and
// renamed over the target, then the folder synced. The target is resolved once; from then on
// everything is done through the descriptor of the folder that holds it, so that a name on the
// way swapped for a link cannot lead the write anywhere else.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/Files.h"
#include "platform/Signals.h"
#include "platform/System.h"

namespace {
using namespace sys;
constexpr mode_t kNewFileMode = 0666;   // before the umask, as any newly created file
constexpr mode_t kTemporaryMode = 0600;   // until the permissions are set
constexpr mode_t kPermissionBits = 07777;

std::string ErrnoText(int error) { return std::strerror(error); }

// The permissions a file created now gets: the usual mode less the process's umask.
mode_t NewFilePermissions() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return kNewFileMode & ~mask;
}

bool IsRegular(const FileFacts& facts) { return facts.kind == FileFacts::Kind::Regular; }

NameStatus::Kind KindOf(FileFacts::Kind kind) {
  switch (kind) {
    case FileFacts::Kind::Regular: return NameStatus::Kind::Regular;
    case FileFacts::Kind::Folder: return NameStatus::Kind::Folder;
    case FileFacts::Kind::Link: return NameStatus::Kind::Link;
    default: return NameStatus::Kind::Other;
  }
}

// The temporary file beside the target, created with a name of its own in the target's folder.
// Closes the descriptor on every path out, and removes the file unless it was renamed into
// place; until then a signal that ends the process removes it too.
class TemporaryFile {
 public:
  TemporaryFile(std::string shownAs, int folder, const std::string& stem)
      : m_shownAs(std::move(shownAs)), m_folder(folder) {
    for (int tries = 1;; ++tries) {
      m_name = stem + "." + RandomPart() + kTemporarySuffix;
      const files::SignalsHeld held;
      m_fd = Ops().OpenAt(folder, m_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, kTemporaryMode);
      if (m_fd >= 0) {
        m_ticket = files::RemoveOnSignal(folder, m_name.c_str());
        return;
      }
      if (errno != EEXIST || tries >= kMostNameTries) throw NotCreatedError(m_shownAs, ErrnoText(errno));
    }
  }
  ~TemporaryFile() {
    if (m_fd >= 0) Ops().Close(m_fd);
    if (!m_renamed) Ops().UnlinkAt(m_folder, m_name.c_str(), 0);
    files::Forget(m_ticket);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Held until the descriptor is closed: a save of the same target started meanwhile sees that
  // this temporary is in use and leaves it.
  void Lock() {
    if (Ops().Lock(m_fd, LOCK_EX | LOCK_NB) != 0) Fail(errno);
  }
  void WriteAll(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t written = Ops().Write(m_fd, bytes.data() + done, bytes.size() - done);
      if (written < 0) {
        if (errno == EINTR) continue;
        Fail(errno);
      }
      done += static_cast<std::size_t>(written);
    }
  }
  void SetPermissions(mode_t mode) {
    if (Ops().ChangeMode(m_fd, mode) != 0) Fail(errno);
  }
  // Gives the new file the old one's owner and group where the process may; an ordinary user
  // replacing a file of their own needs nothing here, so a refusal is not an error.
  void SetOwner(uid_t owner, gid_t group) { (void)Ops().ChangeOwner(m_fd, owner, group); }
  // After the last write, which would stamp the file anew; before the sync, which makes the
  // time durable with the bytes.
  void SetModified(const FileTime& modified) {
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(modified.seconds), static_cast<long>(modified.nanoseconds)}};
    if (Ops().SetTimes(m_fd, times) != 0) Fail(errno);
  }
  // Every byte on the disk and the descriptor closed: a close can report a failed write too.
  void Finish() {
    if (Ops().Sync(m_fd) != 0) Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (Ops().Close(fd) != 0) Fail(errno);
  }
  // Renames the temporary over `name` in the same folder. With `replaces`, only while the name
  // still leads to that file (links not followed): a file or link that another program put
  // there after the caller's checks is never replaced.
  void RenameOver(const std::string& name, const std::optional<FileIdentity>& replaces) {
    if (replaces) {
      FileFacts now;
      if (Ops().StatusAt(m_folder, name.c_str(), &now) != 0) {
        if (errno != ENOENT) Fail(errno);
        throw ReplacedError(m_shownAs);
      }
      if (!IsRegular(now) || now.identity != *replaces) throw ReplacedError(m_shownAs);
    }
    const files::SignalsHeld held;
    if (Ops().RenameAt(m_folder, m_name.c_str(), m_folder, name.c_str()) != 0) Fail(errno);
    m_renamed = true;
    files::Forget(std::exchange(m_ticket, -1));
  }

 private:
  [[noreturn]] void Fail(int error) const { throw FileError(m_shownAs, ErrnoText(error)); }

  std::string m_shownAs;
  int m_folder;
  std::string m_name;
  int m_fd = -1;
  int m_ticket = -1;
  bool m_renamed = false;
};

// Removes what killed saves of this target left behind: its temporaries that are older than a
// minute and that no running save holds locked. Anything that cannot be checked is left.
void RemoveStaleTemporaries(int folder, const std::string& stem) {
  std::vector<std::string> names;
  if (Ops().FolderNames(folder, &names) != 0) return;
  const std::time_t now = std::time(nullptr);
  for (const std::string& name : names) {
    if (!IsTemporaryOf(name, stem)) continue;
    FileFacts facts;
    if (Ops().StatusAt(folder, name.c_str(), &facts) != 0 || !IsRegular(facts)) continue;
    if (now - facts.modified.seconds < kStaleAfterSeconds) continue;
    const int fd = Ops().OpenAt(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd < 0) continue;
    if (Ops().Lock(fd, LOCK_EX | LOCK_NB) == 0) Ops().UnlinkAt(folder, name.c_str(), 0);
    Ops().Close(fd);
  }
}

// Makes the new name durable. A file system that cannot sync a folder loses nothing by it; a
// failing disk may lose the rename, and the caller is told.
void SyncFolder(int folder, const std::string& shownAs) {
  const auto reportable = [](int error) { return error != EINVAL && error != ENOTSUP && error != EROFS; };
  if (Ops().Sync(folder) != 0 && reportable(errno)) {
    throw NotDurableError(shownAs,
                          "the image was written but may not survive a power failure: " + ErrnoText(errno));
  }
}

// Replaces `name` in the open folder `folder` by `bytes`; `shownAs` names it in errors. The name
// is never followed: only a regular file, or nothing yet, may be replaced.
void WriteIn(int folder, const std::string& name, const std::string& shownAs, std::span<const std::uint8_t> bytes,
             const WriteOptions& options) {
  FileFacts old;
  bool replacing = false;
  if (Ops().StatusAt(folder, name.c_str(), &old) == 0) {
    if (options.replaces && (!IsRegular(old) || old.identity != *options.replaces)) {
      throw ReplacedError(shownAs);
    }
    if (old.kind == FileFacts::Kind::Folder) IsAFolder(shownAs);
    if (!IsRegular(old)) NotRegular(shownAs);
    // A file the user may not write stays as it is, although the folder would let us replace it.
    if (Ops().AccessAt(folder, name.c_str(), W_OK, 0) != 0) throw FileError(shownAs, ErrnoText(errno));
    replacing = true;
  } else if (errno != ENOENT) {
    throw FileError(shownAs, ErrnoText(errno));
  } else if (options.replaces) {
    throw ReplacedError(shownAs);   // the file that was checked is gone from its name
  }
  const mode_t permissions = replacing ? static_cast<mode_t>(old.permissions & kPermissionBits) : NewFilePermissions();

  const std::string stem = TemporaryStem(name);
  RemoveStaleTemporaries(folder, stem);
  TemporaryFile temporary(shownAs, folder, stem);
  temporary.Lock();
  temporary.WriteAll(bytes);
  // The owner first: changing it may clear set-id bits that the permissions then restore.
  if (replacing) temporary.SetOwner(static_cast<uid_t>(old.owner), static_cast<gid_t>(old.group));
  temporary.SetPermissions(permissions);
  if (options.modified) temporary.SetModified(*options.modified);
  temporary.Finish();
  temporary.RenameOver(name, options.replaces);
  SyncFolder(folder, shownAs);
}

// The folder and name a write of `path` replaces: a link at `path` is resolved here, once.
std::pair<std::string, std::string> TargetOf(const std::string& path, const std::string& shownAs,
                                             const WriteOptions& options) {
  std::string target = path;
  FileFacts link;
  if (Ops().LinkStatus(files::PathOf(path), &link) == 0) {
    if (link.kind == FileFacts::Kind::Folder) IsAFolder(shownAs);
    if (link.kind == FileFacts::Kind::Link) {
      if (options.replaces) throw ReplacedError(shownAs);   // the caller checked a file, not a link
      if (!options.followLink) NotRegular(shownAs);
      // A link that leads nowhere is refused rather than replaced by a file of its name.
      std::error_code error;
      const std::filesystem::path resolved = std::filesystem::canonical(path, error);
      if (error) NotRegular(shownAs);
      target = resolved.string();
    }
  } else if (errno != ENOENT) {
    throw FileError(shownAs, ErrnoText(errno));
  }
  const std::filesystem::path targetPath(target);
  const std::string name = targetPath.filename().string();
  if (name.empty() || name == "." || name == "..") IsAFolder(shownAs);
  return {targetPath.has_parent_path() ? targetPath.parent_path().string() : ".", name};
}

int OpenFolder(const std::string& path, bool followLink) {
  return Ops().Open(files::PathOf(path), O_RDONLY | O_DIRECTORY | (followLink ? 0 : O_NOFOLLOW), 0);
}
}  // namespace

namespace sys {
std::string RandomPart() {
  static constexpr char kRandomCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 engine{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()) ^
                                      static_cast<std::uint64_t>(std::time(nullptr))};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kRandomCharacters - 2);
  std::string part(kRandomLength, ' ');
  for (char& c : part) c = kRandomCharacters[pick(engine)];
  return part;
}
}  // namespace sys

namespace files {

Folder::Folder(const std::string& path, bool followLink) : m_path(path) {
  // A name with a slash at its end is a link's folder however it is opened: the slash goes.
  std::string opened = path;
  while (!followLink && opened.size() > 1 && opened.back() == '/') opened.pop_back();
  const int fd = OpenFolder(opened, followLink);
  if (fd >= 0) {
    m_fd = FileHandle(fd);
    return;
  }
  const int error = errno;
  FileFacts facts;
  if (!followLink && Ops().LinkStatus(files::PathOf(opened), &facts) == 0 && facts.kind == FileFacts::Kind::Link) {
    throw FileError(path, path + " is a symbolic link");
  }
  throw FileError(path, ErrnoText(error));
}

Folder::~Folder() {
  if (m_fd.IsOpen()) Ops().Close(Descriptor(m_fd));
}

Folder::Folder(Folder&& other) noexcept : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, FileHandle())) {}

std::string Folder::PathOf(const std::string& name) const { return (std::filesystem::path(m_path) / name).string(); }

NameStatus Folder::Look(const std::string& name) const {
  FileFacts facts;
  if (Ops().StatusAt(Descriptor(m_fd), name.c_str(), &facts) != 0) {
    if (errno == ENOENT) return {};
    throw FileError(PathOf(name), ErrnoText(errno));
  }
  return {KindOf(facts.kind), facts.identity};
}

std::string ResolvedPath(const std::string& path) {
  // A resolution, as canonical's is, not a file operation of a read or write: a failure here
  // leaves the path as it is for the write to look at again.
  std::error_code error;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
  const std::filesystem::path resolved = std::filesystem::canonical(path, error);
  return error ? path : resolved.string();
}

void WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes, const WriteOptions& options) {
  const std::string& shownAs = options.shownAs.empty() ? path : options.shownAs;
  const auto [folderPath, name] = TargetOf(path, shownAs, options);
  const int folder = OpenFolder(folderPath, true);
  // A folder that cannot be opened cannot take a temporary: nothing at all was written.
  if (folder < 0) throw NotCreatedError(shownAs, ErrnoText(errno));
  struct Closer {
    int fd;
    ~Closer() { Ops().Close(fd); }
  } closer{folder};
  WriteIn(folder, name, shownAs, bytes, options);
}

void WriteAtomically(const Folder& folder, const std::string& name, std::span<const std::uint8_t> bytes,
                     const WriteOptions& options) {
  const std::string shownAs = folder.PathOf(name);
  sys::CheckFileName(shownAs, name, "/");
  WriteIn(Descriptor(folder.Handle()), name, shownAs, bytes, options);
}

}  // namespace files
