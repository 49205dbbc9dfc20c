// The one way the programs write a file: a temporary file beside the target, written, synced and
// renamed over the target, then the folder synced.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/FileOps.h"
#include "platform/Files.h"

namespace {
constexpr mode_t kNewFileMode = 0666;   // before the umask, as any newly created file
constexpr mode_t kPermissionBits = 07777;
// Temporaries are ".NAME.XXXXXX.krv-tmp": hidden, named after their target, and marked as ours,
// so that a later save of the same target can tell its own leftovers from anything else. The
// name is cut short so that the whole stays within the longest name a folder entry may have.
constexpr std::size_t kTemporaryNameStem = 200;
constexpr const char* kTemporaryPrefix = ".";
constexpr const char* kRandomPart = ".XXXXXX";
constexpr const char* kTemporarySuffix = ".krv-tmp";
constexpr std::size_t kRandomLength = 6;
// A temporary this old whose writer holds no lock on it was left by a save that was killed.
constexpr std::time_t kStaleAfterSeconds = 60;

std::string ErrnoText(int error) { return std::strerror(error); }

// The permissions a file created now gets: the usual mode less the process's umask.
mode_t NewFilePermissions() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return kNewFileMode & ~mask;
}

std::string TemporaryStem(const std::string& targetName) {
  return kTemporaryPrefix + targetName.substr(0, kTemporaryNameStem);
}

// Closes the descriptor on every path out, and removes the temporary file unless it was
// renamed into place.
class TemporaryFile {
 public:
  TemporaryFile(std::string target, std::string path, int fd)
      : m_target(std::move(target)), m_path(std::move(path)), m_fd(fd) {}
  ~TemporaryFile() {
    if (m_fd >= 0) Ops().Close(m_fd);
    if (!m_renamed) Ops().Unlink(m_path.c_str());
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
  void RenameOver(const std::string& path) {
    if (Ops().Rename(m_path.c_str(), path.c_str()) != 0) Fail(errno);
    m_renamed = true;
  }

 private:
  [[noreturn]] void Fail(int error) const { throw FileError(m_target, ErrnoText(error)); }

  std::string m_target;
  std::string m_path;
  int m_fd;
  bool m_renamed = false;
};

[[noreturn]] void NotRegular(const std::string& path) { throw FileError(path, path + " is not a regular file"); }

// The file a save really replaces, checked: `path` itself, or the file a symbolic link leads to,
// so that the link stays. Only a regular file, or nothing yet, may be replaced; `existing` then
// holds its status.
std::string CheckedTarget(const std::string& path, struct stat& existing, bool& replacing) {
  struct stat link {};
  if (Ops().LinkStatus(path.c_str(), &link) != 0) {
    if (errno != ENOENT) throw FileError(path, ErrnoText(errno));
    replacing = false;
    return path;
  }
  std::string target = path;
  if (S_ISLNK(link.st_mode)) {
    // A link that leads nowhere is refused rather than replaced by a file of its name.
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    if (error) NotRegular(path);
    target = resolved.string();
  }
  if (Ops().Status(target.c_str(), &existing) != 0) {
    if (errno == ENOENT) NotRegular(path);
    throw FileError(path, ErrnoText(errno));
  }
  if (S_ISDIR(existing.st_mode)) throw FileError(path, "It is a folder, not a file.");
  if (!S_ISREG(existing.st_mode)) NotRegular(path);
  // A file the user may not write stays as it is, although the folder would let us replace it.
  if (::access(target.c_str(), W_OK) != 0) throw FileError(path, ErrnoText(errno));
  replacing = true;
  return target;
}

// Whether `name` is a temporary of the target whose temporaries start with `stem`.
bool IsTemporaryOf(const std::string& name, const std::string& stem) {
  const std::string suffix = kTemporarySuffix;
  const std::size_t length = stem.size() + 1 + kRandomLength + suffix.size();
  return name.size() == length && name.compare(0, stem.size(), stem) == 0 && name[stem.size()] == '.' &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Removes what killed saves of this target left behind: its temporaries that are older than a
// minute and that no running save holds locked. Anything that cannot be checked is left.
void RemoveStaleTemporaries(const std::string& folder, const std::string& stem) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> candidates;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsTemporaryOf(entry->d_name, stem)) candidates.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  const std::time_t now = std::time(nullptr);
  for (const std::string& name : candidates) {
    const std::string path = folder + "/" + name;
    struct stat info {};
    if (Ops().LinkStatus(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (now - info.st_mtime < kStaleAfterSeconds) continue;
    const int fd = Ops().Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd < 0) continue;
    if (Ops().Lock(fd, LOCK_EX | LOCK_NB) == 0) Ops().Unlink(path.c_str());
    Ops().Close(fd);
  }
}

// Makes the new name durable. A file system that cannot sync a folder loses nothing by it; a
// failing disk may lose the rename, and the caller is told.
void SyncFolder(const std::string& folder, const std::string& path) {
  const auto reportable = [](int error) { return error != EINVAL && error != ENOTSUP && error != EROFS; };
  const int fd = Ops().Open(folder.c_str(), O_RDONLY | O_DIRECTORY, 0);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    if (Ops().Sync(fd) != 0) error = errno;
    Ops().Close(fd);
  }
  if (error != 0 && reportable(error)) {
    throw NotDurableError(path, "the image was written but may not survive a power failure: " + ErrnoText(error));
  }
}
}  // namespace

namespace files {

bool IsTemporaryName(const std::string& name) {
  const std::string suffix = kTemporarySuffix;
  return name.size() > 1 + kRandomLength + suffix.size() && name.compare(0, 1, kTemporaryPrefix) == 0 &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::optional<FileTime> modified) {
  struct stat old {};
  bool replacing = false;
  const std::string target = CheckedTarget(path, old, replacing);
  const std::filesystem::path targetPath(target);
  const std::string folder = targetPath.has_parent_path() ? targetPath.parent_path().string() : ".";
  const mode_t permissions = replacing ? old.st_mode & kPermissionBits : NewFilePermissions();

  const std::string stem = TemporaryStem(targetPath.filename().string());
  RemoveStaleTemporaries(folder, stem);
  std::string pattern = folder + "/" + stem + kRandomPart + kTemporarySuffix;
  const int fd = Ops().MakeTemporary(pattern.data(), static_cast<int>(std::strlen(kTemporarySuffix)));
  if (fd < 0) throw NotCreatedError(path, ErrnoText(errno));
  TemporaryFile temporary(path, pattern, fd);
  temporary.Lock();
  temporary.WriteAll(bytes);
  // The owner first: changing it may clear set-id bits that the permissions then restore.
  if (replacing) temporary.SetOwner(old.st_uid, old.st_gid);
  temporary.SetPermissions(permissions);
  if (modified) temporary.SetModified(*modified);
  temporary.Finish();
  temporary.RenameOver(target);
  SyncFolder(folder, path);
}

}  // namespace files
