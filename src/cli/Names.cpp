// Finding a file of the image by the name a user typed.
#include "cli/Names.h"

#include "document/KRVImageDoc.h"

namespace {
constexpr std::size_t kDirectoryNameLength = 11;
constexpr std::size_t kNamePartLength = 8;

// Eleven characters without a dot or a folder separator are a directory name as it stands.
bool IsDirectoryForm(const std::string& argument) {
  return argument.size() == kDirectoryNameLength && argument.find_first_of("./\\") == std::string::npos;
}

std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
}  // namespace

std::string InsertionName(const std::string& argument) {
  if (!IsDirectoryForm(argument)) return argument;
  // "MENU    COM" gives "MENU.COM", "MAIN       " gives "MAIN.": the naming rule pads both
  // parts back to 8 and 3 characters.
  return TrimRight(argument.substr(0, kNamePartLength)) + "." + TrimRight(argument.substr(kNamePartLength));
}

CCARFile* FindByArgument(const CCAR& car, const std::string& argument) {
  if (argument.size() == kDirectoryNameLength) {
    if (CCARFile* exact = car.FindFile(argument)) return exact;
  }
  return car.FindFile(MakeRomName(InsertionName(argument)));
}

std::string CommandLineName(const CCAR& car, const CCARFile& file) {
  std::string stored = file.name;
  stored.resize(kDirectoryNameLength, ' ');   // a shorter stored name reads as blank padded
  const std::string pcForm = InsertionName(stored);
  if (pcForm.find(' ') == std::string::npos && FindByArgument(car, pcForm) == &file) return pcForm;
  return file.name;
}

std::string Quoted(const std::string& name) { return "\"" + Printable(name) + "\""; }

std::string Printable(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F)) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}
