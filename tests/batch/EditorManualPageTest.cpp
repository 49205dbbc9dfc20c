// The manual page krvimage(1) against the editor's --help: the same switches, so that neither
// can gain one that the other lacks.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "batch/CmdLine.h"

namespace {
using Switches = std::set<std::string>;

Switches SwitchesIn(const std::string& text) {
  static const std::regex kSwitch(R"((^|[ |\n])(/[A-Z]|--[a-z]+)\b)");
  Switches found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kSwitch); it != std::sregex_iterator(); ++it) {
    found.insert((*it)[2]);
  }
  return found;
}

// The switches that the items of the page's OPTIONS section name, with troff's escaped dashes
// made plain.
Switches PageSwitches(const std::string& path) {
  std::ifstream page(path);
  EXPECT_TRUE(page) << path;
  std::string line, items;
  bool inOptions = false, itemFollows = false;
  while (std::getline(page, line)) {
    if (line.rfind(".SH ", 0) == 0) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (line.rfind(".TP", 0) == 0) {
      itemFollows = true;
    } else if (itemFollows) {
      for (std::size_t at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at)) line.erase(at, 1);
      items += line.substr(line.find(' ') + 1) + "\n";
      itemFollows = false;
    }
  }
  return SwitchesIn(items);
}

TEST(EditorManualPage, NamesTheSwitchesOfTheHelpAndNoOther) {
  const auto help = CommandLineInformation({"--help"});
  ASSERT_TRUE(help);
  const Switches page = PageSwitches(KRV_EDITOR_MANUAL_PAGE);
  EXPECT_EQ(page, SwitchesIn(*help));
  EXPECT_EQ(page, (Switches{"--help", "--version", "/I", "/K", "/O", "/X"}));
}
}  // namespace
