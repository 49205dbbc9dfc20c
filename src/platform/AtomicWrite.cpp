// What the atomic write is on every system: the names of its temporaries, the texts of its
// refusals, and its short form.
#include "platform/Files.h"
#include "platform/System.h"

namespace sys {

// Keeps at most kTemporaryNameStem bytes of the target's name, so long names that begin alike
// share one stem.
std::string TemporaryStem(const std::string& targetName) {
  return kTemporaryPrefix + targetName.substr(0, kTemporaryNameStem);
}

bool IsTemporaryOf(const std::string& name, const std::string& stem) {
  const std::string suffix = kTemporarySuffix;
  // The length is the stem, one dot, the random part and the suffix. Testing it first keeps the
  // positions read below inside the name; the random characters themselves are not checked.
  const std::size_t length = stem.size() + 1 + kRandomLength + suffix.size();
  return name.size() == length && name.compare(0, stem.size(), stem) == 0 && name[stem.size()] == '.' &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void NotRegular(const std::string& shownAs) { throw FileError(shownAs, shownAs + " is not a regular file"); }

void IsAFolder(const std::string& shownAs) { throw FileError(shownAs, "It is a folder, not a file."); }

// Only `name` is tested; `shownAs` serves the message. The caller supplies the separators to
// refuse.
void CheckFileName(const std::string& shownAs, const std::string& name, const char* separators) {
  if (name.empty() || name == "." || name == ".." || name.find_first_of(separators) != std::string::npos) {
    throw FileError(shownAs, shownAs + " is not a file name");
  }
}

}  // namespace sys

namespace files {

bool IsTemporaryName(const std::string& name) {
  const std::string suffix = sys::kTemporarySuffix;
  // No stem is known here, so any longer name passes. One character is compared with the whole
  // prefix, which matches only while the prefix is one character long.
  return name.size() > 1 + sys::kRandomLength + suffix.size() && name.compare(0, 1, sys::kTemporaryPrefix) == 0 &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::optional<FileTime> modified) {
  WriteOptions options;
  options.modified = modified;
  // Passing WriteOptions selects the other overload, so this does not call itself.
  WriteAtomically(path, bytes, options);
}

}  // namespace files
