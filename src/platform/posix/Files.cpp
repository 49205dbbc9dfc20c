// The POSIX side of file access: local times by localtime_r and mktime, file facts by stat(2).
#include "platform/Files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/FileOps.h"
#include "platform/System.h"

namespace {
LocalTime ToLocalTime(std::time_t moment) {
  std::tm parts{};
  localtime_r(&moment, &parts);
  return sys::LocalTimeOf(parts);
}

FileFacts::Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileFacts::Kind::Regular;
  if (S_ISDIR(mode)) return FileFacts::Kind::Folder;
  if (S_ISLNK(mode)) return FileFacts::Kind::Link;
  if (S_ISFIFO(mode)) return FileFacts::Kind::Pipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileFacts::Kind::Device;
  return FileFacts::Kind::Other;
}
}  // namespace

LocalTime LocalTimeAt(std::int64_t secondsSinceEpoch) { return ToLocalTime(static_cast<std::time_t>(secondsSinceEpoch)); }

LocalTime CurrentLocalTime() { return ToLocalTime(std::time(nullptr)); }

namespace sys {

std::string LastErrorText() { return std::strerror(errno); }

bool LastErrorIsNotFound() { return errno == ENOENT || errno == ENOTDIR; }

namespace {
FileFacts FactsFrom(const struct stat& info) {
  FileFacts facts;
  facts.kind = KindOf(info.st_mode);
  facts.size = static_cast<std::uint64_t>(info.st_size);
  facts.modified = {static_cast<std::int64_t>(info.st_mtim.tv_sec), static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
  facts.identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  return facts;
}
}  // namespace

std::optional<FileFacts> FactsOf(int fd) {
  struct stat info {};
  if (Ops().DescriptorStatus(fd, &info) != 0) return std::nullopt;
  return FactsFrom(info);
}

std::optional<FileFacts> FactsOf(const std::string& path) {
  struct stat info {};
  if (Ops().Status(path.c_str(), &info) != 0) return std::nullopt;
  return FactsFrom(info);
}

std::optional<FileTime> MomentOf(const LocalTime& time) {
  std::tm parts{};
  parts.tm_year = time.year - kYearBase;
  parts.tm_mon = time.month - 1;
  parts.tm_mday = time.day;
  parts.tm_hour = time.hour;
  parts.tm_min = time.minute;
  parts.tm_sec = time.second;
  parts.tm_isdst = -1;   // whether summer time applies is the zone's to say
  const std::time_t moment = std::mktime(&parts);
  // A day past the month's end (31 April) comes back as another day: not the time asked for.
  if (moment == static_cast<std::time_t>(-1) || parts.tm_mday != time.day) return std::nullopt;
  return FileTime{static_cast<std::int64_t>(moment), 0};
}

}  // namespace sys
