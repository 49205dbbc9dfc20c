// The names Windows keeps for its devices. Win32 takes such a name for the device in every
// folder: "C:\images\NUL.rom" is the null device, "out\CON.TXT" the console. Only a full path
// of "\\?\" reaches a file of that name, and a file made that way can be neither opened nor
// deleted by most programs, so the programs neither write nor make one.
#include <algorithm>
#include <array>
#include <string_view>

#include "platform/System.h"

namespace {
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameLetters(std::string_view text, std::string_view upper) {
  return text.size() == upper.size() &&
         std::equal(text.begin(), text.end(), upper.begin(), [](char a, char b) { return Upper(a) == b; });
}

// The console's own names, which CreateFile opens as the console, are kept as well.
constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
// The ports, with a digit (COM0 and LPT0 among them, as newer Windows keeps them) or one of the
// superscripts 1, 2 and 3 in UTF-8.
constexpr std::array<std::string_view, 2> kPorts = {"COM", "LPT"};
constexpr std::array<std::string_view, 3> kSuperscripts = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};

bool IsPort(std::string_view base) {
  if (base.size() < 4) return false;
  const std::string_view kind = base.substr(0, 3), number = base.substr(3);
  if (std::none_of(kPorts.begin(), kPorts.end(), [&](std::string_view port) { return SameLetters(kind, port); })) {
    return false;
  }
  if (number.size() == 1) return number[0] >= '0' && number[0] <= '9';
  return std::find(kSuperscripts.begin(), kSuperscripts.end(), number) != kSuperscripts.end();
}
}  // namespace

namespace sys {

bool IsDeviceName(const std::string& name) {
  // What stands before the first dot is the device's name; blanks that end it are dropped, as
  // Windows drops them ("CON .rom" and "CON..." are the console too).
  std::string_view base(name);
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  if (IsPort(base)) return true;
  return std::any_of(kDevices.begin(), kDevices.end(), [&](std::string_view device) { return SameLetters(base, device); });
}

}  // namespace sys
