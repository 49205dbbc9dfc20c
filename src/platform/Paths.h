#pragma once
// Paths as the programs hold them, in UTF-8 strings, and as std::filesystem holds them. On
// Linux a path's bytes pass as they are; on Windows, where std::filesystem::path is UTF-16 and
// its narrow strings would go through the code page, they are converted as UTF-8.
#include <filesystem>
#include <string>
#include <system_error>

namespace files {

inline std::filesystem::path PathOf(const std::string& text) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
  return std::filesystem::path(text);
#endif
}

inline std::string TextOf(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
#else
  return path.string();
#endif
}

// `name` inside `folder`.
inline std::string JoinPath(const std::string& folder, const std::string& name) {
  return TextOf(PathOf(folder) / PathOf(name));
}

// The name a file gets on this system when a program asks for `name`. Windows drops the dots
// and blanks that end a name ("MAIN." is made as MAIN, and found as MAIN by every program), so
// the name is given without them there; a name kept with them would make a file that most
// programs can neither open nor delete. Linux keeps every name as it is.
inline std::string NameAsStored(std::string name) {
#ifdef _WIN32
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
#endif
  return name;
}

// Whether `c` in a name within a folder would lead elsewhere on this system beyond what a folder
// separator does: on Windows ":" names a stream of a file ("A:B.TXT" is the stream B.TXT of the
// file A) or a drive. Nothing on Linux.
inline bool LeadsToStream(char c) {
#ifdef _WIN32
  return c == ':';
#else
  static_cast<void>(c);
  return false;
#endif
}

// Whether `c` is one of the characters besides ":" that a Windows name cannot hold (<>"|?*):
// CreateFileW refuses a name with one. Nothing on Linux.
inline bool ForbiddenInName(char c) {
#ifdef _WIN32
  return c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*';
#else
  static_cast<void>(c);
  return false;
#endif
}

// Whether this system takes `name`, a name within a folder, for a device and not a file: on
// Windows CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 (and their kin), in any case, with any
// extension and with blanks before it ("nul.txt", "CON .rom"). Never on Linux.
bool IsDeviceName(const std::string& name);

// `path` from the root, without its "." and ".." steps; as given when the current folder cannot
// be read.
inline std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(PathOf(path), error);
  return error ? path : TextOf(absolute.lexically_normal());
}

// Whether this process may write the file or folder `path` names, by its effective user (Linux)
// or by its read-only attribute (Windows, where a folder's access list decides and is not asked).
bool MayWrite(const std::string& path);

// Makes a new, empty folder of this process's own in the system's folder for temporary files,
// its name starting with `prefix`; empty when none can be made.
std::string MakeScratchFolder(const std::string& prefix);

}  // namespace files
