// Finding a file of the image by the name a user typed.
#include "cli/Names.h"

#include <utility>

#include "document/KRVImageDoc.h"
#include "image/DirectoryName.h"

namespace {
// Eleven characters without a dot or a folder separator are a directory name as it stands.
bool IsDirectoryForm(const std::string& argument) {
  return argument.size() == kDirectoryNameWidth && argument.find_first_of("./\\") == std::string::npos;
}
}  // namespace

std::string InsertionName(const std::string& argument) {
  if (!IsDirectoryForm(argument)) return argument;
  // "MENU    COM" gives "MENU.COM", "MAIN       " gives "MAIN.": the naming rule pads both
  // parts back to 8 and 3 characters.
  return DirectoryName(argument).WithDot();
}

const CCARFile* FindByArgument(const CCAR& car, const std::string& argument) {
  if (argument.size() == kDirectoryNameWidth) {
    if (const CCARFile* exact = car.FindFile(argument)) return exact;
  }
  return car.FindFile(MakeRomName(InsertionName(argument)));
}

CCARFile* FindByArgument(CCAR& car, const std::string& argument) {
  return const_cast<CCARFile*>(FindByArgument(std::as_const(car), argument));
}

std::string CommandLineName(const CCAR& car, const CCARFile& file) {
  // A shorter stored name reads as blank padded, a longer one as the entry will hold it.
  const std::string pcForm = InsertionName(DirectoryName(file.name).EntryForm());
  if (pcForm.find(' ') == std::string::npos && FindByArgument(car, pcForm) == &file) return pcForm;
  return file.name;
}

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
