#pragma once
// The start-up command of a batch build, run by the editor and by krvtool alike.
#include <string>

#include "batch/CmdLine.h"

class CKRVImageDoc;

// Deepest "#include" nesting that is read; a deeper one reports "List file nesting too deep: %s".
inline constexpr int kMaxListNesting = 16;

struct BatchOutcome {
  bool goOn = true;        // ExecuteCommandLine's result: false ends the program
  int exitStatus = 0;      // 0 when the image was saved and every entry was inserted or skipped by age
  bool saved = false;      // /O given and the save succeeded
};

// Reads one list file and inserts its entries (quiet) into `doc`. Returns the number of entries
// with a non-empty path that were neither inserted nor skipped by the age rule.
int ProcessListFile(CKRVImageDoc& doc, const std::string& listPath, int depth = 0);

// Carries out the start-up command: new image, or open the image, process the list file and,
// with /O, save and end.
BatchOutcome ExecuteCommandLine(CKRVImageDoc& doc, const CKRVCmdLine& cmdLine);
