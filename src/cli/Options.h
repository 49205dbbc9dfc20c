#pragma once
// krvtool's command-line options: git-style, options anywhere among the arguments, "--name VALUE",
// "--name=VALUE", "-x VALUE", and "--" before arguments that begin with "-".
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

struct OptionDef {
  std::string longName;       // without "--"
  char shortName = 0;         // 0: none
  bool takesValue = false;
  std::string valueName;      // for the help text: "OUT", "DIR", ...
  std::string help;
};

struct CommandDef {
  std::string name;
  std::string synopsis;       // "IMAGE [--all] [--json]", the usage hint's arguments
  std::string summary;        // one line for the command list
  std::string description;    // the rest of `krvtool COMMAND --help`
  std::vector<OptionDef> options;
  std::size_t minArgs = 0;
  std::size_t maxArgs = 0;    // kAnyCount: no limit
};

inline constexpr std::size_t kAnyCount = static_cast<std::size_t>(-1);

// A usage error: exit status 2 with a one-line usage hint.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ParsedArgs {
  std::set<std::string> flags;                     // long names of the flags given
  std::map<std::string, std::string> values;       // long name -> the last value given
  std::vector<std::string> positional;
  bool help = false;

  bool Has(const std::string& name) const { return flags.count(name) != 0 || values.count(name) != 0; }
  std::optional<std::string> Value(const std::string& name) const;
};

// Parses the arguments after the command name; throws UsageError for an unknown option, a
// missing value or a wrong number of arguments (not when --help is given).
ParsedArgs ParseOptions(const CommandDef& def, const std::vector<std::string>& args);
