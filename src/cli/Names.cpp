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

namespace {
// Bytes a terminal obeys rather than shows.
bool IsControl(unsigned char byte) { return byte < 0x20 || (byte >= 0x7F && byte <= 0x9F); }
}  // namespace

void AppendPrintable(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // The bytes between two control bytes go in as one run.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!IsControl(byte)) continue;
    out.append(text.substr(run, i - run));
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
    run = i + 1;
  }
  out.append(text.substr(run));
}

std::size_t PrintableLength(std::string_view text) {
  std::size_t length = text.size();
  for (const char c : text) {
    if (IsControl(static_cast<unsigned char>(c))) length += 3;   // \xNN in place of the byte
  }
  return length;
}

std::string EscapedName(const std::string& name) {
  std::string shown;
  std::size_t run = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '\\') continue;
    AppendPrintable(shown, std::string_view(name).substr(run, i - run));
    shown += "\\x5C";
    run = i + 1;
  }
  AppendPrintable(shown, std::string_view(name).substr(run));
  return shown;
}

std::string Printable(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  AppendPrintable(shown, text);
  return shown;
}
