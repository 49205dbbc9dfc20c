// The POSIX rules for paths and names: the slash joins them, a link is resolved by the system's
// canonical path, and a temporary's random part is drawn here.
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <random>

#include "platform/Files.h"
#include "platform/System.h"

namespace sys {

std::pair<std::string, std::string> FolderAndName(const std::string& path) {
  const std::filesystem::path target(path);
  return {target.has_parent_path() ? target.parent_path().string() : ".", target.filename().string()};
}

const char* NameSeparators() { return "/"; }

bool IsDeviceName(const std::string&) { return false; }

std::string WithoutTrailingSeparators(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  return trimmed;
}

std::optional<std::string> ResolveLink(const std::string& path) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(path, error);
  if (error) return std::nullopt;
  return resolved.string();
}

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

std::string ResolvedPath(const std::string& path) {
  // A resolution, as canonical's is, not a file operation of a read or write: a failure here
  // leaves the path as it is for the write to look at again.
  std::error_code error;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
  return sys::ResolveLink(path).value_or(path);
}

}  // namespace files
