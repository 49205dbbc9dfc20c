// Commands on files of an image: extract, insert, rm and edit.

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

#include "cli/Commands.h"
#include "cli/ImageChange.h"
#include "cli/FileOutput.h"
#include "cli/ImageLocks.h"
#include "cli/Names.h"
#include "cli/Reproducible.h"
#include "cli/Streams.h"
#include "cli/Session.h"
#include "document/EntryTransfer.h"
#include "document/FileCommands.h"
#include "document/TextConversion.h"
#include "image/Ascii.h"
#include "image/DirectoryName.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Process.h"

namespace {
// --- extract ---
std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return static_cast<char>(AsciiLower(static_cast<std::uint8_t>(c))); });
  return text;
}

// "NAME-2.EXT", "NAME-3.EXT", ...: the first that no file of this run has. It depends on the
// image alone, not on what DIR holds, so the same extract run again writes the same names; a
// file of that name already in DIR is then overwritten only with --force, as any other is.
template <typename Written>
std::string FreeExtractName(const std::string& name, const Written& written) {
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  for (int n = 2;; ++n) {
    const std::string candidate = stem + "-" + std::to_string(n) + extension;
    if (!written.count(LowerCase(candidate))) return candidate;
  }
}

int RunExtract(const ParsedArgs& args, CliHost& host) {
  const std::vector<std::string>& positional = args.positional;
  const bool all = args.Has("all");
  if (positional.size() < 2 && !all) throw UsageError("name a file to extract, or give --all");
  if (StandardOutputIsInput(host, {positional[0]})) return kExitFailure;   // the paths are printed
  ImageLocks locks(host, args);
  if (!locks.Share(positional[0])) return kExitFailure;
  CKRVImageDoc doc(host);
  if (!OpenImage(doc, host, locks, positional[0])) return kExitFailure;

  const std::string folderPath = args.Value("directory").value_or(".");
  // A missing folder is made, with the folders above it, as mkdir -p makes it. It is opened
  // once, and every file goes in through that descriptor: a DIR that is a link is refused, and
  // one swapped for a link meanwhile does not lead the files elsewhere.
  std::error_code folderError;
  std::filesystem::create_directories(files::PathOf(folderPath), folderError);
  std::optional<files::Folder> folder;
  try {
    folder.emplace(folderPath, false);
  } catch (const FileError& error) {
    // "out/" names the link "out" as much as "out" does.
    std::string bare = folderPath;
    while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
    std::error_code ignored;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(files::PathOf(bare), ignored))) {
      host.Fail(folderPath + " is a symbolic link: nothing extracted");
    } else {
      // A folder that could not be made says why it could not; one that is there but would not
      // open, the open's reason.
      const std::string why = folderError ? folderError.message() : error.what();
      host.Fail(folderPath + ": no folder: " + why + ": nothing extracted");
    }
    return kExitFailure;
  }
  // The image itself, as the command holds it: never written over.
  const std::optional<FileIdentity> image = locks.LockedFile(positional[0]);

  // Each file once, in the order given (--all: directory order), whatever names it twice.
  std::vector<const CCARFile*> chosen;
  const auto choose = [&chosen](const CCARFile* file) {
    if (std::find(chosen.begin(), chosen.end(), file) == chosen.end()) chosen.push_back(file);
  };
  if (all) {
    for (const CCARFile& file : doc.m_car.Files()) choose(&file);
  }
  // A name that finds no file is reported; the others are still written, as tar -x does.
  for (const CCARFile* file : SelectFiles(doc.m_car, host, {positional.begin() + 1, positional.end()}).files) {
    choose(file);
  }

  const bool force = args.Has("force");
  // The PC names written by this run, in lower case (an SD card's folder ignores case), with the
  // entry each holds: a later entry that gives the same name never replaces the earlier one.
  std::map<std::string, const CCARFile*> written;
  for (const CCARFile* file : chosen) {
    std::string pcName = DefaultExtractName(*file);
    // The name the entry would have is a device's on this system (Windows' CON.TXT): said as
    // the other renames are.
    const std::string asStored = StoredExtractName(*file);
    const bool renamedFromDevice = asStored != pcName;
    if (!IsSafePcName(pcName)) {
      host.Fail(Quoted(file->name) + ": not extracted, the name makes no safe PC file name");
      continue;
    }
    if (const auto earlier = written.find(LowerCase(pcName)); earlier != written.end()) {
      // A name of its own, "-2" before the extension as the clipboard's exports have it.
      const std::string taken = pcName;
      pcName = FreeExtractName(taken, written);
      host.Note(Printable(folder->PathOf(pcName)) + ": " + Printable(Quoted(file->name)) +
                " written under this name; " + Printable(folder->PathOf(taken)) + " holds " +
                Printable(Quoted(earlier->second->name)) + " of this run");
    }
    if (renamedFromDevice) {
      host.Note(Printable(folder->PathOf(pcName)) + ": " + Printable(Quoted(file->name)) +
                " written under this name; " + Printable(asStored) + " names a device on this system");
    }
    written.emplace(LowerCase(pcName), file);
    const std::string target = folder->PathOf(pcName);
    NameStatus status;
    try {
      status = folder->Look(pcName);
    } catch (const FileError& error) {
      host.Fail("cannot write " + target + ": " + error.what());
      continue;
    }
    // A link planted in DIR would lead the write outside it, --force or not.
    if (status.kind == NameStatus::Kind::Link) {
      host.Fail(target + " is a symbolic link");
      continue;
    }
    if (status.kind != NameStatus::Kind::Missing && !force) {
      host.Fail(target + " exists; not overwritten without --force");
      continue;
    }
    if (status.kind != NameStatus::Kind::Missing && image && status.identity == *image) {
      host.Fail(target + " is also an input of this command");
      continue;
    }
    try {
      WriteOptions options;
      options.modified = EntryFileTime(*file);
      files::WriteAtomically(*folder, pcName, OutputBytes(*file, args.Has("text")), options);
      std::cout << Printable(target) << '\n';
    } catch (const FileError& writeError) {
      host.Fail(target + ": cannot write: " + writeError.what());
    }
  }
  return host.ErrorCount() > 0 ? kExitFailure : kExitSuccess;
}

// --- insert ---
enum class ReplacePolicy { Ask, Newer, Always, Never };

// Only these exact lower-case words are accepted; anything else, an empty value included, is a
// usage error.
ReplacePolicy ParseReplacePolicy(const std::string& text) {
  if (text == "ask") return ReplacePolicy::Ask;
  if (text == "newer") return ReplacePolicy::Newer;
  if (text == "always") return ReplacePolicy::Always;
  if (text == "never") return ReplacePolicy::Never;
  throw UsageError("--replace takes ask, newer, always or never");
}

// Replacement raises two questions, ReplaceExisting and ReplaceNewer, and each policy that answers
// must cover both. The reason text is what the host prints beside the answer.
void ApplyReplacePolicy(CliHost& host, ReplacePolicy policy) {
  switch (policy) {
    case ReplacePolicy::Ask:
      host.AskOnInput(MsgId::ReplaceExisting);
      host.AskOnInput(MsgId::ReplaceNewer);
      break;
    case ReplacePolicy::Always:
      host.SetAnswer(MsgId::ReplaceExisting, Answer::Yes, "--replace always");
      host.SetAnswer(MsgId::ReplaceNewer, Answer::Yes, "--replace always");
      break;
    case ReplacePolicy::Never:
      host.SetAnswer(MsgId::ReplaceExisting, Answer::No, "--replace never");
      host.SetAnswer(MsgId::ReplaceNewer, Answer::No, "--replace never");
      break;
    // Nothing is registered with the host; InsertOneFailed passes this policy to the document as a
    // flag instead.
    case ReplacePolicy::Newer:
      break;   // the quiet insertion: no question, the age rule decides
  }
}

// Why a PC file that is no stream cannot be inserted, found before the image is touched: a
// device, a socket or a folder, or a file that cannot be opened. Streams are read by the
// insertion itself, once.
std::optional<std::string> UnreadableFile(const std::string& path) {
  // A stream is not probed, since opening it here could use up data that the insertion has to
  // read.
  if (IsStream(path)) return std::nullopt;
  try {
    // Constructed only to see whether opening throws; it is closed again at the end of the block
    // without being read.
    const InputFile probe(path);
  } catch (const FileError& error) {
    return CannotReadText(path, error);
  }
  return std::nullopt;
}

// One PC file of an insert; true when it failed (the reason is said).
bool InsertOneFailed(CKRVImageDoc& doc, CliHost& host, const std::string& path, ReplacePolicy policy,
                     const std::optional<std::string>& romName) {
  if (const std::optional<std::string> why = UnreadableFile(path)) {
    host.Fail(*why);
    return true;
  }
  // Typed at the terminal, the file ends where the user ends it: say how, as edit does.
  if (path == kStandardInputPath && process::StandardInputIsTerminal()) {
    host.Note(std::string("reading the PC file from standard input; end it with ") + process::EndOfInputKey());
  }
  const InsertOutcome outcome = doc.InsertFile(path, policy == ReplacePolicy::Newer, romName);
  switch (outcome.result) {
    case InsertResult::Inserted:
    case InsertResult::Replaced:
      doc.SetModifiedFlag(true);
      return false;
    case InsertResult::SkippedNotNewer:
      host.Note(path + ": skipped, the image's copy is as new or newer");
      return false;
    case InsertResult::Declined:
      host.Note(path + ": skipped, not replaced");
      return false;
    case InsertResult::Refused:
      return true;   // the core has said why
    case InsertResult::Unreadable:
      // A file was opened above, so what failed is its read; a pipe that gave no byte at all
      // is what makes a stream unreadable.
      if (IsStream(path)) {
        host.Fail(path + ": nothing to read");
      } else {
        host.Fail(outcome.readError ? CannotReadText(path, *outcome.readError) : path + ": cannot read");
      }
      return true;
  }
  return true;
}

int RunInsert(const ParsedArgs& args, CliHost& host) {
  const std::string& image = args.positional[0];
  const std::vector<std::string> pcFiles(args.positional.begin() + 1, args.positional.end());
  std::optional<std::string> romName = args.Value("as");
  if (romName && pcFiles.size() != 1) throw UsageError("--as names one file only");
  // An empty name would make an all-blank directory name that no command can name again.
  if (romName && romName->empty()) throw UsageError("--as needs a name");
  // The name rename takes, or a usage error that says why not; a PC file's own name keeps the
  // insertion's rule.
  if (romName) romName = InsertionNameFor(NewEntryName(*romName));
  const ReplacePolicy policy = ParseReplacePolicy(args.Value("replace").value_or("newer"));
  const bool keepGoing = args.Has("keep-going");
  StandardInputUse standardInput;
  standardInput.ClaimIf(image, "the image");
  for (const std::string& path : pcFiles) {
    standardInput.ClaimIf(path, "a PC file");
    // Standard input has no name to give the file.
    if (path == kStandardInputPath && !romName) throw UsageError("a PC file from standard input needs --as NAME");
    // Nor has a process substitution: /dev/fd/63 would make a file named 63.
    if (NamesADescriptor(path) && !romName) throw UsageError("a PC file from a pipe needs --as NAME");
  }
  if (policy == ReplacePolicy::Ask) standardInput.Claim("the answers of --replace ask");

  if (OutputIsInput(host, args.Value("output"), pcFiles)) return kExitFailure;
  ImageChange session(host, args, image);
  if (!session.Lock()) return kExitFailure;
  CKRVImageDoc& doc = session.doc;
  doc.pcFileInput = {true, kBankBody};   // a longer stream is refused as too large
  if (const auto& reproducible = CurrentReproducibleTime()) doc.streamDate = reproducible->utc;
  ApplyReplacePolicy(host, policy);
  if (!session.Open()) return kExitFailure;

  bool failed = false;
  {
    // Many files go in as one run: the name order is made once, before the result is written.
    const ViewUpdateBatch run(doc);
    for (const std::string& path : pcFiles) {
      if (!InsertOneFailed(doc, host, path, policy, romName)) continue;
      failed = true;
      if (!keepGoing) break;
    }
  }
  return session.Finish(failed);
}

// --- rm ---
int RunRm(const ParsedArgs& args, CliHost& host) {
  const std::string& image = args.positional[0];
  ImageChange session(host, args, image);
  if (!session.Lock() || !session.Open()) return kExitFailure;
  CKRVImageDoc& doc = session.doc;

  // Every name and pattern is tried, so that each one that finds nothing is named.
  for (const CCARFile* file : SelectFiles(doc.m_car, host, {args.positional.begin() + 1, args.positional.end()}).files) {
    if (!CanRemoveFile(doc.m_car, *file)) {
      host.Error(MsgId::CannotRemove, Quoted(file->name) + " not removed: " + kCannotRemoveText);
      continue;
    }
    doc.m_car.RemoveFile(file);
    doc.SetModifiedFlag(true);
  }
  return session.Finish(false);
}

// --- edit ---
std::optional<std::string> ReadText(const ParsedArgs& args, CliHost& host) {
  const std::string from = args.Value("from").value_or(kStandardInputPath);
  if (from == kStandardInputPath && process::StandardInputIsTerminal()) {
    host.Note(std::string("reading the new text from standard input; end it with ") + process::EndOfInputKey());
  }
  std::string text;
  try {
    // Line ends at most halve a text on its way in, so a longer one can never fit a bank.
    // A file is refused by its length before it is read, as a stream is once it holds more.
    const InputFile input(from, {true, 2 * kBankBody});
    std::vector<std::uint8_t> bytes;
    if (!input.IsOverLimit()) bytes = input.ReadAll();
    if (input.IsOverLimit() || bytes.size() > input.Limit()) {
      host.Fail(from + " is too long for a file of the image");
      return std::nullopt;
    }
    text.assign(bytes.begin(), bytes.end());
  } catch (const FileError& error) {
    host.Fail(CannotReadText(from, error));
    return std::nullopt;
  }
  // The editor's text ends at a zero byte; a text that holds one would lose what follows.
  if (text.find('\0') != std::string::npos) {
    host.Fail((from == kStandardInputPath ? std::string("standard input") : from) + " holds a zero byte: not a text");
    return std::nullopt;
  }
  return text;
}

int RunEdit(const ParsedArgs& args, CliHost& host) {
  const std::string& image = args.positional[0];
  StandardInputUse standardInput;
  standardInput.ClaimIf(image, "the image");
  standardInput.ClaimIf(args.Value("from").value_or(kStandardInputPath), "the new text");
  if (const auto from = args.Value("from"); from && OutputIsInput(host, args.Value("output"), {*from})) {
    return kExitFailure;
  }
  ImageChange session(host, args, image);
  if (!session.Lock() || !session.Open()) return kExitFailure;
  CKRVImageDoc& doc = session.doc;

  const CCARFile* file = FindFileOrFail(doc.m_car, host, args.positional[1]);
  if (!file) return kExitFailure;
  if (!doc.m_car.IsUserBank(file->bank)) {
    host.Fail(Quoted(file->name) + " lies outside the user banks and cannot be edited");
    return kExitFailure;
  }
  const std::optional<std::string> text = ReadText(args, host);
  if (!text) return kExitFailure;
  if (StoreEditedText(doc, *file, CrLfToEol(*text)) != EditOutcome::Stored) {
    host.Note("nothing written");
    return kExitFailure;
  }
  doc.SetModifiedFlag(true);
  return session.Finish(false);
}
}  // namespace

Command ExtractCommand() {
  return {{"extract", "IMAGE [NAME...] [--all] [-d DIR] [--force] [--text]", "write files of the image to the PC",
           "Writes the bytes of each named file (each file a pattern such as '*.com'\n"
           "names; every file with --all) to DIR, by default the current folder, under\n"
           "the editor's default PC name: MENU.COM for \"MENU    COM\", MAIN. for\n"
           "\"MAIN       \". A name that finds no file is reported and fails the command\n"
           "(exit 1); the others are written. Each path written is printed. Each\n"
           "file is dated as its entry (local time, as insert reads a PC file's date),\n"
           "so a sync from DIR finds nothing newer; an entry whose date or time is no\n"
           "real one leaves the file dated when it was written. An existing PC file is\n"
           "never overwritten without --force, and a name that makes no safe PC file\n"
           "name is refused. A file written earlier in the same run is never\n"
           "overwritten: an entry that gives the same PC name (in any letter case) is\n"
           "written as MENU-2.COM (-3 and on for a third), and the command says so;\n"
           "a run again writes the same names. A missing DIR is created. No link is\n"
           "followed: a DIR that is a symbolic link is refused, and so is a link at a\n"
           "file's name in DIR, --force or not. --text turns each 0x9B line end into\n"
           "a line feed, as cat --text does. The image is not changed.",
           {{"directory", 'd', true, "DIR", "the folder to write to; created when missing"},
            {"all", 0, false, "", "extract every file of the directory"},
            {"force", 0, false, "", "overwrite existing PC files"},
            {"text", 0, false, "", "0x9B line ends as line feeds"}, WaitOption()},
           1, kAnyCount},
          RunExtract};
}

Command InsertCommand() {
  return {{"insert", "IMAGE FILE... [--as NAME] [--replace ask|newer|always|never] [--keep-going]",
           "insert PC files",
           "Inserts each PC file as the editor does: named after the PC file (or --as),\n"
           "into the first user bank with room; CONFIG.SYS gets a final 0x9B. A file of\n"
           "the same name in the image is handled by --replace:\n"
           "  newer   (default) replaced only by a newer PC file, without a question\n"
           "          (the batch rule); an older or equally old PC file is skipped,\n"
           "          which is no failure\n"
           "  always  answers Yes to both replacement questions\n"
           "  never   answers No: the file is skipped\n"
           "  ask     puts the questions on standard input (y or yes is Yes)\n"
           "Stops at the first failure and writes nothing, unless --keep-going.\n"
           "A FILE may be a pipe, or - for standard input, named with --as NAME; such\n"
           "a file is dated now (SOURCE_DATE_EPOCH when set), and one of more than 8176\n"
           "bytes is refused as too large.",
           {{"as", 0, true, "NAME", "the name in the image, as rename takes it (menu.com); one FILE only"},
            {"replace", 0, true, "POLICY", "ask, newer (the default), always or never"},
            KeepGoingOption(), OutputOption(), DryRunOption(), YesOption(), WaitOption()},
           2, kAnyCount},
          RunInsert};
}

Command RmCommand() {
  return {{"rm", "IMAGE NAME... [--keep-going]", "remove files",
           "Removes files by the editor's rules: \"CONFIG  SYS\" and files outside the\n"
           "user banks are refused with \"This file cannot be removed !\". Every name or\n"
           "shell-style pattern ('*.bak') is tried; after a refusal or a name that finds\n"
           "no file nothing is written, unless --keep-going.",
           {KeepGoingOption(), OutputOption(), DryRunOption(), YesOption(), WaitOption()},
           2, kAnyCount},
          RunRm};
}

Command EditCommand() {
  return {{"edit", "IMAGE NAME [--from FILE]", "replace a text file's content",
           "Replaces the text of a file of the user area with FILE, or with standard\n"
           "input when no --from is given. Line ends are converted as the editor's text\n"
           "editor does: CR LF and LF become 0x9B, and a final 0x9B is ensured. The file\n"
           "keeps its bank when the text fits there, else it moves to the first user\n"
           "bank with room. A text that holds a zero byte is refused.",
           {{"from", 0, true, "FILE", "the new text (default: standard input)"}, OutputOption(), DryRunOption(),
            YesOption(), WaitOption()},
           2, 2},
          RunEdit};
}
