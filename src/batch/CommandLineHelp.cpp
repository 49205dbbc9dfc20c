// What the editor prints for --help and --version: answered before any window or display is
// needed, so that both work on a machine without one.
#include "batch/CmdLine.h"

namespace {
constexpr const char* kEditorHelp =
    "usage: krvimage [IMAGE]\n"
    "       krvimage IMAGE /I LIST /O OUT /X\n"
    "       krvimage --help | --version\n"
    "\n"
    "Opens IMAGE, a cartridge ROM image of KorvanDOS X, in the KRV Imager editor; without\n"
    "IMAGE the most recent image, or a new one.\n"
    "\n"
    "  /I LIST    insert the PC files that the list file names (one a line,\n"
    "             \"#include PATH\" reads a further list), replacing only by newer files\n"
    "  /O OUT     save the result as OUT and end, without a window\n"
    "  /X         end the line: the image is opened only when the last argument is the\n"
    "             image or a switch other than /I, /K and /O\n"
    "  /K FILE    accepted and passed over\n"
    "\n"
    "krvtool offers the same operations without a display; see krvimage(1) and krvtool(1).\n";
}  // namespace

std::optional<std::string> CommandLineInformation(const std::vector<std::string>& args) {
  if (args.size() != 1) return std::nullopt;
  if (args[0] == "--help") return std::string(kEditorHelp);
  if (args[0] == "--version") return std::string("KRV Imager ") + KRV_VERSION + "\n";
  return std::nullopt;
}
