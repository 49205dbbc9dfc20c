// The two command-line parsers: the editor's batch command line (/I /K /O /X and the
// framework's switches) and krvtool's option parser for every command. Arguments are the input
// cut at zero bytes; the first byte picks the krvtool command. Whatever the arguments, a parser
// ends with a result that holds only what was given, or (krvtool's) with a usage error.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch/CmdLine.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "support/MemoryFiles.h"

namespace {
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "command line: %s\n", what);
  std::abort();
}

bool IsOneOf(const std::string& text, const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), text) != args.end();
}

void BatchCommandLine(const std::vector<std::string>& args) {
  CKRVCmdLine cmdLine;
  cmdLine.ParseArguments(args);
  for (const std::string* value : {&cmdLine.m_strFileName, &cmdLine.m_strListFile, &cmdLine.m_strOutputFile}) {
    if (!value->empty() && !IsOneOf(*value, args)) Fail("a path that was not given");
  }
  for (const std::string& other : cmdLine.m_otherSwitches) {
    if (std::none_of(args.begin(), args.end(), [&](const std::string& arg) { return !arg.empty() && arg.substr(1) == other; })) {
      Fail("a switch that was not given");
    }
  }
  if (cmdLine.m_nShellCommand == CKRVCmdLine::Command::FileOpen && cmdLine.m_strFileName.empty()) {
    Fail("an open without an image");
  }
  (void)CommandLineInformation(args);

  // The most recent image stands in for a missing name only when it can be read.
  MemoryFiles disk;
  disk.Put("recent.rom", {1, 2, 3});
  const bool named = !cmdLine.m_strFileName.empty();
  ApplyMostRecentFile(cmdLine, args.empty() ? std::string("recent.rom") : args.back());
  if (!named && cmdLine.m_nShellCommand == CKRVCmdLine::Command::FileOpen && cmdLine.m_strFileName != "recent.rom") {
    Fail("a most recent image that cannot be read was opened");
  }
}

void ToolOptions(const CommandDef& def, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  try {
    parsed = ParseOptions(def, args);
  } catch (const UsageError&) {
    return;   // a usage error is the parser's answer to bad arguments
  }
  const auto option = [&def](const std::string& name) {
    const auto it = std::find_if(def.options.begin(), def.options.end(), [&](const OptionDef& o) { return o.longName == name; });
    return it == def.options.end() ? nullptr : &*it;
  };
  for (const std::string& flag : parsed.flags) {
    if (option(flag) == nullptr || option(flag)->takesValue) Fail("a flag that is no flag");
  }
  for (const auto& entry : parsed.values) {
    if (option(entry.first) == nullptr || !option(entry.first)->takesValue) Fail("a value for an option without one");
  }
  // The arguments in the order given: each comes later in the line than the one before.
  auto from = args.begin();
  for (const std::string& argument : parsed.positional) {
    from = std::find(from, args.end(), argument);
    if (from == args.end()) Fail("an argument that was not given, or out of order");
    ++from;
  }
  if (!parsed.help) {
    if (parsed.positional.size() < def.minArgs) Fail("too few arguments accepted");
    if (def.maxArgs != kAnyCount && parsed.positional.size() > def.maxArgs) Fail("too many arguments accepted");
  }
}
}  // namespace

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

  BatchCommandLine(args);
  const std::vector<Command>& commands = AllCommands();
  ToolOptions(commands[data[0] % commands.size()].def, args);
  return 0;
}
