#pragma once
// The start-up command of a batch build, run by the editor and by krvtool alike.
#include <optional>
#include <string>
#include <vector>

#include "batch/CmdLine.h"

class CKRVImageDoc;

// Deepest "#include" nesting that is read; a deeper one reports "List file nesting too deep: %s".
inline constexpr int kMaxListNesting = 16;

struct BatchOutcome {
  bool goOn = true;        // ExecuteCommandLine's result: false ends the program
  int exitStatus = 0;      // 0 when the image was saved and every entry was inserted or skipped by age
  bool saved = false;      // /O given and the save succeeded
};

// One line of a list file, cut into its fields.
struct ListEntry {
  std::string pcPath;                    // field 0 unless it is a directive; may be empty
  std::optional<std::string> includePath;   // field 0 "#include PATH": the path from its tenth character
  std::optional<std::string> romName;    // field 1
  int bank = 0;                          // field 2: -1 for "U", else its number; not used for placement
};

inline constexpr int kListBankUser = -1;   // field 2 "U"

// The lines of a list file's text: split at LF, a CR before the LF dropped; the last line needs
// no line end, and a final line end does not start another line.
std::vector<std::string> SplitListLines(const std::string& text);
// Fields are the non-empty runs between commas, blanks kept as they are.
ListEntry ParseListLine(const std::string& line);

// Reads one list file and inserts its entries (quiet) into `doc`. Returns the number of entries
// with a non-empty path that were neither inserted nor skipped by the age rule.
int ProcessListFile(CKRVImageDoc& doc, const std::string& listPath, int depth = 0);

// Carries out the start-up command: new image, or open the image, process the list file and,
// with /O, save and end. Without /O the exit status still tells whether every entry went in
// (or was skipped by age), for a front end that saves by itself.
BatchOutcome ExecuteCommandLine(CKRVImageDoc& doc, const CKRVCmdLine& cmdLine);
