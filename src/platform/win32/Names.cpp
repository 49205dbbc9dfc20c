// The Windows rules for paths and names: "\" and "/" both separate, a drive's letter ("C:")
// starts a path, a link is resolved to the full name of what it leads to, and a temporary's
// random part is drawn here.
#include <random>

#include "platform/Files.h"
#include "platform/System.h"
#include "platform/win32/Win32.h"

namespace sys {

std::pair<std::string, std::string> FolderAndName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const bool drive = path.size() >= 2 && path[1] == ':';
  if (slash == std::string::npos) {
    // "C:name" is a name in the drive's current folder.
    if (drive) return {path.substr(0, 2), path.substr(2)};
    return {".", path};
  }
  // A root keeps its separator: "\name" is in "\", "C:\name" in "C:\" (not in "C:", the
  // drive's current folder), and "\\?\C:\name" in "\\?\C:\".
  const bool atRoot = slash == 0 || path[slash - 1] == ':';
  return {path.substr(0, atRoot ? slash + 1 : slash), path.substr(slash + 1)};
}

const char* NameSeparators() { return "/\\:"; }

std::string WithoutTrailingSeparators(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\') &&
         !(trimmed.size() == 3 && trimmed[1] == ':')) {
    trimmed.pop_back();
  }
  return trimmed;
}

std::optional<std::string> ResolveLink(const std::string& path) {
  const std::optional<std::string> target = win32::FullPathOf(win32::Wide(path));
  if (!target) return std::nullopt;
  return target;
}

std::string RandomPart() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string part;
  for (std::size_t i = 0; i < kRandomLength; ++i) part += kLetters[random() % (sizeof kLetters - 1)];
  return part;
}

}  // namespace sys

namespace files {

std::string ResolvedPath(const std::string& path) {
  // A resolution, not a file operation of a read or write: a failure here leaves the path as
  // it is for the write to look at again.
  FileFacts facts;
  if (!win32::FactsAt(win32::Wide(path), false, &facts) || facts.kind != FileFacts::Kind::Link) return path;
  return sys::ResolveLink(path).value_or(path);
}

}  // namespace files
