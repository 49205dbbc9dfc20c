// krvtool map: the bank map of an image as a PNG picture, without a display.
#include <charconv>
#include <iostream>

#include "cli/Commands.h"
#include "cli/ImageLocks.h"
#include "cli/MapPicture.h"
#include "cli/Session.h"
#include "cli/Streams.h"
#include "document/BankUsage.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace {
// A missing option gives the default; given text must be a whole number in range. std::from_chars
// skips no blanks and takes no plus sign, and reports empty text as an error.
int ScaleFrom(const ParsedArgs& args) {
  const std::optional<std::string> text = args.Value("scale");
  if (!text) return kDefaultMapScale;
  int scale = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), scale);
  // Comparing end with the end of the text refuses trailing characters: "4x" parses as 4 but stops
  // one character early. The message spells the range out, so it must change along with the two
  // constants.
  if (error != std::errc() || end != text->data() + text->size() || scale < kMinMapScale || scale > kMaxMapScale) {
    throw UsageError("--scale takes a whole number from 1 to 8");
  }
  return scale;
}

int RunMap(const ParsedArgs& args, CliHost& host) {
  const std::optional<std::string> output = args.Value("output");
  if (!output) throw UsageError("map needs -o FILE");
  const int scale = ScaleFrom(args);
  const std::string& image = args.positional[0];
  // A picture written over the image would lose every file of it.
  if (OutputIsInput(host, output, {image})) return kExitFailure;
  // "-o -" is standard output, as for every other output; a picture is no more for a terminal
  // than an image is.
  const bool toStandardOutput = IsStandardOutput(*output);
  if (toStandardOutput && process::StandardOutputIsTerminal()) {
    throw UsageError("standard output is a terminal: the picture is not written to it (redirect it to a file or a "
                     "pipe, or give -o FILE)");
  }
  ImageLocks locks(host, args);
  if (!locks.Share(image)) return kExitFailure;
  CKRVImageDoc doc(host);
  if (!OpenImage(doc, host, locks, image)) return kExitFailure;
  const std::vector<std::uint8_t> png = EncodePng(RenderBankMap(CollectBankUsage(doc.m_car), scale));
  if (toStandardOutput) {
    std::cout.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return std::cout.flush() ? kExitSuccess : kExitFailure;
  }
  try {
    // -o was resolved when the command began: a link found there now is not followed.
    WriteOptions options;
    options.followLink = false;
    options.shownAs = *output;
    files::WriteAtomically(ResolvedOutput(*output), png, options);
  } catch (const FileError& error) {
    host.Fail(*output + ": cannot write: " + error.what());
    return kExitFailure;
  }
  return kExitSuccess;
}
}  // namespace

Command MapCommand() {
  return {{"map", "IMAGE -o FILE [--scale N]", "draw the bank map of an image as a PNG picture",
           "Draws the bank map as the editor's ROM information shows it: one cell per\n"
           "bank, 16 a row, labelled with its bank number in hexadecimal and filled in\n"
           "proportion to its use (the kernel's and the directory's part included) in\n"
           "the colour of its role: kernel (banks 0, 1, 3), directory (bank 2), system\n"
           "or user bank; the rest of the cell is free space, an over-full bank is red.\n"
           "A legend follows. The picture is written to FILE as PNG (replaced when it\n"
           "exists, never over the image), or with -o - to standard output when that is\n"
           "not a terminal; no display is needed.",
           {{"output", 'o', true, "FILE", "write the picture to FILE"},
            {"scale", 0, true, "N", "draw at N times the size, 1 to 8 (default 2)"},
            WaitOption()},
           1, 1},
          RunMap};
}
