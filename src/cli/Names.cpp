// Finding a file of the image by the name a user typed.
#include "cli/Names.h"

#include <algorithm>
#include <utility>

#include "cli/Options.h"

#include "document/KRVImageDoc.h"
#include "image/Ascii.h"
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

std::string NewEntryName(const std::string& argument) {
  const std::string shown = Printable(argument);
  const auto printableAscii = [](char c) { return c >= 0x20 && c < 0x7F; };
  if (!std::all_of(argument.begin(), argument.end(), printableAscii)) {
    throw UsageError(shown + ": a name holds printable ASCII characters only");
  }
  std::string stored;
  if (IsDirectoryForm(argument)) {
    stored = argument;
  } else {
    if (argument.find_first_of("/\\") != std::string::npos) {
      throw UsageError(shown + ": a name holds no folder separator");
    }
    if (argument.find(' ') != std::string::npos) {
      throw UsageError(shown + ": a name in PC form holds no blank (give the exact 11 characters for one)");
    }
    const std::size_t dot = argument.find('.');
    if (dot != std::string::npos && argument.find('.', dot + 1) != std::string::npos) {
      throw UsageError(shown + ": a name has one dot at most, before its extension");
    }
    const std::string base = argument.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : argument.substr(dot + 1);
    if (base.size() > kNameBaseWidth || extension.size() > kNameExtensionWidth) {
      throw UsageError(shown + ": a name has at most 8 characters and an extension of at most 3");
    }
    stored = DirectoryName::FromParts(base, extension).Text();
  }
  if (stored.find_first_not_of(' ') == std::string::npos) throw UsageError("the new name is empty");
  std::transform(stored.begin(), stored.end(), stored.begin(),
                 [](unsigned char c) { return static_cast<char>(AsciiUpper(c)); });
  return stored;
}

std::string InsertionNameFor(const std::string& stored) {
  // The rule takes a second character ':' for a drive and drops what precedes it: a folder in
  // front keeps the whole name its own.
  return "./" + DirectoryName(stored).WithDot();
}

const CCARFile* FindByArgument(const CCAR& car, const std::string& argument) {
  if (argument.size() == kDirectoryNameWidth) {
    if (const CCARFile* exact = car.FindFile(argument)) return exact;
  }
  return car.FindFile(MakeRomName(InsertionName(argument)));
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
