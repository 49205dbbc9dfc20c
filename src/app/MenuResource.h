#pragma once
// The menu, toolbar, accelerator table and command prompts of the main frame, as data. The frame
// makes an action for every command of the menu, also for those of the popups and items its menu
// bar leaves out.
#include <QKeyCombination>
#include <string>
#include <vector>

#include "app/CommandIds.h"

inline constexpr int kSeparator = 0;
inline constexpr int kIdlePrompt = 57345;    // the framework's "Ready": replaced by the status text
inline constexpr int kRecentFileCount = 6;

struct MenuItemRes {
  int id = kSeparator;
  const char* text = "";
  bool grayed = false;
};

struct PopupRes {
  const char* title;
  std::vector<MenuItemRes> items;
};

// Menu resource 128: six popups, in the menu bar's order.
const std::vector<PopupRes>& MainMenuResource();
// Toolbar resource 128, buttons in order; kSeparator for a gap.
const std::vector<int>& ToolbarResource();

struct AccelRes {
  QKeyCombination keys;
  int id;
};
// Accelerator table 128.
const std::vector<AccelRes>& AcceleratorTable();

// The command's string: the status prompt, then "\n" and the tooltip; empty when it has none.
std::string CommandString(int id);
std::string StatusPrompt(int id);   // first line
std::string ToolTipText(int id);    // second line, empty when there is none

// The menu text of recent file `index` (0-based): "&1 " and the shortened path, "&" doubled.
std::string RecentFileMenuText(int index, const std::string& path);
