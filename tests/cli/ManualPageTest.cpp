// The manual page krvtool(1) against the built tool's help: the same commands, each with the
// help's usage line and exactly the help's options, so that neither can gain a command or an
// option that the other lacks.
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "ToolFixture.h"

namespace {
struct CommandText {
  std::string synopsis;
  std::vector<std::string> options;   // as the help writes them: "-o, --output OUT"
};
using CommandTexts = std::map<std::string, CommandText>;

// The words of a macro line's arguments; a quoted argument is one word, "" inside it a quote.
std::vector<std::string> MacroArguments(const std::string& text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    std::string word;
    if (text[i] == '"') {
      for (++i; i < text.size(); ++i) {
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') {
          word += '"';
          ++i;
        } else if (text[i] == '"') {
          ++i;
          break;
        } else {
          word += text[i];
        }
      }
    } else {
      while (i < text.size() && text[i] != ' ') word += text[i++];
    }
    words.push_back(word);
  }
  return words;
}

std::string WithoutEscapes(std::string text) {
  static const std::vector<std::pair<std::string, std::string>> escapes = {
      {"\\-", "-"}, {"\\(dq", "\""}, {"\\(aq", "'"}, {"\\fB", ""}, {"\\fI", ""},
      {"\\fR", ""}, {"\\fP", ""},  {"\\e", "\\"}};
  for (const auto& [escape, plain] : escapes) {
    for (std::size_t at = text.find(escape); at != std::string::npos; at = text.find(escape, at + plain.size())) {
      text.replace(at, escape.size(), plain);
    }
  }
  return text;
}

// The text a line of the page shows: the font macros' arguments joined as troff joins them
// (.B and .I with blanks, the alternating ones without).
std::string ShownText(const std::string& line) {
  if (line.empty() || line[0] != '.') return WithoutEscapes(line);
  const std::size_t blank = line.find(' ');
  const std::string macro = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
  const std::vector<std::string> words = MacroArguments(blank == std::string::npos ? "" : line.substr(blank + 1));
  const bool alternating = macro.size() == 2;
  std::string text;
  for (const std::string& word : words) text += (text.empty() || alternating ? "" : " ") + word;
  return WithoutEscapes(text);
}

// Each .SS of the COMMANDS section: its first line is the usage line, and each item (.TP) that
// is not nested in .RS names one option.
CommandTexts PageCommands(const std::string& path) {
  std::ifstream page(path);
  EXPECT_TRUE(page) << path;
  CommandTexts commands;
  std::string section, line;
  CommandText* current = nullptr;
  int nesting = 0;
  bool itemFollows = false, synopsisFollows = false;
  while (std::getline(page, line)) {
    if (line.rfind(".\\\"", 0) == 0) continue;
    if (line.rfind(".SH ", 0) == 0) {
      section = line.substr(4);
      current = nullptr;
    } else if (line.rfind(".SS ", 0) == 0 && section == "COMMANDS") {
      current = &commands[line.substr(4)];
      synopsisFollows = true;
    } else if (!current) {
      continue;
    } else if (line.rfind(".RS", 0) == 0) {
      ++nesting;
    } else if (line.rfind(".RE", 0) == 0) {
      --nesting;
    } else if (line.rfind(".TP", 0) == 0) {
      itemFollows = nesting == 0;
    } else if (synopsisFollows) {
      current->synopsis = ShownText(line);
      synopsisFollows = false;
    } else if (itemFollows) {
      current->options.push_back(ShownText(line));
      itemFollows = false;
    }
  }
  return commands;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Sorted(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  std::string text;
  for (const std::string& item : items) text += item + "\n";
  return text;
}

class ManualPage : public ToolTest {
 protected:
  // The usage line without "usage: ", and the name column of the option list, which ends at the
  // first two blanks.
  CommandText HelpOf(const std::string& command) const {
    const ToolResult help = Run({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    const std::vector<std::string> lines = Lines(help.out);
    CommandText text;
    text.synopsis = lines.empty() ? "" : lines[0].substr(std::string("usage: ").size());
    bool inOptions = false;
    for (const std::string& line : lines) {
      if (line == "Options:") inOptions = true;
      const std::size_t start = line.find_first_not_of(' ');
      if (!inOptions || start == std::string::npos || start > 6 || line[start] != '-') continue;
      text.options.push_back(line.substr(start, line.find("  ", start) - start));
    }
    return text;
  }
};

TEST_F(ManualPage, HasEveryCommandOfTheHelpAndNoOther) {
  const CommandTexts page = PageCommands(KRV_MANUAL_PAGE);
  std::vector<std::string> pageNames;
  for (const auto& entry : page) pageNames.push_back(entry.first);
  EXPECT_EQ(Sorted(pageNames), Sorted(HelpCommands()));
}

TEST_F(ManualPage, GivesEachCommandTheHelpsUsageLineAndOptions) {
  const CommandTexts page = PageCommands(KRV_MANUAL_PAGE);
  for (const std::string& command : HelpCommands()) {
    SCOPED_TRACE(command);
    const auto found = page.find(command);
    if (found == page.end()) continue;   // reported by the test above
    const CommandText help = HelpOf(command);
    EXPECT_EQ(found->second.synopsis, help.synopsis);
    EXPECT_EQ(Sorted(found->second.options), Sorted(help.options));
  }
}
}  // namespace
