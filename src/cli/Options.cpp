// Parsing of one command's arguments against its option table.
#include "cli/Options.h"

#include <algorithm>
#include <sstream>

namespace {
// The pointer leads into def.options, so it holds only while `def` lives and its options stay
// unchanged.
const OptionDef* FindLong(const CommandDef& def, const std::string& name) {
  const auto it = std::find_if(def.options.begin(), def.options.end(),
                               [&](const OptionDef& option) { return option.longName == name; });
  return it == def.options.end() ? nullptr : &*it;
}

const OptionDef* FindShort(const CommandDef& def, char name) {
  const auto it = std::find_if(def.options.begin(), def.options.end(),
                               [&](const OptionDef& option) { return option.shortName == name; });
  return it == def.options.end() ? nullptr : &*it;
}
// The placeholder of the argument at `index` in the synopsis ("IMAGE", "NAME" of "NAME..."), from
// the arguments it begins with; empty when it does not name one there.
std::string ArgumentName(const CommandDef& def, std::size_t index) {
  // With "IMAGE NAME... [--json]", index 1 gives "NAME" and index 2 stops at the bracket and gives
  // an empty text.
  std::istringstream words(def.synopsis);
  std::string word;
  for (std::size_t i = 0; words >> word; ++i) {
    if (word.empty() || word[0] == '[' || word[0] == '-') break;
    if (i == index) return word.size() > 3 && word.ends_with("...") ? word.substr(0, word.size() - 3) : word;
  }
  return {};
}
}  // namespace

// Looks at options with a value only; a flag gives nullopt here even when it was given, and is
// asked for with Has.
std::optional<std::string> ParsedArgs::Value(const std::string& name) const {
  const auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

ParsedArgs ParseOptions(const CommandDef& def, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument are too short for an option and count as positional.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Parsing goes on after this, so an unknown option or a missing value still throws; only the
    // argument counts go unchecked.
    if (arg == "--help" || arg == "-h") {
      parsed.help = true;
      continue;
    }

    const OptionDef* option = nullptr;
    std::optional<std::string> inlineValue;
    // "--scale=4" has its '=' at 7, so the name is the 5 characters from 2, "scale", and the value
    // "4". "--scale=" gives an empty value, which still counts as given.
    if (arg.rfind("--", 0) == 0) {
      const std::size_t equals = arg.find('=');
      const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      if (equals != std::string::npos) inlineValue = arg.substr(equals + 1);
      option = FindLong(def, name);
    } else if (arg.size() == 2) {
      // Short options stand alone: "-abc" or "-x4" finds no option and is refused as unknown.
      option = FindShort(def, arg[1]);
    }
    if (!option) throw UsageError("unknown option " + arg);

    if (!option->takesValue) {
      if (inlineValue) throw UsageError("option --" + option->longName + " takes no value");
      parsed.flags.insert(option->longName);
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) throw UsageError("option " + arg + " needs a value");
      // The next argument is taken whatever it looks like, even "--" or one that begins with "-".
      inlineValue = args[++i];
    }
    // Stored under the long name, so the short and long spellings share one entry and the later
    // one wins.
    parsed.values[option->longName] = *inlineValue;
  }

  if (parsed.help) return parsed;
  if (parsed.positional.size() < def.minArgs) {
    const std::string name = ArgumentName(def, parsed.positional.size());
    throw UsageError("missing argument" + (name.empty() ? "" : " " + name));
  }
  if (def.maxArgs != kAnyCount && parsed.positional.size() > def.maxArgs) {
    // Indexing by maxArgs names the first argument too many.
    throw UsageError("unexpected argument " + parsed.positional[def.maxArgs]);
  }
  return parsed;
}
