#pragma once
// Names of files inside an image as given on the command line: the PC form ("menu.com", made
// into the directory name as insertion makes it) or the exact 11 characters ("MENU    COM").
#include <string>
#include <string_view>

#include "image/CAR.h"

const CCARFile* FindByArgument(const CCAR& car, const std::string& argument);
// Whether an argument holds a shell-style pattern character: *, ? or [.
bool IsPattern(std::string_view argument);
// Whether `name` matches the shell-style `pattern` without regard to case (ASCII letters): * any
// run of characters, ? any one, [abc], [a-z] and [!...] or [^...] one of a set or not, a
// backslash the next character as it stands. A [ without its ] is a plain character.
bool MatchesPattern(std::string_view pattern, std::string_view name);
// Whether a file's PC form matches `pattern`: NAME.EXT, and for a file without an extension
// both NAME and NAME. (so that *.* and MAI? both match MAIN).
bool EntryMatches(std::string_view pattern, const CCARFile& file);
// The name to hand insertion (whose naming rule reads PC names): the argument itself in PC
// form, and for the exact 11 characters the PC name that the rule turns back into them.
std::string InsertionName(const std::string& argument);
// The 11 characters stored for a name the user gives a file (insert --as, rename): the exact 11
// characters as they stand, or the PC form NAME.EXT with a name part of at most 8 characters
// and an extension of at most 3, one dot between and no blank; letters a-z become upper case,
// as the file properties dialog makes them. Anything else is refused with a UsageError that
// says why: a longer part, a second dot, a folder separator, an empty name, and any byte that is
// not printable ASCII (a control byte would drive a terminal; a byte of a multi-byte character
// is not the letter typed).
std::string NewEntryName(const std::string& argument);
// The PC name that insertion's naming rule turns into `stored` (11 characters as NewEntryName
// gives them), for insert --as.
std::string InsertionNameFor(const std::string& stored);
// The shortest name that finds `file` again on the command line: its PC form (MENU.COM) when
// that leads back to this file, else the exact 11 characters.
std::string CommandLineName(const CCAR& car, const CCARFile& file);
// The text with every control byte (0x00-0x1F, 0x7F-0x9F, which terminals obey) shown as \xNN,
// so that a name from an image cannot drive the terminal; a C1 control written in UTF-8 (C2 80 to
// C2 9F) is shown as its two bytes. The bytes of a UTF-8 character of U+00A0 or above stay as
// they are, so that a path such as 日本.rom reads as itself. For human output only.
std::string Printable(const std::string& text);
// The name as `ls --names` prints it, one a line: every control byte and the backslash as \xNN,
// so that a line is one name and `printf '%b'` gives its bytes back.
std::string EscapedName(const std::string& name);
// Printable's text appended to `out`, without a string of its own; and its length.
void AppendPrintable(std::string& out, std::string_view text);
std::size_t PrintableLength(std::string_view text);
