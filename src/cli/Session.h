#pragma once
// Opening an image for a command and writing the result back: in place through the document's
// atomic save, to -o OUT, or, with --dry-run, through the save's questions and checks into
// memory, so that only the write is left out.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliHost.h"
#include "cli/ImageLocks.h"
#include "cli/Options.h"
#include "document/KRVImageDoc.h"

// What a file of the directory was before a command, to tell what the command changed.
struct FileState {
  std::string name;
  std::uint32_t size = 0;
  std::uint8_t bank = kNoBank;
  std::uint8_t status = 0;
  std::array<std::uint8_t, 3> date{}, time{};
  std::vector<std::uint8_t> data;
};
using Snapshot = std::vector<FileState>;

// How much of an image a stream may hold: a stream cut one byte past it is as long as 256 banks,
// which the load refuses as too large, so a longer stream is never taken for a 255-bank image.
inline constexpr std::uint64_t kImageStreamLimit = kMaxImageSize + kBankSize - 1;

// A bank number in decimal, "None" for a file without a bank.
std::string BankNumberText(std::uint8_t bank);

Snapshot TakeSnapshot(const CCAR& car);
// One line per added ("+"), removed ("-") or changed ("~") file, in name order.
std::vector<std::string> DescribeChanges(const Snapshot& before, const Snapshot& after);

// The path made absolute, as the document shows it; the path as given when that fails, and "-"
// (standard input) as it is.
std::string FullPath(const std::string& path);

// Reads `path` as an image with a directory, reporting why when it is not one, then opens it
// in the document (whose own checks, the image date among them, apply). False: nothing opened.
// A command that prints only the directory leaves the files' bytes out (and cannot save).
// A file the command has locked in `locks` is read through the lock's descriptor.
bool OpenImage(CKRVImageDoc& doc, CliHost& host, const ImageLocks& locks, const std::string& path,
               FileBytes bytes = FileBytes::Copied);
// The same check on its own, loading into `car` (for commands that only read).
bool ProbeImage(CCAR& car, CliHost& host, const ImageLocks& locks, const std::string& path);
// The file `argument` names in the image, in either form the command line takes; null, after
// reporting "IMAGE: no file ARGUMENT", when there is none.
const CCARFile* FindFileOrFail(const CCAR& car, CliHost& host, const std::string& argument);

// The files a command looks at, and how its messages name them ("the user area").
struct FileScope {
  std::function<bool(const CCARFile&)> holds;   // empty: every file
  std::string place;
  bool Holds(const CCARFile& file) const { return !holds || holds(file); }
};
// The files that `arguments` name, each a name in either form or a shell-style pattern matched
// against the files' PC forms (EntryMatches); a name that a file has as it stands is that file,
// even when it holds a pattern character. A pattern gives its files in directory order; each
// file comes once unless `repeats` (cat prints a file named twice twice). Only files `among`
// holds are looked at. Every argument is tried: one that names no file is reported ("IMAGE: no file
// ARGUMENT") and `missing` set.
struct FileSelection {
  std::vector<const CCARFile*> files;
  bool missing = false;
};
FileSelection SelectFiles(const CCAR& car, CliHost& host, const std::vector<std::string>& arguments,
                          bool repeats = false, const FileScope& among = {});

struct WriteTarget {
  std::string imagePath;              // written in place unless `output` is given
  std::optional<std::string> output;  // -o OUT
  bool dryRun = false;                // -n / --dry-run
  bool keepGoing = false;             // --keep-going: write what succeeded despite failures
  // --wait: how long the save waits for a lock that the command could not take beforehand
  // (an OUT that another program created meanwhile).
  std::chrono::milliseconds lockWait{0};
};

// The options every changing command takes.
OptionDef OutputOption(bool required = false);
OptionDef DryRunOption();
OptionDef YesOption();
OptionDef KeepGoingOption();
WriteTarget TargetFrom(const ParsedArgs& args, const std::string& imagePath);
// The save's question "Unallocated files will be lost. Do you want to continue?": Yes only
// with --yes, so that no file is dropped unless the caller said so.
void ApplySavePolicy(CliHost& host, const ParsedArgs& args);

// The line that says why an input could not be read: "PATH is not a regular file" for a device
// or a socket, "PATH: nothing to read" for a stream that ended before its first byte (a FIFO
// that nobody writes to), else "PATH: cannot read: REASON".
std::string CannotReadText(const std::string& path, const FileError& error);

// True, after reporting "OUT is also an input of this command", when `output` leads to the same
// file as one of `inputs` (a file the command only reads): the write would destroy what it
// reads. Checked before anything is read. Standard output, which takes the image with -o - and
// whatever else the command prints, is compared too.
bool OutputIsInput(CliHost& host, const std::optional<std::string>& output, const std::vector<std::string>& inputs);
// True, after reporting "standard output is also an input of this command", when standard output
// is one of `inputs` (krvtool ... >> IMAGE): for the commands that print to it.
bool StandardOutputIsInput(CliHost& host, const std::vector<std::string>& inputs);

// Ends a changing command: nothing is written after a failure (unless --keep-going) or when
// nothing changed and no -o was given; otherwise the document is saved. Returns the exit status.
int FinishChange(CKRVImageDoc& doc, CliHost& host, const WriteTarget& target, const Snapshot& before, bool failed);
// -o OUT is resolved once, when the command begins: a link there is followed to the file it
// leads to now, and every write to OUT goes to that file, following no link found there later.
// The messages keep naming OUT as given.
void ResolveOutputOnce(const std::string& output);
// Where a write to `path` goes: its resolution when it is the -o OUT resolved, else `path`.
std::string ResolvedOutput(const std::string& path);

// Saves to `path`, or with `dryRun` only into memory, then prints what would change.
bool SaveTo(CKRVImageDoc& doc, CliHost& host, const std::string& path, bool dryRun, const Snapshot& before);
