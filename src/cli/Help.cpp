// krvtool's help texts: the command list, one page per command, and the one-line usage hint.
#include <optional>
#include <sstream>
#include <string_view>

#include "cli/Commands.h"
#include "platform/Process.h"

namespace {
// CommandHelp uses this column twice: to pad or break after an option's name, and as the indent it
// gives Wrapped. Both uses must stay equal, or the continuation lines of a help text no longer sit
// under its first line.
constexpr std::size_t kOptionColumn = 24;
constexpr std::size_t kLineWidth = 79;   // help pages fit a terminal of 80 columns

// The words of `text` in lines of at most kLineWidth columns, the lines after the first
// indented to `column` (where the first one starts).
std::string Wrapped(const std::string& text, std::size_t column) {
  // Reading word by word drops the spacing of the text: runs of blanks and line breaks in it count
  // as one gap, so a help text cannot force its own line break.
  std::istringstream words(text);
  std::string word, result;
  std::size_t used = column;
  while (words >> word) {
    // The 1 is the space before the word. With used at 70, a word of 8 characters ends at 79 and
    // stays, while one of 9 goes to the next line. The test used > column means the line already
    // holds a word, so a word too long for a whole line is written past the edge instead of
    // leaving an empty line before it.
    if (used > column && used + 1 + word.size() > kLineWidth) {
      result += "\n" + std::string(column, ' ');
      used = column;
    } else if (used > column) {
      result += ' ';
      ++used;
    }
    result += word;
    used += word.size();
  }
  return result;
}

// Builds the left column of an option's row. The option from WaitOption, which has no short name,
// becomes four spaces and "--wait SECONDS", 18 characters in all.
std::string OptionName(const OptionDef& option) {
  // A shortName of 0 means there is none. The four spaces are as wide as a dash, a letter, a comma
  // and a space, so the long names line up either way.
  std::string text = option.shortName ? std::string("-") + option.shortName + ", " : "    ";
  text += "--" + option.longName;
  if (option.takesValue) text += " " + option.valueName;
  return text;
}
}  // namespace

namespace {
// Each command's name beside the function that makes it, in the order the help lists them. A
// command's definition holds its whole help text, so a run makes only the one it was asked for.
struct CommandMaker {
  // MakeCommand searches by this name, while the help texts print def.name of the command made, so
  // the two must agree.
  std::string_view name;
  Command (*make)();
};
// A command needs a row here both to be found by MakeCommand and to appear in ToolHelp's list.
constexpr CommandMaker kCommandMakers[] = {
    {"ls", LsCommand},         {"csv", CsvCommand},           {"info", InfoCommand},
    {"map", MapCommand},       {"check", CheckCommand},       {"diff", DiffCommand},
    {"cat", CatCommand},       {"extract", ExtractCommand},   {"insert", InsertCommand},
    {"rm", RmCommand},         {"edit", EditCommand},         {"rename", RenameCommand},
    {"attrib", AttribCommand}, {"touch", TouchCommand},       {"build", BuildCommand},
    {"sync", SyncCommand},     {"kernel", KernelCommand},     {"retarget", RetargetCommand},
    {"allocate", AllocateCommand}, {"new", NewCommand},
};
}  // namespace

const std::vector<Command>& AllCommands() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and later calls make nothing again.
  static const std::vector<Command> commands = [] {
    std::vector<Command> all;
    for (const CommandMaker& maker : kCommandMakers) all.push_back(maker.make());
    return all;
  }();
  return commands;
}

// Compares whole names, case included, so "LS" or an empty name gives nullopt. The command
// returned is a fresh one, separate from the list AllCommands keeps.
std::optional<Command> MakeCommand(std::string_view name) {
  for (const CommandMaker& maker : kCommandMakers) {
    if (maker.name == name) return maker.make();
  }
  return std::nullopt;
}

// Ends without a line feed, so the caller decides what follows it.
std::string UsageLine(const CommandDef& def) { return "usage: krvtool " + def.name + " " + def.synopsis; }

std::string ToolHelp() {
  std::ostringstream text;
  text << "usage: krvtool COMMAND [OPTIONS] ARGS\n"
          "       krvtool --help | --version | help COMMAND | COMMAND --help\n\n"
          "KRV Imager's operations on cartridge ROM images, without a display.\n\n"
          "Commands:\n";
  for (const Command& command : AllCommands()) {
    std::string name = "  " + command.def.name;
    // Pads the name so that the summaries start at column 12, but would also cut a longer one.
    // With the two leading spaces, the longest names in the table, such as "retarget", take 10
    // characters and leave a gap of two; a name of more than 10 letters would lose its end.
    name.resize(12, ' ');
    text << name << command.def.summary << '\n';
  }
  text << "\n"
          "Names inside an image are given in PC form (menu.com) or as the exact 11\n"
          "characters (\"MENU    COM\"). Bank numbers are decimal, except where the editor\n"
          "shows them in hexadecimal: the bank usage of info and the BANK of allocate.\n"
          "Options may stand anywhere among the arguments; after \"--\" every argument is\n"
          "an argument, also one that begins with \"-\".\n\n"
          "Messages of the core go to standard error as \"krvtool: TEXT\"; a question is\n"
          "answered by the command's options and printed with its answer.\n\n"
          "Streams: an image, a PC file, a list file or a text named on the command line\n"
          "may be a pipe ("
       << process::PipeNamesExample()
       << ", or \"-\"\n"
          "for standard input). It is read whole, with the limits of a file: an image of\n"
          "more than 255 banks and a PC file of more than 8176 bytes are refused. \"-\" as\n"
          "IMAGE reads the image from standard input, and a changing command then needs\n"
          "-o OUT; \"-o -\" writes the result (an image, the CSV listing, cat's file) to\n"
          "standard output; \"insert IMAGE - --as NAME\" takes the PC file from standard\n"
          "input, dated now; \"build BASE -\" reads the list from it. Standard input gives\n"
          "one thing per command: the image, a PC file, the list, edit's text (read when\n"
          "no --from is given) or the answers of insert --replace ask; a command that\n"
          "would need two is a usage error. A file named \"-\" is reached as \"./-\".\n\n"
          "Commands that change an image write it in place, atomically, or to -o OUT and\n"
          "leave the image as it is; -n/--dry-run does everything but the write and\n"
          "prints what would change. A command that fails writes nothing, unless\n"
          "--keep-going is given; build saves what went in, as the batch build does.\n"
          "Saving asks \"Unallocated files will be lost. Do you want to continue?\" when\n"
          "a file has no bank: answered No, so the save is refused, unless --yes.\n\n"
          "One writer at a time: a command that changes an image locks it (flock) from\n"
          "before it reads it until the result is in place, and a command that reads\n"
          "an image shares the lock with other readers. A command waits for another\n"
          "program's lock up to --wait SECONDS (default 30, 0: not at all), and then\n"
          "fails with \"PATH is being changed by another program\", writing nothing.\n\n"
          "Reproducible images: with SOURCE_DATE_EPOCH set (seconds since 1970 UTC),\n"
          "every image written carries that moment, in UTC, as its directory header\n"
          "date, and a file inserted from standard input gets it too; two builds of the\n"
          "same inputs are then the same bytes. A value that is no number, or gives a\n"
          "date before 5 September 2010 or past 2099, is refused (exit 2).\n\n"
          "Exit status: 0 success, 1 the operation failed or was refused, 2 usage error;\n"
          "diff, as diff(1): 0 the same, 1 different, 2 every failure.\n";
  return text.str();
}

std::string CommandHelp(const CommandDef& def) {
  std::ostringstream text;
  text << UsageLine(def) << "\n\n" << def.description << '\n';
  // A command without options gets no "Options:" heading.
  if (!def.options.empty()) {
    text << "\nOptions:\n";
    for (const OptionDef& option : def.options) {
      std::string name = "  " + OptionName(option);
      // Keeps at least two spaces between name and help. An indented name of up to 22 characters
      // shares its line with the help; from 23 on, the help starts on a line of its own, indented
      // to the same column.
      if (name.size() + 2 > kOptionColumn) {
        text << name << "\n" << std::string(kOptionColumn, ' ');
      } else {
        name.resize(kOptionColumn, ' ');
        text << name;
      }
      // Both branches leave the output at kOptionColumn, which is where Wrapped assumes its first
      // word goes.
      text << Wrapped(option.help, kOptionColumn) << '\n';
    }
  }
  return text.str();
}
