#pragma once
// krvtool's commands: each has its option table and help text, and a function that runs it and
// returns the exit status (0 success, 1 failed or refused; usage errors throw UsageError).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliHost.h"
#include "cli/Options.h"

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct Command {
  CommandDef def;
  int (*run)(const ParsedArgs& args, CliHost& host);
  // The exit status of a run whose output did not reach standard output (diff's 1 says "different").
  int troubleStatus = kExitFailure;
};

// Every command, in the order the help lists them.
const std::vector<Command>& AllCommands();
// The command of that name, made on its own; none when there is no such command.
std::optional<Command> MakeCommand(std::string_view name);

// Listing and information (CmdListing.cpp).
Command LsCommand();
Command CsvCommand();
Command InfoCommand();
Command CheckCommand();
// The bank map as a picture (CmdMap.cpp).
Command MapCommand();
// Two images compared (CmdDiff.cpp).
Command DiffCommand();
// A file of an image printed (CmdCat.cpp).
Command CatCommand();
// Files of an image (CmdFiles.cpp).
Command ExtractCommand();
Command InsertCommand();
Command RmCommand();
Command EditCommand();
// One directory entry, as the file properties dialog changes it (CmdRename.cpp, ...).
Command RenameCommand();
Command AttribCommand();
Command TouchCommand();
// Whole images (CmdImage.cpp).
Command BuildCommand();
Command SyncCommand();
Command KernelCommand();
Command RetargetCommand();
Command AllocateCommand();
Command NewCommand();

// The help texts (Help.cpp).
std::string ToolHelp();
std::string CommandHelp(const CommandDef& def);
std::string UsageLine(const CommandDef& def);
