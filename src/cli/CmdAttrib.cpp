// krvtool attrib: the status bits the file properties dialog edits, by the Status column's letters.
#include <iostream>

#include "cli/Commands.h"
#include "cli/ImageLocks.h"
#include "cli/Names.h"
#include "cli/PropertyEdit.h"
#include "cli/Session.h"
#include "image/Ascii.h"
#include "image/Listing.h"

namespace {
// The bits whose boxes the dialog enables: the same for every file.
std::uint8_t DialogEditableBits() {
  CCAR image;
  const CCARFile& file = image.AppendFile(std::make_unique<CCARFile>());
  return EditableStatusBits(FileProperties(image, file));
}

// The bits LETTERS names, by the letter the Status column shows for each ("p", "h", "a"). Only
// the bits the dialog lets the user set may be named; any other letter is a usage error.
std::uint8_t BitsOf(const std::string& letters, const std::string& option) {
  const std::uint8_t editable = DialogEditableBits();
  std::uint8_t bits = 0;
  for (const char typed : letters) {
    // Lower-cased first, so P and p name the same bit.
    const char letter = static_cast<char>(AsciiLower(static_cast<std::uint8_t>(typed)));
    int found = -1;
    for (int bit = 0; bit < kStatusBits; ++bit) {
      // Each bit is rendered alone and compared with the typed letter. The accepted letters are
      // therefore the ones StatusLetters prints, with no second table to keep in step.
      if (StatusLetters(static_cast<std::uint8_t>(1u << bit)) == std::string(1, letter)) found = bit;
    }
    // The test for -1 comes first because a shift by a negative count is undefined. The mask test
    // then turns away a bit that has a letter but no enabled box.
    if (found < 0 || !(editable & (1u << found))) {
      throw UsageError("--" + option + " takes the letters p (protected), h (hidden) and a (archive)");
    }
    // A letter given twice changes nothing: pp yields the same bits as p.
    bits = static_cast<std::uint8_t>(bits | (1u << found));
  }
  // The loop runs zero times for an empty string and would leave a mask of 0, a request that
  // changes nothing, so it is refused here.
  if (letters.empty()) throw UsageError("--" + option + " needs letters: p, h or a");
  return bits;
}

int PrintStatus(const ParsedArgs& args, CliHost& host) {
  ImageLocks locks(host, args);
  if (!locks.Share(args.positional[0])) return kExitFailure;
  CKRVImageDoc doc(host);
  if (!OpenImage(doc, host, locks, args.positional[0])) return kExitFailure;
  const std::vector<std::string> names(args.positional.begin() + 1, args.positional.end());
  const FileSelection selection = SelectFiles(doc.m_car, host, names);
  // One file named plainly: its letters alone. Several, or a pattern: each line says whose.
  const bool named = names.size() > 1 || IsPattern(names.front());
  std::string out;
  for (const CCARFile* file : selection.files) {
    if (named) out += Printable(CommandLineName(doc.m_car, *file)) + ": ";
    out += StatusLetters(file->status) + '\n';
  }
  std::cout << out;
  return selection.missing ? kExitFailure : kExitSuccess;
}

int RunAttrib(const ParsedArgs& args, CliHost& host) {
  const std::optional<std::string> set = args.Value("set");
  const std::optional<std::string> clear = args.Value("clear");
  if (!set && !clear) {
    if (args.Has("output") || args.Has("dry-run")) throw UsageError("-o and --dry-run go with --set or --clear");
    return PrintStatus(args, host);
  }
  const std::uint8_t setBits = set ? BitsOf(*set, "set") : 0;
  const std::uint8_t clearBits = clear ? BitsOf(*clear, "clear") : 0;
  if (setBits & clearBits) throw UsageError("--set and --clear name the same letter");

  const auto change = [&](FileProperties& properties, const CCARFile&, CliHost&) {
    for (const StatusBox& box : properties.StatusBoxes()) {
      const unsigned bit = 1u << box.bit;
      if (setBits & bit) properties.SetStatusBit(box.bit, true);
      if (clearBits & bit) properties.SetStatusBit(box.bit, false);
    }
    return true;
  };
  return RunPropertyChange(args, host, change, true);
}
}  // namespace

Command AttribCommand() {
  return {{"attrib", "IMAGE NAME... [--set LETTERS] [--clear LETTERS]", "show or change the status bits of files",
           "Sets or clears the status bits the file properties dialog edits, named by\n"
           "the letters of the Status column: p (Protected), h (Hidden), a (Archive),\n"
           "on each file named (NAME may be a pattern such as '*.com'). The files'\n"
           "other status bits are kept. With neither option, prints the Status column\n"
           "as ls shows it (\"pa\"; bit 3 shows as a blank) and changes nothing: for one\n"
           "NAME alone, or else a line \"NAME: pa\" for each file. A name that finds no\n"
           "file fails the command (exit 1), and nothing is written.",
           {{"set", 0, true, "LETTERS", "set these bits, e.g. ph"},
            {"clear", 0, true, "LETTERS", "clear these bits"},
            OutputOption(), DryRunOption(), YesOption(), WaitOption()},
           2, kAnyCount},
          RunAttrib};
}
