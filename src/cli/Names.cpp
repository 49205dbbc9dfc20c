// Finding a file of the image by the name a user typed.
#include "cli/Names.h"

#include <algorithm>
#include <cstdint>
#include <optional>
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

bool IsPattern(std::string_view argument) { return argument.find_first_of("*?[") != std::string_view::npos; }

namespace {
unsigned char Folded(char c) { return AsciiUpper(static_cast<unsigned char>(c)); }

struct ClassMatch {
  bool matched = false;
  std::size_t end = 0;   // just past the closing ]
};

// The bracket expression that opens at `at`, tried on `c`; none when no ] closes it. A ] right
// after the [ (or its ! or ^) belongs to the set.
std::optional<ClassMatch> MatchClass(std::string_view pattern, std::size_t at, char c) {
  std::size_t i = at + 1;
  const bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negated) ++i;
  const unsigned char folded = Folded(c);
  bool found = false;
  for (bool first = true; i < pattern.size() && (first || pattern[i] != ']'); first = false) {
    if (pattern[i] == '\\' && i + 1 < pattern.size()) ++i;
    unsigned char low = Folded(pattern[i]);
    unsigned char high = low;
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      i += 2;
      if (pattern[i] == '\\' && i + 1 < pattern.size()) ++i;
      high = Folded(pattern[i]);
    }
    if (low <= folded && folded <= high) found = true;
    ++i;
  }
  if (i >= pattern.size()) return std::nullopt;
  return ClassMatch{found != negated, i + 1};
}
}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  // One pass with a way back to the last *: each * retried on one more character of the name.
  constexpr std::size_t kNoStar = std::string_view::npos;
  std::size_t p = 0, n = 0, star = kNoStar, starName = 0;
  while (n < name.size()) {
    bool matched = false;
    std::size_t next = p + 1;
    if (p < pattern.size()) {
      const char c = pattern[p];
      if (c == '*') {
        star = ++p;
        starName = n;
        continue;
      }
      if (c == '?') {
        matched = true;
      } else if (const std::optional<ClassMatch> set = c == '[' ? MatchClass(pattern, p, name[n]) : std::nullopt) {
        matched = set->matched;
        next = set->end;
      } else {
        char literal = c;
        if (c == '\\' && p + 1 < pattern.size()) {
          literal = pattern[p + 1];
          next = p + 2;
        }
        matched = Folded(literal) == Folded(name[n]);
      }
    }
    if (matched) {
      p = next;
      ++n;
    } else if (star != kNoStar) {
      p = star;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool EntryMatches(std::string_view pattern, const CCARFile& file) {
  const std::string pcForm = DirectoryName(file.name).Padded().WithDot();
  if (MatchesPattern(pattern, pcForm)) return true;
  return pcForm.back() == '.' && MatchesPattern(pattern, std::string_view(pcForm).substr(0, pcForm.size() - 1));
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

// The length of the UTF-8 character of U+00A0 or above that starts at `i` (a letter of a path
// such as 日本.rom, whose later bytes may lie in 0x80-0x9F), in its one valid form; 0 for anything
// else: a byte that starts no such character, a C1 control written in UTF-8 (C2 80-C2 9F).
std::size_t PrintableCharacterLength(std::string_view text, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char lead = at(0);
  std::size_t length = 0;
  std::uint32_t point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07u;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((at(k) & 0xC0u) != 0x80u) return 0;
    point = point << 6 | (at(k) & 0x3Fu);
  }
  constexpr std::uint32_t kSmallest[] = {0, 0, 0xA0, 0x800, 0x10000};
  if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

// Calls `escape` for each byte to be shown as \xNN and `keep` for each run of bytes between.
template <typename Escape, typename Keep>
void SplitPrintable(std::string_view text, Escape escape, Keep keep) {
  std::size_t run = 0, i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      if (const std::size_t length = PrintableCharacterLength(text, i); length > 0) {
        i += length;
        continue;
      }
    }
    // A C1 control in UTF-8 is escaped whole, its lead byte with it.
    const bool c1 = byte == 0xC2 && i + 1 < text.size() && IsControl(static_cast<unsigned char>(text[i + 1]));
    if (!IsControl(byte) && !c1) {
      ++i;
      continue;
    }
    keep(text.substr(run, i - run));
    escape(byte);
    if (c1) escape(static_cast<unsigned char>(text[++i]));
    run = ++i;
  }
  keep(text.substr(run));
}
}  // namespace

void AppendPrintable(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  SplitPrintable(
      text,
      [&out](unsigned char byte) {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
      },
      [&out](std::string_view run) { out.append(run); });
}

std::size_t PrintableLength(std::string_view text) {
  std::size_t length = 0;
  SplitPrintable(
      text, [&length](unsigned char) { length += 4; },   // \xNN in place of the byte
      [&length](std::string_view run) { length += run.size(); });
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
