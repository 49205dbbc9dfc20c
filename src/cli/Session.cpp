// Opening images for krvtool's commands and writing their results back.
#include "cli/Session.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "cli/Commands.h"
#include "cli/ImageLocks.h"
#include "cli/Names.h"
#include "cli/Reproducible.h"
#include "cli/Streams.h"
#include "image/DirectoryName.h"
#include "image/Format.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/InputFile.h"

namespace {
std::map<std::string, const FileState*> ByName(const Snapshot& snapshot) {
  std::map<std::string, const FileState*> byName;
  for (const FileState& file : snapshot) byName.emplace(file.name, &file);   // the first of duplicates
  return byName;
}

std::string Differences(const FileState& a, const FileState& b) {
  std::string text;
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  if (a.size != b.size) add("size " + std::to_string(a.size) + " -> " + std::to_string(b.size));
  if (a.bank != b.bank) add("bank " + BankNumberText(a.bank) + " -> " + BankNumberText(b.bank));
  if (a.size == b.size && a.data != b.data) add("data");
  if (a.status != b.status) add("status");
  if (a.date != b.date || a.time != b.time) add("date");
  return text;
}
}  // namespace

std::string BankNumberText(std::uint8_t bank) { return bank == kNoBank ? "None" : std::to_string(bank); }

Snapshot TakeSnapshot(const CCAR& car) {
  Snapshot snapshot;
  for (const CCARFile& file : car.Files()) {
    // The name as its entry will hold it: a long name from a PC file is cut to 11 characters.
    snapshot.push_back({DirectoryName(file.name).EntryForm(), file.size, file.bank, file.status, file.date, file.time, file.data});
  }
  return snapshot;
}

std::vector<std::string> DescribeChanges(const Snapshot& before, const Snapshot& after) {
  const auto old = ByName(before);
  const auto now = ByName(after);
  std::vector<std::string> lines;
  for (const auto& [name, file] : now) {
    const auto it = old.find(name);
    if (it == old.end()) {
      lines.push_back("+ " + Quoted(Printable(name)) + ": " + std::to_string(file->size) + " bytes, bank " +
                      BankNumberText(file->bank));
    } else if (const std::string differences = Differences(*it->second, *file); !differences.empty()) {
      lines.push_back("~ " + Quoted(Printable(name)) + ": " + differences);
    }
  }
  for (const auto& [name, file] : old) {
    if (!now.count(name)) lines.push_back("- " + Quoted(Printable(name)));
  }
  return lines;
}

namespace {
// The image at `path`: a file is read where the load asks, through the descriptor of its lock
// when the command holds one; a stream is read whole on opening, up to one byte past
// kImageStreamLimit, so that the load refuses it as too large without an unbounded read.
std::unique_ptr<InputFile> OpenImageInput(CliHost& host, const ImageLocks& locks, const std::string& path) {
  std::unique_ptr<InputFile> file;
  try {
    file = std::make_unique<InputFile>(path, InputRules{true, kImageStreamLimit, &locks});
  } catch (const FileError& error) {
    host.Fail(CannotReadText(path, error));
  }
  return file;
}

bool ProbeSource(CCAR& car, CliHost& host, const std::string& path, const ByteSource& file,
                 FileBytes bytes = FileBytes::Copied) {
  car.SetMessageSink(&host);
  const LoadOutcome outcome = car.Load(file, true, bytes);
  car.SetMessageSink(nullptr);
  switch (outcome.result) {
    case LoadResult::Loaded:
      return true;
    case LoadResult::NoDirectory:
    case LoadResult::NoFiles:
      // The kernel of such a file is still of use.
      host.Note(path + ": no usable directory; \"krvtool new --kernel " + path +
                " -o OUT\" makes an empty image with its kernel");
      break;
    case LoadResult::FileError:
      // A file shorter than a bank ends before the magic of either layout: it is no image,
      // whatever its read did. Any other failed read is what it is, with the system's reason.
      if (file.Length() >= kBankSize && outcome.readError) {
        host.Fail(CannotReadText(path, *outcome.readError));
        break;
      }
      [[fallthrough]];
    case LoadResult::NotAnImage:
      host.Fail(path + ": not a KRV image");
      break;
    case LoadResult::TooLarge:
      host.Error(MsgId::ImageTooLarge, kImageTooLargeText);
      break;
  }
  return false;
}
}  // namespace

bool ProbeImage(CCAR& car, CliHost& host, const ImageLocks& locks, const std::string& path) {
  host.SetImagePath(path);
  // Loaded from the file's descriptor: the image's own copy is the only one in memory.
  const std::unique_ptr<InputFile> file = OpenImageInput(host, locks, path);
  return file && ProbeSource(car, host, path, *file);
}

std::string FullPath(const std::string& path) {
  // "-" is standard input, also when that is a file: it names no file "-" of this folder.
  if (path == kStandardInputPath) return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(files::PathOf(path), error);
  return error ? path : files::TextOf(absolute);
}

namespace {
// "IMAGE: no file NAME", and where the command looked when that was not the whole image.
void ReportNoFile(CliHost& host, const std::string& argument, const std::string& place = {}) {
  host.Fail(host.About() + "no file " + argument + (place.empty() ? "" : " in " + place));
}
}  // namespace

const CCARFile* FindFileOrFail(const CCAR& car, CliHost& host, const std::string& argument) {
  const CCARFile* file = FindByArgument(car, argument);
  if (!file) ReportNoFile(host, argument);
  return file;
}

FileSelection SelectFiles(const CCAR& car, CliHost& host, const std::vector<std::string>& arguments, bool repeats,
                          const FileScope& among) {
  FileSelection selection;
  const auto add = [&](const CCARFile* file) {
    if (repeats || std::find(selection.files.begin(), selection.files.end(), file) == selection.files.end()) {
      selection.files.push_back(file);
    }
  };
  for (const std::string& argument : arguments) {
    const CCARFile* named = FindByArgument(car, argument);
    if (named && among.Holds(*named)) {
      add(named);
      continue;
    }
    bool found = false;
    if (IsPattern(argument)) {
      for (const CCARFile& file : car.Files()) {
        if (!among.Holds(file) || !EntryMatches(argument, file)) continue;
        add(&file);
        found = true;
      }
    }
    if (!found) {
      ReportNoFile(host, argument, among.place);
      selection.missing = true;
    }
  }
  return selection;
}

bool OpenImage(CKRVImageDoc& doc, CliHost& host, const ImageLocks& locks, const std::string& path, FileBytes bytes) {
  host.SetImagePath(path);
  const std::unique_ptr<InputFile> file = OpenImageInput(host, locks, path);
  if (!file) return false;
  // The check's load is the document's: the image is read once and held once.
  CCAR probe;
  if (!ProbeSource(probe, host, path, *file, bytes)) return false;
  const CCARFile header = probe.Header();
  // A stream has no file behind it for a save to compare with.
  const bool stream = file->IsStream();
  const bool opened = doc.OpenLoadedImage(probe, LoadResult::Loaded, *file, stream ? path : FullPath(path),
                                          stream ? std::nullopt : file->Stamp());
  if (opened) return true;
  // The document's refusal says only "Unexpected file format."; an old image date is the
  // usual reason, and the one a user can do something about.
  if (ImageDateKey(header) < kImageDateGate) {
    const auto& date = header.date;
    host.Note(Format("%s: the image is dated %d-%02d-%02d, before 5-09-10, and is not opened", path.c_str(), date[0],
                     date[1], date[2]));
  }
  return false;
}

OptionDef OutputOption(bool required) {
  return {"output", 'o', true, "OUT",
          required ? "the image to write" : "write the result to OUT and leave the image as it is"};
}
OptionDef DryRunOption() { return {"dry-run", 'n', false, "", "do everything but the write; print what would change"}; }
OptionDef YesOption() {
  return {"yes", 0, false, "",
          "answer Yes to \"Unallocated files will be lost. Do you want to continue?\"; without it a save "
          "that would drop files (without a bank, or beyond the last bank) is refused"};
}
OptionDef KeepGoingOption() {
  return {"keep-going", 0, false, "", "go on after a failure and write what succeeded (exit 1 all the same)"};
}

WriteTarget TargetFrom(const ParsedArgs& args, const std::string& imagePath) {
  WriteTarget target;
  target.imagePath = imagePath;
  target.output = args.Value("output");
  target.dryRun = args.Has("dry-run");
  target.keepGoing = args.Has("keep-going");
  target.lockWait = WaitFrom(args);
  return target;
}

void ApplySavePolicy(CliHost& host, const ParsedArgs& args) {
  if (args.Has("yes")) {
    host.SetAnswer(MsgId::UnallocatedWillBeLost, Answer::Yes, "--yes");
  } else {
    host.SetAnswer(MsgId::UnallocatedWillBeLost, Answer::No, "no --yes");
  }
}

namespace {
std::map<std::string, std::string>& ResolvedOutputs() {
  static std::map<std::string, std::string> resolved;
  return resolved;
}

// The files a save would leave out of the image, each with why; the command did not remove them,
// so they go only with --yes.
std::vector<std::string> DroppedBySave(const CCAR& car) {
  std::vector<std::string> dropped;
  for (const CCARFile& file : car.Files()) {
    if (!SaveDrops(car, file)) continue;
    dropped.push_back(Quoted(Printable(file.name)) +
                      (file.bank == kNoBank ? std::string(" (no bank)")
                                            : Format(" (bank %d, beyond the last bank %d)", file.bank, car.GetLastBank())));
  }
  return dropped;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

// What the image written will hold: the files the save leaves out are not among them.
Snapshot SavedSnapshot(const CCAR& car) {
  Snapshot snapshot = TakeSnapshot(car);
  std::erase_if(snapshot, [&car](const FileState& file) { return file.bank == kNoBank || file.bank > car.GetLastBank(); });
  return snapshot;
}
}  // namespace

void ResolveOutputOnce(const std::string& output) {
  if (!IsStandardOutput(output)) ResolvedOutputs().emplace(output, files::ResolvedPath(output));
}

std::string ResolvedOutput(const std::string& path) {
  const auto it = ResolvedOutputs().find(path);
  return it == ResolvedOutputs().end() ? path : it->second;
}

bool SaveTo(CKRVImageDoc& doc, CliHost& host, const std::string& path, bool dryRun, const Snapshot& before) {
  // -o OUT was resolved when the command began, and checked as that: a link found there now
  // was put there since, and is not followed.
  doc.SetSaveTargets(ResolvedOutput);
  // A file the save leaves out is lost as a removal is, so it is named, and one the command was
  // not asked to remove goes only with --yes: through the save's question where it asks one,
  // else refused here.
  if (const std::vector<std::string> dropped = DroppedBySave(doc.m_car); !dropped.empty()) {
    host.Note("the save leaves out " + Joined(dropped));
    if (!host.AnswersYes(MsgId::UnallocatedWillBeLost) && !SaveAsksBeforeDropping(doc.m_car)) {
      host.Fail("the command was not asked to remove them; --yes drops them");
      return false;
    }
  }
  if (const auto& reproducible = CurrentReproducibleTime()) doc.m_car.headerTime = reproducible->seconds;
  if (!dryRun && IsStandardOutput(path)) {
    // The image goes down a pipe: the save's questions and checks, then the bytes.
    const std::optional<std::vector<std::uint8_t>> bytes = doc.StoreToMemory();
    if (!bytes) return false;
    std::cout.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    return static_cast<bool>(std::cout.flush());
  }
  if (!dryRun) return doc.OnSaveDocument(path);

  // The save's questions and checks, and the bytes it would write, counted: no temporary file
  // and no scratch folder are needed for that.
  const std::optional<std::vector<std::uint8_t>> bytes = doc.StoreToMemory();
  if (!bytes) return false;
  std::cout << "dry run: would write " << Printable(path) << " (" << bytes->size() << " bytes)\n";
  for (const std::string& line : DescribeChanges(before, SavedSnapshot(doc.m_car))) std::cout << line << '\n';
  return true;
}

std::string CannotReadText(const std::string& path, const FileError& error) {
  if (const auto* refused = dynamic_cast<const InputRefused*>(&error)) {
    if (refused->GetReason() == InputRefused::Reason::NotRegular) return path + " is not a regular file";
    return path + ": nothing to read";
  }
  return path + ": cannot read: " + error.what();
}

bool StandardOutputIsInput(CliHost& host, const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    if (!input.empty() && StandardOutputIs(input)) {
      host.Fail("standard output is also an input of this command");
      return true;
    }
  }
  return false;
}

bool OutputIsInput(CliHost& host, const std::optional<std::string>& output, const std::vector<std::string>& inputs) {
  // Whatever a command prints (the image with -o -, a dry run's changes) lands on standard
  // output, so it may be none of the inputs either.
  if (StandardOutputIsInput(host, inputs)) return true;
  if (!output || IsStandardOutput(*output)) return false;
  for (const std::string& input : inputs) {
    // "-" is standard input, never a file of that name. OUT is compared as it was resolved,
    // since that is the file the write goes to, whatever a link there leads to now.
    if (!input.empty() && input != kStandardInputPath && files::SameFile(ResolvedOutput(*output), input)) {
      host.Fail(*output + " is also an input of this command");
      return true;
    }
  }
  return false;
}

int FinishChange(CKRVImageDoc& doc, CliHost& host, const WriteTarget& target, const Snapshot& before, bool failed) {
  doc.SetLockWait(target.lockWait);
  failed = failed || host.ErrorCount() > 0;
  if (failed && !target.keepGoing) {
    host.Note("nothing written");
    return kExitFailure;
  }
  if (!doc.IsModified() && !target.output) {
    if (target.dryRun) std::cout << "dry run: nothing would change\n";
    return failed ? kExitFailure : kExitSuccess;
  }
  if (!SaveTo(doc, host, target.output.value_or(target.imagePath), target.dryRun, before)) {
    host.Note("nothing written");
    return kExitFailure;
  }
  return failed || !doc.LastSaveDurable() ? kExitFailure : kExitSuccess;
}
