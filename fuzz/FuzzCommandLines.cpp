// The two command-line parsers: the editor's batch command line (/I /K /O /X and the
// framework's switches) and krvtool's option parser for every command. Arguments are the input
// cut at zero bytes; the first byte picks the krvtool command.
#include <string>
#include <vector>

#include "batch/CmdLine.h"
#include "cli/Commands.h"
#include "cli/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<std::string> args;
  std::string current;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  args.push_back(current);

  CKRVCmdLine cmdLine;
  cmdLine.ParseArguments(args);
  (void)CommandLineInformation(args);

  const std::vector<Command>& commands = AllCommands();
  const CommandDef& def = commands[data[0] % commands.size()].def;
  try {
    const ParsedArgs parsed = ParseOptions(def, args);
    (void)parsed.Value("output");
  } catch (const UsageError&) {
    // a usage error is the parser's answer to bad arguments
  }
  return 0;
}
