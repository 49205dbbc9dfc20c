// The list file of a batch build: one PC file a line, with an optional image name and bank,
// and "#include" lines that read further list files at that point.
#include <cctype>
#include <climits>
#include <string_view>

#include "batch/BatchBuild.h"
#include "document/KRVImageDoc.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace {
constexpr std::string_view kIncludeDirective = "#include";
// The path of an included list starts at the tenth character; the ninth, normally a blank, is
// skipped whatever it is.
constexpr std::size_t kIncludePathStart = kIncludeDirective.size() + 1;
constexpr char kFieldSeparator = ',';

enum ListField { kPathField = 0, kNameField = 1, kBankField = 2 };

// "U" in either case, else a decimal number read the way atoi reads one; 0 without digits.
int ParseBankField(const std::string& text) {
  if (!text.empty() && std::toupper(static_cast<unsigned char>(text[0])) == 'U') return kListBankUser;
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // Saturate instead of overflowing on an absurdly long number.
    if (value <= INT_MAX) value = value * 10 + (text[i] - '0');
  }
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(negative ? -value : value);
}

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (start <= line.size()) {
    std::size_t end = line.find(kFieldSeparator, start);
    if (end == std::string::npos) end = line.size();
    if (end > start) fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

std::string ReadListText(const std::string& path, bool mayBeStream) {
  const InputFile file(path, {mayBeStream, kMaxStreamedListSize});
  const auto tooLong = [&path] { return FileError(path, "The list is too long."); };
  if (file.IsOverLimit()) throw tooLong();
  const std::vector<std::uint8_t> bytes = file.ReadAll();
  if (bytes.size() > kMaxStreamedListSize) throw tooLong();   // more than its length said
  return std::string(bytes.begin(), bytes.end());
}

// The longest path a message shows whole.
constexpr std::size_t kShownPathLength = 200;

std::string FormatNestingTooDeep(const std::string& path) { return "List file nesting too deep: " + ShownListPath(path); }
std::string FormatRunTooLong(const std::string& path) { return "List files too long in all: " + ShownListPath(path); }
}  // namespace

std::vector<std::string> SplitListLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    std::size_t length = end - start;
    if (end < text.size() && length > 0 && text[end - 1] == '\r') --length;
    lines.push_back(text.substr(start, length));
    start = next;
  }
  return lines;
}

ListEntry ParseListLine(const std::string& line) {
  ListEntry entry;
  const std::vector<std::string> fields = SplitFields(line);
  for (std::size_t index = 0; index < fields.size(); ++index) {
    const std::string& field = fields[index];
    switch (index) {
      case kPathField:
        // The directive is compared with case: "#INCLUDE x.lst" is a PC path.
        if (field.compare(0, kIncludeDirective.size(), kIncludeDirective) == 0) {
          entry.includePath = field.size() > kIncludePathStart ? field.substr(kIncludePathStart) : std::string();
        } else {
          entry.pcPath = field;
        }
        break;
      case kNameField:
        entry.romName = field;
        break;
      case kBankField:
        entry.bank = ParseBankField(field);
        break;
      default:
        break;   // further fields carry nothing
    }
  }
  return entry;
}

std::string ShownListPath(const std::string& path) {
  if (path.size() <= kShownPathLength) return path;
  return path.substr(0, kShownPathLength) + "... (" + std::to_string(path.size() - kShownPathLength) + " more bytes)";
}

namespace {
// One run over a list and its includes: what it was told, what it came to, and what it read.
struct RunState {
  CKRVImageDoc& doc;
  ListObserver* observer;
  const std::string& output;
  ListRun& run;
  bool standardOutput = false;   // what the run prints must land in none of its inputs either
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;

  // A run that stopped follows no further include; one that refused its output reads nothing.
  bool FollowsIncludes() const { return !run.tooDeep && !run.tooLong && !run.refusedOutput; }

  // Whether `path`, about to be read, is the output; then the run is refused. A path whose
  // status cannot be looked at cannot be read either, so it is not taken for the output; nor is
  // standard input, where "-" names it.
  bool IsOutput(const std::string& path, bool standardInput) {
    if (path.empty() || (standardInput && path == kStandardInputPath)) return false;
    if (standardOutput && process::StandardOutputIsFileOf(path)) {
      doc.GetHost().Error(MsgId::OutputIsInput, "standard output is also an input of this command");
      run.refusedOutput = true;
      return true;
    }
    if (output.empty()) return false;
    bool same = false;
    try {
      same = files::SameFile(output, path);
    } catch (const FileError&) {
      same = false;
    }
    if (!same) return false;
    doc.GetHost().Error(MsgId::OutputIsInput, ShownListPath(output) + " is also an input of this command");
    run.refusedOutput = true;
    return true;
  }

  // Counts a list's text against the run's bounds; false, once reported, when it goes past them.
  bool Takes(const std::string& listPath, const std::string& text, std::size_t lineCount) {
    lines += lineCount;
    bytes += text.size();
    if (lines <= kMaxListRunLines && bytes <= kMaxListRunBytes) return true;
    doc.GetHost().Error(MsgId::ListRunTooLong, FormatRunTooLong(listPath));
    run.tooLong = true;
    return false;
  }
};

void ProcessList(RunState& state, const std::string& listPath, int depth) {
  CKRVImageDoc& doc = state.doc;
  ListObserver* observer = state.observer;
  ListRun& run = state.run;
  // A list that includes itself, directly or through others, would never end.
  if (depth > kMaxListNesting) {
    doc.GetHost().Error(MsgId::ListNestingTooDeep, FormatNestingTooDeep(listPath));
    run.tooDeep = true;
    return;
  }
  if (listPath.empty()) return;
  const auto unreadable = [&](const std::string& reason) {
    if (depth == 0) {
      run.listRead = false;
      run.listError = reason;
    } else {
      run.unreadableIncludes.push_back(listPath);
    }
    if (observer) observer->ListUnreadable(listPath, depth, reason);
  };
  const bool mayBeStream = depth == 0 && observer && observer->ListMayBeStream();
  if (state.IsOutput(listPath, mayBeStream)) return;
  std::string text;
  try {
    text = ReadListText(listPath, mayBeStream);
  } catch (const FileError& error) {
    unreadable(error.what());   // the build goes on without its entries
    return;
  }
  const std::vector<std::string> lines = SplitListLines(text);
  if (!state.Takes(listPath, text, lines.size())) return;

  // The views are rebuilt once at the end of the run, and before any message of it.
  const ViewUpdateBatch batch(doc);
  for (const std::string& line : lines) {
    if (run.refusedOutput) return;
    const ListEntry entry = ParseListLine(line);
    // The included entries go in before the rest of this line is looked at. Once an include
    // went too deep, or the run read all it may, no further include is followed in this run: a
    // list that includes itself twice would otherwise be read 2^17 times (three times: never
    // to end) and say so as often.
    if (entry.includePath && !entry.includePath->empty() && state.FollowsIncludes()) {
      ProcessList(state, *entry.includePath, depth + 1);
      if (run.refusedOutput) return;
    }
    if (state.IsOutput(entry.pcPath, doc.pcFileInput.streams)) return;
    // Every line reaches InsertFile, even one with an empty path: a full directory then says so
    // for each line, as it does for a file.
    const InsertOutcome outcome = doc.InsertFile(entry.pcPath, true, entry.romName);
    // A run without /O leaves the result to the user, who must be asked before it is lost.
    if (outcome.file) doc.SetModifiedFlag(true);
    // The image already holding the file, as new or newer, is what a rebuild expects: no failure.
    if (!outcome.file && !entry.pcPath.empty() && outcome.result != InsertResult::SkippedNotNewer) {
      ++run.failedEntries;
      if (observer) observer->EntryFailed(listPath, entry.pcPath, outcome);
    }
  }
}
}  // namespace

ListRun ProcessListFile(CKRVImageDoc& doc, const std::string& listPath, ListObserver* observer,
                        const std::string& outputPath, bool standardOutputToo) {
  ListRun run;
  RunState state{doc, observer, outputPath, run, standardOutputToo};
  ProcessList(state, listPath, 0);
  return run;
}
