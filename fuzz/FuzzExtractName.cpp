// Directory names from an image made into the PC names Extract writes: whatever bytes a name
// holds, a name that krvtool accepts, and every name the editor proposes, stay a single file
// name inside the chosen folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/EntryTransfer.h"
#include "document/FileCommands.h"

namespace {
constexpr const char* kFolder = "/extract/here";
constexpr std::size_t kNameBytes = 11;

[[noreturn]] void Fail(const char* what, const std::string& name) {
  std::fprintf(stderr, "extract name %s: \"%s\"\n", what, name.c_str());
  std::abort();
}

// A name that leads nowhere but into the folder itself: no separator, no "." or "..", nothing empty.
void CheckInside(const std::string& name) {
  const std::filesystem::path joined = (std::filesystem::path(kFolder) / name).lexically_normal();
  if (joined.parent_path() != std::filesystem::path(kFolder) || joined.filename() != name) Fail("leaves the folder", name);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every 11 bytes are one directory name; a shorter rest is a short stored name.
  std::vector<CCARFile> stored;
  for (std::size_t at = 0; at < size; at += kNameBytes) {
    CCARFile file;
    file.name.assign(reinterpret_cast<const char*>(data + at), std::min(kNameBytes, size - at));
    stored.push_back(std::move(file));
  }
  std::vector<const CCARFile*> chosen;
  for (const CCARFile& file : stored) {
    chosen.push_back(&file);
    const std::string name = DefaultExtractName(file);
    if (IsSafePcName(name)) CheckInside(name);   // what krvtool writes; it refuses the rest
  }
  const std::vector<std::string> names = ExportNames(chosen);
  if (names.size() != chosen.size()) Fail("count differs", std::to_string(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!IsSafePcName(names[i])) Fail("proposed unsafe", names[i]);
    CheckInside(names[i]);
    for (std::size_t j = 0; j < i; ++j) {
      std::string a = names[i], b = names[j];
      for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (a == b) Fail("proposed twice", names[i]);
    }
  }
  return 0;
}
