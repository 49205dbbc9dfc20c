// krvtool cat: the bytes of a file of the image, to standard output or to a PC file.
#include <iostream>

#include "cli/Commands.h"
#include "cli/FileOutput.h"
#include "cli/ImageLocks.h"
#include "cli/Names.h"
#include "cli/OutputFile.h"
#include "cli/Session.h"
#include "cli/Streams.h"

namespace {
int RunCat(const ParsedArgs& args, CliHost& host) {
  const std::string& image = args.positional[0];
  std::optional<std::string> output = args.Value("output");
  if (OutputIsInput(host, output.value_or("-"), {image})) return kExitFailure;
  if (output && IsStandardOutput(*output)) output.reset();
  ImageLocks locks(host, args);
  if (!locks.Share(image)) return kExitFailure;
  CKRVImageDoc doc(host);
  if (!OpenImage(doc, host, locks, image)) return kExitFailure;
  const CCARFile* file = FindFileOrFail(doc.m_car, host, args.positional[1]);
  if (!file) return kExitFailure;
  const std::vector<std::uint8_t> bytes = OutputBytes(*file, args.Has("text"));
  if (!output) {
    std::cout.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return kExitSuccess;
  }
  return WriteOutputFile(host, *output, bytes) ? kExitSuccess : kExitFailure;
}
}  // namespace

Command CatCommand() {
  return {{"cat", "IMAGE NAME [--text] [-o FILE]", "print a file of the image",
           "Writes the bytes of the file NAME to standard output, or to FILE with -o\n"
           "(replaced when it exists, never the image itself). --text turns each 0x9B,\n"
           "the 8-bit machine's line end, into a line feed, as the text editor shows\n"
           "the lines; every other byte is written as it is. The image is not changed.",
           {{"text", 0, false, "", "0x9B line ends as line feeds"},
            {"output", 'o', true, "FILE", "write to FILE instead (- is standard output)"},
            WaitOption()},
           2, 2},
          RunCat};
}
