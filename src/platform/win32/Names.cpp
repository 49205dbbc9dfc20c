// The Windows rules for paths and names: "\" and "/" both separate, a drive's letter ("C:")
// starts a path, a name ends without dots or blanks, a link is resolved to the full name of what
// it leads to, and a temporary's random part is drawn here.
#include <random>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "platform/win32/Win32.h"

namespace sys {

std::pair<std::string, std::string> FolderAndName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const bool drive = path.size() >= 2 && path[1] == ':';
  std::pair<std::string, std::string> split;
  if (slash == std::string::npos) {
    // "C:name" is a name in the drive's current folder.
    split = drive ? std::pair{path.substr(0, 2), path.substr(2)} : std::pair{std::string("."), path};
  } else {
    // A root keeps its separator: "\name" is in "\", "C:\name" in "C:\" (not in "C:", the
    // drive's current folder), and "\\?\C:\name" in "\\?\C:\".
    const bool atRoot = slash == 0 || path[slash - 1] == ':';
    split = {path.substr(0, atRoot ? slash + 1 : slash), path.substr(slash + 1)};
  }
  // The name is reached through the folder's "\\?\" name, which takes it as it is: it is given
  // as every other open of this path finds it, without the dots and blanks that end it ("x.rom."
  // is x.rom), unless the path itself asked for no such change by its "\\?\".
  if (path.rfind("\\\\?\\", 0) != 0 && split.second != "." && split.second != "..") {
    split.second = files::NameAsStored(split.second);
  }
  return split;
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
