// krvtool's help texts: the command list, one page per command, and the one-line usage hint.
#include <sstream>

#include "cli/Commands.h"

namespace {
constexpr std::size_t kOptionColumn = 24;

std::string OptionName(const OptionSpec& option) {
  std::string text = option.shortName ? std::string("-") + option.shortName + ", " : "    ";
  text += "--" + option.longName;
  if (option.takesValue) text += " " + option.valueName;
  return text;
}
}  // namespace

const std::vector<Command>& AllCommands() {
  static const std::vector<Command> commands = {
      LsCommand(),     CsvCommand(),    InfoCommand(),    CheckCommand(),   ExtractCommand(),
      InsertCommand(), RmCommand(),     EditCommand(),    BuildCommand(),   SyncCommand(),
      KernelCommand(), RetargetCommand(), AllocateCommand(), NewCommand()};
  return commands;
}

std::string UsageLine(const CommandSpec& spec) { return "usage: krvtool " + spec.name + " " + spec.synopsis; }

std::string ToolHelp() {
  std::ostringstream text;
  text << "usage: krvtool COMMAND [OPTIONS] ARGS\n"
          "       krvtool --help | --version | COMMAND --help\n\n"
          "KRV Imager's operations on cartridge ROM images, without a display.\n\n"
          "Commands:\n";
  for (const Command& command : AllCommands()) {
    std::string name = "  " + command.spec.name;
    name.resize(12, ' ');
    text << name << command.spec.summary << '\n';
  }
  text << "\n"
          "Names inside an image are given in PC form (menu.com) or as the exact 11 characters\n"
          "(\"MENU    COM\"). Messages of the core go to standard error as \"krvtool: TEXT\"; a question\n"
          "is answered by the command's options and printed with its answer.\n\n"
          "Commands that change an image write it in place, atomically, or to -o OUT; -n/--dry-run\n"
          "does everything but the write and prints what would change. A command that fails writes\n"
          "nothing. Saving asks \"Unallocated files will be lost. Do you want to continue?\" when a\n"
          "file has no bank: answered No, so the save is refused, unless --yes is given.\n\n"
          "Exit status: 0 success, 1 the operation failed or was refused, 2 usage error.\n";
  return text.str();
}

std::string CommandHelp(const CommandSpec& spec) {
  std::ostringstream text;
  text << UsageLine(spec) << "\n\n" << spec.description << '\n';
  if (!spec.options.empty()) {
    text << "\nOptions:\n";
    for (const OptionSpec& option : spec.options) {
      std::string name = "  " + OptionName(option);
      if (name.size() + 2 > kOptionColumn) {
        text << name << "\n" << std::string(kOptionColumn, ' ');
      } else {
        name.resize(kOptionColumn, ' ');
        text << name;
      }
      text << option.help << '\n';
    }
  }
  return text.str();
}
