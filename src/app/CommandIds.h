#pragma once
// Command ids, as the menus, toolbar and accelerators of the main frame issue them; the numbers
// are those of the menu resource, so the status prompts and the tests name the same commands.
namespace cmd {
inline constexpr int kNew = 57600, kOpen = 57601, kSave = 57603, kSaveAs = 57604, kExit = 57665;
inline constexpr int kAbout = 57664, kRecentFirst = 57616;
inline constexpr int kMoveToTop = 32771, kUpdateKernel = 32772, kSaveListing = 32773, kRomInfo = 32774;
inline constexpr int kSortByName = 32776, kSortBySize = 32777, kSortByBank = 32778;
inline constexpr int kRemove = 32779, kInsert = 32780, kProperties = 32781, kChangeBank = 32782;
inline constexpr int kExtract = 32783, kRefresh = 32784, kAllocate = 32785, kAutoSort = 32794;
inline constexpr int kSync = 32797, kCopyToNew = 32801, kEditText = 32802;
inline constexpr int kViewFile = 32806;   // F3 only: no menu item or toolbar button
inline constexpr int kToolbar = 59392, kStatusBar = 59393;
inline constexpr int kCopy = 57634, kCut = 57635, kPaste = 57637, kUndo = 57643;
// Redo is ours: the id after undo's, bound to Ctrl+Y and Ctrl+Shift+Z.
inline constexpr int kRedo = 57644;
inline constexpr int kNextPane = 57680, kPrevPane = 57681;
}  // namespace cmd
