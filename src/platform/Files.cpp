// File access over the standard library and POSIX: whole reads, atomic writes, file times in
// local time, folder listings.
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {
constexpr int kYearBase = 1900;   // struct tm counts years from 1900
constexpr mode_t kNewFileMode = 0666;   // before the umask, as any newly created file
constexpr mode_t kPermissionBits = 07777;
// The temporary file's name repeats the target's, cut short so that with its dot and random
// suffix it stays within the longest name a folder entry may have.
constexpr std::size_t kTemporaryNameStem = 200;

std::string ErrnoText(int error) { return std::strerror(error); }

LocalTime ToLocalTime(std::time_t moment) {
  std::tm parts{};
  localtime_r(&moment, &parts);
  LocalTime time;
  time.year = parts.tm_year + kYearBase;
  time.month = parts.tm_mon + 1;
  time.day = parts.tm_mday;
  time.hour = parts.tm_hour;
  time.minute = parts.tm_min;
  time.second = parts.tm_sec;
  return time;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The permissions a file created now gets: the usual mode less the process's umask.
mode_t NewFilePermissions() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return kNewFileMode & ~mask;
}

// Closes the descriptor on every path out, and removes the temporary file unless it was
// renamed into place.
class TemporaryFile {
 public:
  TemporaryFile(std::string target, std::string path, int fd)
      : m_target(std::move(target)), m_path(std::move(path)), m_fd(fd) {}
  ~TemporaryFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_renamed) ::unlink(m_path.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void WriteAll(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t written = ::write(m_fd, bytes.data() + done, bytes.size() - done);
      if (written < 0) {
        if (errno == EINTR) continue;
        Fail(errno);
      }
      done += static_cast<std::size_t>(written);
    }
  }
  void SetPermissions(mode_t mode) {
    if (::fchmod(m_fd, mode) != 0) Fail(errno);
  }
  // Gives the new file the old one's owner and group where the process may; an ordinary user
  // replacing a file of their own needs nothing here, so a refusal is not an error.
  void SetOwner(uid_t owner, gid_t group) {
    const int refused = ::fchown(m_fd, owner, group);
    (void)refused;
  }
  // Every byte on the disk and the descriptor closed: a close can report a failed write too.
  void Finish() {
    if (::fsync(m_fd) != 0) Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) Fail(errno);
  }
  void RenameOver(const std::string& path) {
    if (::rename(m_path.c_str(), path.c_str()) != 0) Fail(errno);
    m_renamed = true;
  }

 private:
  [[noreturn]] void Fail(int error) const { throw FileError(m_target, ErrnoText(error)); }

  std::string m_target;
  std::string m_path;
  int m_fd;
  bool m_renamed = false;
};

// The file a save really replaces: the target of a symbolic link, so that the link stays.
std::string ResolveLinks(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  const std::filesystem::path resolved = std::filesystem::canonical(path, error);
  return error ? path : resolved.string();
}

// Makes the data and the new name durable; a folder that cannot be synced loses nothing already
// written, so a failure here is not reported.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

LocalTime LocalTimeAt(std::int64_t secondsSinceEpoch) { return ToLocalTime(static_cast<std::time_t>(secondsSinceEpoch)); }

LocalTime CurrentLocalTime() { return ToLocalTime(std::time(nullptr)); }

namespace files {

bool CanOpenForReading(const std::string& path) {
  if (path.empty()) return false;
  try {
    const InputFile file(path);
    return true;
  } catch (const FileError&) {
    return false;
  }
}

std::vector<std::uint8_t> ReadAll(const std::string& path) { return InputFile(path).ReadAll(); }

std::optional<LocalTime> LastWriteTime(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return ToLocalTime(info.st_mtime);
}

void WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::string target = ResolveLinks(path);
  const std::filesystem::path targetPath(target);
  const std::string folder = targetPath.has_parent_path() ? targetPath.parent_path().string() : ".";

  mode_t permissions = NewFilePermissions();
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing) {
    if (S_ISDIR(old.st_mode)) throw FileError(path, "It is a folder, not a file.");
    // A file the user may not write stays as it is, although the folder would let us replace it.
    if (::access(target.c_str(), W_OK) != 0) throw FileError(path, ErrnoText(errno));
    permissions = old.st_mode & kPermissionBits;
  }

  std::string pattern = folder + "/." + targetPath.filename().string().substr(0, kTemporaryNameStem) + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw FileError(path, ErrnoText(errno));
  TemporaryFile temporary(path, pattern, fd);
  temporary.WriteAll(bytes);
  // The owner first: changing it may clear set-id bits that the permissions then restore.
  if (replacing) temporary.SetOwner(old.st_uid, old.st_gid);
  temporary.SetPermissions(permissions);
  temporary.Finish();
  temporary.RenameOver(target);
  SyncFolder(folder);
}

void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (IsFolder(path)) throw FileError(path, "It is a folder, not a file.");
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  if (!stream) throw FileError(path, ErrnoText(errno));
  stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  stream.close();
  if (!stream) throw FileError(path, "The file could not be written completely.");
}

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::directory_iterator entry(folder, error);
  if (error) return std::nullopt;
  std::vector<FolderEntry> entries;
  // An entry that cannot be read ends the listing, as the end of the folder would.
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    std::error_code typeError;
    // Links are followed: a link to a folder is a folder.
    entries.push_back({entry->path().filename().string(), entry->is_directory(typeError)});
  }
  return entries;
}

std::string CurrentDirectory() {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::string() : current.string();
}

}  // namespace files
