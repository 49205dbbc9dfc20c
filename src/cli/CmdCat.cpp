// krvtool cat: the bytes of files of the image, to standard output or to a PC file.
#include <iostream>

#include "cli/Commands.h"
#include "cli/FileOutput.h"
#include "cli/ImageLocks.h"
#include "cli/Names.h"
#include "cli/OutputFile.h"
#include "cli/Session.h"
#include "cli/Streams.h"

namespace {
// Joins the bytes of the chosen files in one buffer and writes them in a single step, to standard
// output or to the -o file. RunCat does the work and CatCommand hands it out with its options. The
// output is compared with the image path before the lock is taken and the image is opened. The
// selection points at files of the open document, so the document must stay open until their bytes
// are copied.
int RunCat(const ParsedArgs& args, CliHost& host) {
  const std::string& image = args.positional[0];
  std::optional<std::string> output = args.Value("output");
  // Without -o the check gets "-", so standard output is covered by the same test as a named file.
  if (OutputIsInput(host, output.value_or("-"), {image})) return kExitFailure;
  // From here on an empty output means standard output, whether -o was left out or named it.
  if (output && IsStandardOutput(*output)) output.reset();
  ImageLocks locks(host, args);
  if (!locks.Share(image)) return kExitFailure;
  CKRVImageDoc doc(host);
  if (!OpenImage(doc, host, locks, image)) return kExitFailure;
  // The files one after the other, as cat(1) joins them; a name that finds nothing fails the
  // command, and a FILE is then not written at all.
  const std::vector<std::string> names(args.positional.begin() + 1, args.positional.end());
  const FileSelection selection = SelectFiles(doc.m_car, host, names, true);
  std::vector<std::uint8_t> bytes;
  for (const CCARFile* file : selection.files) {
    const std::vector<std::uint8_t> part = OutputBytes(*file, args.Has("text"));
    bytes.insert(bytes.end(), part.begin(), part.end());
  }
  if (!output) {
    // write() is given the length, so zero bytes pass through, and no line end is added after the
    // last file.
    std::cout.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return selection.missing ? kExitFailure : kExitSuccess;
  }
  if (selection.missing) return kExitFailure;
  return WriteOutputFile(host, *output, bytes) ? kExitSuccess : kExitFailure;
}
}  // namespace

// At least two arguments, IMAGE and one NAME, are required, so RunCat can read positional[0]
// without checking.
Command CatCommand() {
  return {{"cat", "IMAGE NAME... [--text] [-o FILE]", "print files of the image",
           "Writes the bytes of each file named, one after the other in the order given\n"
           "(the files of a pattern such as '*.txt' in the directory's order), to\n"
           "standard output, or to FILE with -o (replaced when it exists, never the\n"
           "image itself). A name that names no file fails the command (exit 1) after\n"
           "the others are printed; FILE is then not written. --text turns each 0x9B,\n"
           "the 8-bit machine's line end, into a line feed, as the text editor shows\n"
           "the lines; every other byte is written as it is. The image is not changed.",
           {{"text", 0, false, "", "0x9B line ends as line feeds"},
            {"output", 'o', true, "FILE", "write to FILE instead (- is standard output)"},
            WaitOption()},
           2, kAnyCount},
          RunCat};
}
