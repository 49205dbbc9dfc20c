/*
 * Holds the window's fixed command tables and turns command numbers into text. The menu, toolbar
 * and accelerator tables are plain data: the frame walks them while it is being built and makes
 * actions that lead back to one handler by command number. A command's status prompt and tooltip
 * share one string, split at its first line break. Captions for the recent files are also made
 * here, from a list position and a path.
 */
#include "app/MenuResource.h"

#include <map>

#include "app/RecentFileList.h"
#include "document/KRVImageDoc.h"

// Titles and order matter to the frame. It compares "&File", "&Edit" and "&Tools" as exact text,
// so a renamed popup would no longer be trimmed. With Edit and Tools left out the bar reads File,
// Customize, View, Help, and position 1, Customize, serves as the list's right-click menu. The key
// names after a tab are only shown; the keys themselves come from AcceleratorTable.
const std::vector<PopupRes>& MainMenuResource() {
  static const std::vector<PopupRes> menu{
      {"&File",
       {{cmd::kNew, "&New\tCtrl+N", true},
        {cmd::kOpen, "&Open image...\tCtrl+O"},
        {cmd::kSave, "&Save image\tCtrl+S"},
        {cmd::kSaveAs, "Save image &As..."},
        {cmd::kSaveListing, "Save directory &listing..."},
        {},
        {cmd::kRecentFirst, "Recent File", true},
        {},
        {cmd::kExit, "E&xit"}}},
      {"&Edit",
       {{cmd::kChangeBank, "Change &bank..."},
        {cmd::kExtract, "E&xtract file..."},
        {cmd::kEditText, "&Edit text..."},
        {cmd::kMoveToTop, "Move to &top"},
        {cmd::kRemove, "&Remove file(s)\tDel"},
        {},
        {cmd::kProperties, "File &properties...\tAlt+Enter"}}},
      {"&Tools",
       {{cmd::kInsert, "&Insert new file...\tIns"},
        {cmd::kSync, "&Synchronize directory"},
        {cmd::kUpdateKernel, "Update KRV &kernel..."},
        {cmd::kAutoSort, "Auto &sort mode"},
        {cmd::kCopyToNew, "Copy to a &new image..."},
        {},
        {cmd::kRomInfo, "ROM image &information"}}},
      {"&Customize",
       {{cmd::kInsert, "&Insert a new file\tIns"},
        {cmd::kRemove, "&Remove file(s)\tDel"},
        {cmd::kEditText, "&Edit"},
        {},
        {cmd::kProperties, "&File information"}}},
      {"&View", {{cmd::kToolbar, "&Toolbar"}, {cmd::kStatusBar, "&Status Bar"}, {}, {cmd::kRefresh, "&Refresh\tF5"}}},
      {"&Help", {{cmd::kAbout, "&About KRV Imager..."}}},
  };
  return menu;
}

// New has to stay first: the frame turns it into a gap only at index 0, and anywhere else it would
// become a real button.
const std::vector<int>& ToolbarResource() {
  static const std::vector<int> buttons{cmd::kNew,    cmd::kOpen,       cmd::kSave,   kSeparator, cmd::kProperties,
                                        cmd::kRemove, kSeparator,       cmd::kRomInfo, kSeparator, cmd::kAbout};
  return buttons;
}

// A command may have several rows, each becoming its own action, but a key combination belongs in
// one row only, since Qt triggers neither of two shortcuts that clash in the same window. A Return
// row also answers to the keypad's Enter.
const std::vector<AccelRes>& AcceleratorTable() {
  constexpr auto kCtrl = Qt::ControlModifier;
  constexpr auto kShift = Qt::ShiftModifier;
  constexpr auto kAlt = Qt::AltModifier;
  static const std::vector<AccelRes> table{
      {kCtrl | Qt::Key_N, cmd::kNew},           {kCtrl | Qt::Key_O, cmd::kOpen},
      {kCtrl | Qt::Key_S, cmd::kSave},          {QKeyCombination(Qt::Key_Insert), cmd::kInsert},
      {QKeyCombination(Qt::Key_Delete), cmd::kRemove}, {kAlt | Qt::Key_Return, cmd::kProperties},
      {QKeyCombination(Qt::Key_F5), cmd::kRefresh},    {kCtrl | Qt::Key_C, cmd::kCopy},
      {kCtrl | Qt::Key_Insert, cmd::kCopy},     {kCtrl | Qt::Key_X, cmd::kCut},
      {kShift | Qt::Key_Delete, cmd::kCut},     {kCtrl | Qt::Key_V, cmd::kPaste},
      {kShift | Qt::Key_Insert, cmd::kPaste},   {kCtrl | Qt::Key_Z, cmd::kUndo},
      {kAlt | Qt::Key_Backspace, cmd::kUndo},   {kCtrl | Qt::Key_Y, cmd::kRedo},
      {kCtrl | kShift | Qt::Key_Z, cmd::kRedo}, {QKeyCombination(Qt::Key_F6), cmd::kNextPane},
      {kShift | Qt::Key_F6, cmd::kPrevPane},    {QKeyCombination(Qt::Key_F3), cmd::kViewFile},
  };
  return table;
}

std::string CommandString(int id) {
  static const std::map<int, std::string> strings{
      // the program's own
      {cmd::kMoveToTop, "Moves the file to the top of the directory"},
      {cmd::kUpdateKernel, "Import KRV kernel from another ROM image"},
      {cmd::kSaveListing, "Saves directory as CSV file"},
      {cmd::kRomInfo, "Displays information about the ROM image\nROM information"},
      {cmd::kRemove, "Removes the file from the KRV image\nRemove file"},
      {cmd::kInsert, "Inserts a PC file to the ROM image"},
      {cmd::kProperties, "Displays properties of the file\nFile properties"},
      {cmd::kChangeBank, "Allows bank change for the file"},
      {cmd::kExtract, "Extracts the file from ROM image to PC"},
      {cmd::kAllocate, "Allocates a bank with files trying not to leave too much space"},
      {cmd::kCopyToNew, "Create a new ROM with the same content"},
      // the framework's standard commands
      {cmd::kNew, "Create a new document\nNew"},
      {cmd::kOpen, "Open an existing document\nOpen"},
      {cmd::kSave, "Save the active document\nSave"},
      {cmd::kSaveAs, "Save the active document with a new name\nSave As"},
      {cmd::kExit, "Quit the application; prompts to save documents\nExit"},
      {cmd::kAbout, "Display program information, version number and copyright\nAbout"},
      {cmd::kToolbar, "Show or hide the toolbar\nToggle ToolBar"},
      {cmd::kStatusBar, "Show or hide the status bar\nToggle StatusBar"},
      {cmd::kCopy, "Copy the selection and put it on the Clipboard\nCopy"},
      {cmd::kCut, "Cut the selection and put it on the Clipboard\nCut"},
      {cmd::kPaste, "Insert Clipboard contents\nPaste"},
      {cmd::kUndo, "Undo the last action\nUndo"},
      {cmd::kRedo, "Redo the previously undone action\nRedo"},
      {cmd::kNextPane, "Switch to the next window pane\nNext Pane"},
      {cmd::kPrevPane, "Switch back to the previous window pane\nPrevious Pane"},
  };
  // Recent files take consecutive numbers, one per list position, so a range test gives them all
  // the same prompt without table rows.
  if (id >= cmd::kRecentFirst && id < cmd::kRecentFirst + kRecentFileCount) return "Open this document";
  const auto it = strings.find(id);
  return it == strings.end() ? std::string() : it->second;
}

// Without a line break find gives npos, and substr then keeps the whole string. An unknown command
// yields an empty prompt.
std::string StatusPrompt(int id) {
  const std::string text = CommandString(id);
  return text.substr(0, text.find('\n'));
}

// For kRemove this gives "Remove file". The npos test is needed because npos + 1 wraps to 0, which
// would return the whole prompt as the tip.
std::string ToolTipText(int id) {
  const std::string text = CommandString(id);
  const auto lineBreak = text.find('\n');
  return lineBreak == std::string::npos ? std::string() : text.substr(lineBreak + 1);
}

// The index counts from 0 but the caption from 1, with the number's first digit as mnemonic: index
// 0 and a short path "R&D.ROM" give "&1 R&&D.ROM".
std::string RecentFileMenuText(int index, const std::string& path) {
  std::string text = "&" + std::to_string(index + 1) + " ";
  // The path is shortened before its ampersands are doubled, so the added ones do not count
  // towards the length limit and no pair is cut apart.
  for (const char c : AbbreviatePath(path, kRecentDisplayLength)) {
    text += c;
    if (c == '&') text += '&';   // a literal "&", not a mnemonic
  }
  return text;
}
