#pragma once
// The start-up command of a batch build, run by the editor and by krvtool alike.
#include <optional>
#include <string>
#include <vector>

#include "batch/CmdLine.h"

class CKRVImageDoc;
struct InsertOutcome;

// Deepest "#include" nesting that is read; a deeper one reports "List file nesting too deep: %s".
inline constexpr int kMaxListNesting = 16;
// The longest list read, from a file or a stream: far more entries than any image holds.
inline constexpr std::uint64_t kMaxStreamedListSize = 16u << 20;
// What one run reads over the named list and all its includes, each reading of a list counted
// anew: a list that includes another a thousand times, which includes a third as often, would
// otherwise read for days. An image holds at most a few hundred files; the first list that
// would take the run past either bound reports "List files too long in all: %s".
inline constexpr std::uint64_t kMaxListRunLines = 1'000'000;
inline constexpr std::uint64_t kMaxListRunBytes = 64u << 20;

// What reading a list file, its includes and their entries came to. Each list is read once, and
// this record of that one read decides the messages and the exit status.
struct ListRun {
  bool listRead = true;                        // the named list itself could be read
  std::string listError;                       // why not
  std::vector<std::string> unreadableIncludes;   // "#include" paths that could not be read
  bool tooDeep = false;                        // "List file nesting too deep: %s" was reported
  bool tooLong = false;                        // "List files too long in all: %s" was reported
  int failedEntries = 0;                       // entries with a path neither inserted nor skipped by age
  // A list or a PC file of the run was the output: "%s is also an input of this command" was
  // reported, the run stopped there, and nothing may be written.
  bool refusedOutput = false;

  bool Succeeded() const {
    return listRead && unreadableIncludes.empty() && !tooDeep && !tooLong && failedEntries == 0 && !refusedOutput;
  }
};

// Told what the reading of a list came across, for a front end that names it (krvtool). The
// editor's batch passes none and stays silent, as the batch build always was.
class ListObserver {
 public:
  virtual ~ListObserver() = default;
  virtual void ListUnreadable(const std::string& /*path*/, int /*depth*/, const std::string& /*reason*/) {}
  // An entry with a path that did not go in, and how its insertion ended.
  virtual void EntryFailed(const std::string& /*list*/, const std::string& /*pcPath*/, const InsertOutcome& /*outcome*/) {}
  // Whether the named list itself may be a stream ("-" for standard input, a pipe); it is then
  // read whole, up to kMaxStreamedListSize. Included lists are always files.
  virtual bool ListMayBeStream() const { return false; }
};

struct BatchOutcome {
  bool goOn = true;        // ExecuteCommandLine's result: false ends the program
  int exitStatus = 0;      // 0 when the image was saved and the list run succeeded
  bool saved = false;      // /O given and the save succeeded
  ListRun list;            // what the list file came to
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

// Reads one list file and inserts its entries (quiet) into `doc`, "#include" lists at their
// place. An "#include" with nothing after it is no list and does nothing. With `outputPath`
// given, every list and PC file of the run is compared with it before it is read: the output
// among the inputs is refused with "%s is also an input of this command", and the run stops.
// With `standardOutputToo`, each is compared with standard output as well, for a run whose
// output or report is printed there ("standard output is also an input of this command").
ListRun ProcessListFile(CKRVImageDoc& doc, const std::string& listPath, ListObserver* observer = nullptr,
                        const std::string& outputPath = {}, bool standardOutputToo = false);

// A path as the run's messages show it: a path read from a list may be a whole line of
// megabytes, so a long one is cut, with the count of what is left out.
std::string ShownListPath(const std::string& path);

// Carries out the start-up command: new image, or open the image, process the list file and,
// with /O, save and end. Without /O the exit status still tells whether every entry went in
// (or was skipped by age), for a front end that saves by itself.
BatchOutcome ExecuteCommandLine(CKRVImageDoc& doc, const CKRVCmdLine& cmdLine, ListObserver* observer = nullptr);
