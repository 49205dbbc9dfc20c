// Commands on whole images: build, sync, kernel, retarget, allocate and new.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <map>
#include <vector>

#include "batch/BatchBuild.h"
#include "cli/Commands.h"
#include "cli/ImageChange.h"
#include "cli/ImageLocks.h"
#include "cli/Names.h"
#include "cli/Reproducible.h"
#include "cli/Streams.h"
#include "cli/Session.h"
#include "image/DirectoryName.h"
#include "image/Format.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Process.h"

namespace {
// The handlers check their option values first and throw UsageError for those they cannot take,
// then lock the files, open or start a document, change it and pass it on to be saved. sync,
// kernel, retarget and allocate work through an ImageChange session, while build and new hold
// their own locks and document. Where the document would ask a question or show a dialog, the
// answer is put into the host beforehand, so those calls must come before the document's command.
// The functions at the end join each handler to its options, help text and argument counts.
constexpr std::size_t kBytesPerKb = 1024;
constexpr int kKilobytesPerBank = static_cast<int>(kBankSize / kBytesPerKb);
// The usage message in RunRetarget and the help of RetargetCommand spell these limits out as 1 to
// 4, so all three places change together.
constexpr int kFirstHardwareType = 1, kLastHardwareType = 4;
constexpr int kSmallestImageKb = (kFirstUserBank + 1) * kKilobytesPerBank;   // up to the first user bank: 128
constexpr int kLargestImageKb = static_cast<int>(kMaxImageSize / kBytesPerKb);
constexpr int kHexBase = 16, kDecimalBase = 10;

// Accepts the text only when all of it is one number: "12" gives 12, while "12k", an empty text
// and a value too large for long give nullopt. from_chars takes a leading minus but no plus and no
// blanks, so callers must test the lower bound themselves.
std::optional<long> ParseNumber(const std::string& text, int base) {
  long value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars does not know the 0x prefix, so it is stepped over here: "0x1A" is read as "1A" and
  // gives 26. A bare "0x" is not stepped over; the parse then stops at the x and the text is
  // refused.
  if (base == kHexBase && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) begin += 2;
  const auto [stop, error] = std::from_chars(begin, end, value, base);
  if (begin == end || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Names of the files a command dropped, reported so that no file vanishes unseen.
void ReportRemoved(CliHost& host, const Snapshot& before, const CCAR& car, const char* why) {
  // The comparison goes by name alone: a file counts as removed when no file of that name is left
  // in car. `before` must therefore have been taken before the change.
  for (const FileState& file : before) {
    if (!car.FindFile(file.name)) host.Note("removed " + Quoted(file.name) + ": " + why);
  }
}

// Files the allocation left without a bank: the save would drop them.
void ReportUnplaced(CliHost& host, const CCAR& car) {
  int count = 0;
  for (const CCARFile& file : car.Files()) count += file.bank == kNoBank ? 1 : 0;
  if (count > 0) {
    host.Note(Format("%d file%s still without a bank (%lld bytes)", count, count == 1 ? "" : "s",
                     static_cast<long long>(car.UnallocatedBytes())));
  }
}

// "SHOWN: cannot read: REASON", the reason found by opening the file again; SHOWN is the path
// as the message shows it.
std::string WhyUnreadable(const std::string& shown, const std::string& path) {
  try {
    const InputFile probe(path);
  } catch (const FileError& error) {
    return CannotReadText(shown, error);
  }
  return shown + ": cannot read";
}

// "SHOWN: cannot read: REASON" from what the insertion's read said.
std::string Unreadable(const std::string& shown, const InsertOutcome& outcome) {
  if (outcome.readError) return CannotReadText(shown, *outcome.readError);
  return shown + ": cannot read";
}

// --- build ---
// The batch build reads list files and PC files without a word about those it cannot read;
// krvtool names them, so that a log shows what did not go in. A list read many times over
// through its includes fails the same way each time: each failure is named once, after the
// run, with the number of times it happened.
class BuildReport : public ListObserver {
 public:
  explicit BuildReport(CliHost& host) : m_host(host) {}
  void ListUnreadable(const std::string& path, int depth, const std::string& reason) override {
    if (depth == 0) {
      m_host.Fail(ShownListPath(path) + ": cannot read the list file: " + reason);
    } else {
      const std::string text =
          ShownListPath(path) + ": cannot read the included list file: " + reason + "; its entries are skipped";
      Count("include\n" + text, text, true);
    }
  }
  bool ListMayBeStream() const override { return true; }
  void EntryFailed(const std::string& list, const std::string& pcPath, const InsertOutcome& outcome) override {
    // A refusal has shown its message; a file the insertion could not read it passes over silently.
    if (outcome.result == InsertResult::Unreadable) {
      // The reason is looked for once for each entry, however often the run came across it.
      const std::string key = "entry\n" + list + '\n' + pcPath;
      if (const auto known = m_index.find(key); known != m_index.end()) {
        ++m_failures[known->second].count;
        return;
      }
      Count(key,
            Unreadable(ShownListPath(pcPath), outcome) + " (an entry of " + ShownListPath(list) + "): not inserted",
            false);
    }
  }
  // Names each failure of the run once, in the order they first happened.
  void Flush() {
    for (const Failure& failure : m_failures) {
      const std::string text = failure.text + (failure.count > 1 ? Format(" (%d times)", failure.count) : "");
      if (failure.error) {
        m_host.Fail(text);
      } else {
        m_host.Note(text);
      }
    }
    m_failures.clear();
    m_index.clear();
  }

 private:
  struct Failure {
    std::string text;
    bool error = false;
    int count = 0;
  };
  void Count(const std::string& key, const std::string& text, bool error) {
    const auto [at, added] = m_index.emplace(key, m_failures.size());
    if (added) m_failures.push_back({text, error, 0});
    ++m_failures[at->second].count;
  }

  CliHost& m_host;
  std::vector<Failure> m_failures;
  std::map<std::string, std::size_t> m_index;
};

int RunBuild(const ParsedArgs& args, CliHost& host) {
  const std::optional<std::string> output = args.Value("output");
  if (!output) throw UsageError("build needs -o OUT");
  const std::string& base = args.positional[0];
  const std::string& list = args.positional[1];
  StandardInputUse standardInput;
  standardInput.ClaimIf(base, "the base image");
  standardInput.ClaimIf(list, "the list");
  // What the build prints (the image with -o -, a dry run's changes) must not land in its list.
  if (StandardOutputIsInput(host, {list})) return kExitFailure;
  ImageLocks locks(host, args);
  if (!locks.ForChange(base, output, args.Has("dry-run"))) return kExitFailure;
  const bool dryRun = args.Has("dry-run");
  ApplySavePolicy(host, args);

  // The batch build's steps (open, list, save), with krvtool's own open, which also takes an
  // image from a stream, and its own save, after the list run has told whether to write.
  CKRVImageDoc doc(host);
  if (!OpenImage(doc, host, locks, base)) {
    host.Note("nothing written");
    return kExitFailure;
  }
  // Only a dry run prints what changed, so only it keeps a copy of what the image held.
  Snapshot before;
  if (dryRun) before = TakeSnapshot(doc.m_car);
  doc.SetLockWait(locks.Wait());
  BuildReport report(host);
  // The list run compares each list and PC file with OUT before reading it, as the editor's does,
  // and with standard output, where the image of -o - or a dry run's changes are printed.
  // OUT as it was resolved when the command began: the file the image is written to.
  const ListRun run =
      ProcessListFile(doc, list, &report, IsStandardOutput(*output) ? std::string() : ResolvedOutput(*output), true);
  report.Flush();
  // Without its list, or with the output among the inputs, nothing is built.
  if (!run.listRead || run.refusedOutput) {
    host.Note("nothing written");
    return kExitFailure;
  }
  if (!SaveTo(doc, host, *output, dryRun, before)) {
    host.Note("nothing written");
    return kExitFailure;
  }
  const bool failed = !run.Succeeded() || host.ErrorCount() > 0 || !doc.LastSaveDurable();
  // The batch build saves whatever went in; the exit status tells that something did not.
  if (failed && !dryRun) host.Note(*output + " written without the entries that did not go in");
  return failed ? kExitFailure : kExitSuccess;
}

// --- sync ---
int RunSync(const ParsedArgs& args, CliHost& host) {
  const std::string& image = args.positional[0];
  const std::string& folder = args.positional[1];
  ImageChange session(host, args, image);
  if (!session.Lock() || !session.Open()) return kExitFailure;
  CKRVImageDoc& doc = session.doc;
  // The folder's files that the image has names for are what the sync reads: OUT may be none
  // of them, before any is read.
  if (const std::optional<std::vector<files::FolderEntry>> entries = files::ListFolder(folder)) {
    std::vector<std::string> inputs;
    for (const files::FolderEntry& entry : *entries) {
      if (!entry.isFolder && doc.m_car.FindFile(MakeRomName(entry.name))) {
        inputs.push_back(files::JoinPath(folder, entry.name));
      }
    }
    if (OutputIsInput(host, args.Value("output"), inputs)) return kExitFailure;
  }
  if (doc.SyncFromFolder(folder) < 0) {
    std::error_code error;
    std::filesystem::directory_iterator(files::PathOf(folder), error);
    host.Fail(folder + ": cannot list the folder" + (error ? ": " + error.message() : ""));
  }
  return session.Finish(false);
}

// --- kernel files ---
// Where a real kernel comes from, for the messages that refuse a file as one.
constexpr const char* kKernelSource = "a kernel is taken from a KorvanDOS X image you already have";

// Why the file at `path` holds no kernel, when that can be told from the file itself: it cannot be
// opened, it is empty, every byte of it is the same (an erased or blank file, which the editor
// would take as an image of type 0 by its length alone), or it holds the magic "KRV" neither at
// its start nor where the last bank of a type 2 image starts. A stream is not looked at: it
// can be read once only, by the import itself.
struct NoKernel {
  std::string reason;
  bool blank = false;   // every byte the same: refused before the import
};
std::optional<NoKernel> NoKernelReason(const std::string& path, const InputRules& rules) {
  if (IsStream(path)) return std::nullopt;
  try {
    const InputFile file(path, rules);
    const std::uint64_t length = file.Length();
    if (length == 0) return NoKernel{"the file is empty"};
    if (length > rules.limit) return std::nullopt;   // the import says why
    const std::vector<std::uint8_t> bytes = file.ReadAll();
    if (std::all_of(bytes.begin(), bytes.end(), [&bytes](std::uint8_t byte) { return byte == bytes.front(); })) {
      return NoKernel{Format("every byte is 0x%02X, as in an erased or blank file", bytes.front()), true};
    }
    const auto magicAt = [&bytes](std::size_t at) {
      return at + kImageMagicSize <= bytes.size() && std::equal(kImageMagic, kImageMagic + kImageMagicSize, bytes.begin() + static_cast<std::ptrdiff_t>(at));
    };
    if (bytes.size() != kType0ImageSize && !magicAt(0) && (bytes.size() < kBankSize || !magicAt(bytes.size() - kBankSize))) {
      return NoKernel{"it holds \"KRV\" neither at its start nor 8192 bytes before its end, where an image has it"};
    }
  } catch (const InputRefused& refused) {
    return NoKernel{refused.GetReason() == InputRefused::Reason::NotRegular ? "it is not a regular file" : "it holds nothing to read"};
  } catch (const FileError& error) {
    return NoKernel{"it cannot be read: " + std::string(error.what())};
  }
  return std::nullopt;
}

// Imports the kernel of `path` into the document, as the editor's Update KRV kernel does; a file
// that is no kernel is refused naming it and saying why.
bool ImportKernel(CKRVImageDoc& doc, CliHost& host, const std::string& path, std::uint8_t lastBank) {
  const std::optional<NoKernel> why = NoKernelReason(path, doc.kernelFileInput);
  const std::string text = Printable(path) + ": no kernel: " + (why ? why->reason : "") + "; " + kKernelSource;
  // A blank file of 64 KB would pass for an image of type 0: refused before the import.
  if (why && why->blank) {
    host.Fail(text);
    return false;
  }
  if (doc.UpdateKernel(path, lastBank) == 1) return true;
  if (why) host.Note(text);
  return false;
}

// --- kernel ---
int RunKernel(const ParsedArgs& args, CliHost& host) {
  std::uint8_t lastBank = 0;
  if (const auto text = args.Value("last-bank")) {
    const std::optional<long> value = ParseNumber(*text, kDecimalBase);
    if (!value || *value < 1 || *value >= kNoBank) throw UsageError("--last-bank takes a bank number from 1 to 254");
    lastBank = static_cast<std::uint8_t>(*value);
  }
  const std::string& image = args.positional[0];
  if (OutputIsInput(host, args.Value("output"), {args.positional[1]})) return kExitFailure;
  ImageChange session(host, args, image);
  if (!session.Lock() || !session.locks.Share(args.positional[1])) return kExitFailure;
  StandardInputUse standardInput;
  standardInput.ClaimIf(image, "the image");
  standardInput.ClaimIf(args.positional[1], "the kernel's image");
  CKRVImageDoc& doc = session.doc;
  doc.kernelFileInput = {true, kImageStreamLimit, &session.locks};
  if (!session.Open()) return kExitFailure;
  if (!ImportKernel(doc, host, args.positional[1], lastBank)) return session.Finish(true);
  doc.SetModifiedFlag(true);
  ReportRemoved(host, session.before, doc.m_car, "beyond the new last bank");
  return session.Finish(false);
}

// --- retarget ---
int RunRetarget(const ParsedArgs& args, CliHost& host) {
  const std::optional<std::string> output = args.Value("output");
  const std::optional<std::string> hardwareText = args.Value("hardware");
  const std::optional<std::string> size = args.Value("size");
  const std::optional<std::string> kernel = args.Value("kernel");
  if (!output || !hardwareText || !size || !kernel) throw UsageError("retarget needs --hardware, --size, --kernel and -o OUT");
  const std::optional<long> hardware = ParseNumber(*hardwareText, kDecimalBase);
  if (!hardware || *hardware < kFirstHardwareType || *hardware > kLastHardwareType) {
    throw UsageError("--hardware takes 1, 2, 3 or 4");
  }
  if (*size != "128" && *size != "256" && *size != "512" && *size != "1024") {
    throw UsageError("--size takes 128, 256, 512 or 1024");
  }

  // The copy's CONFIG.SYS step passes over a file it cannot read without a word; asked for by
  // name, it must not be dropped unseen.
  const std::optional<std::string> config = args.Value("config");
  if (OutputIsInput(host, output, {*kernel, config.value_or("")})) return kExitFailure;
  StandardInputUse standardInput;
  standardInput.ClaimIf(args.positional[0], "the image");
  standardInput.ClaimIf(*kernel, "the kernel's image");
  if (config) standardInput.ClaimIf(*config, "the CONFIG.SYS");
  if (config && !IsStream(*config) && !files::CanOpenForReading(*config)) {
    host.Fail(WhyUnreadable(*config, *config));
    host.Note("nothing written");
    return kExitFailure;
  }

  const std::string& image = args.positional[0];
  ImageChange session(host, args, image);
  if (!session.Lock() || !session.locks.Share(*kernel)) return kExitFailure;
  CKRVImageDoc& doc = session.doc;
  doc.kernelFileInput = {true, kImageStreamLimit, &session.locks};
  doc.pcFileInput = {true, kBankBody};
  if (const auto& reproducible = CurrentReproducibleTime()) doc.streamDate = reproducible->utc;
  host.SetAnswer(MsgId::SomeFilesMayBeLost, args.Has("yes") ? Answer::Yes : Answer::No, args.Has("yes") ? "--yes" : "no --yes");
  host.SetHardware({static_cast<int>(*hardware), *size});
  host.SetOpenFiles(FileDialogId::KernelFile, {*kernel});
  if (config) {
    host.SetAnswer(MsgId::SelectNewConfigSys, Answer::Yes, "--config");
    // The CONFIG.SYS named on the command line replaces the image's, whatever their ages.
    host.SetAnswer(MsgId::ReplaceExisting, Answer::Yes, "--config");
    host.SetAnswer(MsgId::ReplaceNewer, Answer::Yes, "--config");
    host.SetOpenFiles(FileDialogId::ConfigSys, {*config});
  } else {
    host.SetAnswer(MsgId::SelectNewConfigSys, Answer::No, "no --config");
  }
  if (!session.Open()) return kExitFailure;

  doc.CopyToNewImage();
  if (host.Answered(MsgId::SomeFilesMayBeLost, Answer::No)) {
    host.Fail(host.About() + "not copied: files beyond the new size would be lost (--yes drops them)");
  }
  ReportRemoved(host, session.before, doc.m_car, "beyond the new size");
  return session.Finish(false);
}

// --- allocate ---
int RunAllocate(const ParsedArgs& args, CliHost& host) {
  const std::string& text = args.positional[1];
  std::uint8_t bank = kNoBank;
  if (text != "none" && text != "None") {
    const std::optional<long> value = ParseNumber(text, args.Has("dec") ? kDecimalBase : kHexBase);
    if (!value || *value < 0 || *value >= kNoBank) throw UsageError("BANK is a bank number (hexadecimal, decimal with --dec) or none");
    bank = static_cast<std::uint8_t>(*value);
  }

  const std::string& image = args.positional[0];
  ImageChange session(host, args, image);
  if (!session.Lock() || !session.Open()) return kExitFailure;
  CKRVImageDoc& doc = session.doc;
  if (!doc.CanAllocateBanks()) {
    host.Fail(host.About() + "every file has a bank: nothing to allocate");
    return kExitFailure;
  }
  // The bank selection's rules (which banks are offered, their item texts) are the host's.
  host.SetBank(bank);
  doc.OnAllocateBanks();
  if (host.ErrorCount() == 0) ReportUnplaced(host, doc.m_car);   // the bank was taken
  return session.Finish(false);
}

// --- new ---
int RunNew(const ParsedArgs& args, CliHost& host) {
  const std::optional<std::string> output = args.Value("output");
  const std::optional<std::string> kernel = args.Value("kernel");
  if (!output || !kernel) throw UsageError("new needs --kernel KERNEL and -o OUT");
  std::uint8_t lastBank = 0;   // the kernel file's size
  if (const auto size = args.Value("size")) {
    const std::optional<long> kb = ParseNumber(*size, kDecimalBase);
    if (!kb || *kb % kKilobytesPerBank != 0 || *kb < kSmallestImageKb || *kb > kLargestImageKb) {
      throw UsageError("--size takes a size in KB, a multiple of 8 from 128 to 2040");
    }
    lastBank = static_cast<std::uint8_t>(*kb / kKilobytesPerBank - 1);
  }

  if (OutputIsInput(host, output, {*kernel})) return kExitFailure;
  ImageLocks locks(host, args);
  // OUT first: a lock this process holds exclusively covers a KERNEL that is the same file.
  const bool locksOutput = !args.Has("dry-run") && !IsStandardOutput(*output);
  if ((locksOutput && !locks.Lock(*output, FileLock::Mode::Exclusive)) || !locks.Share(*kernel)) {
    return kExitFailure;
  }
  CKRVImageDoc doc(host);
  doc.kernelFileInput = {true, kImageStreamLimit, &locks};
  ApplySavePolicy(host, args);
  const Snapshot before = TakeSnapshot(doc.m_car);
  if (!ImportKernel(doc, host, *kernel, lastBank)) {
    host.Note("nothing written");
    return kExitFailure;
  }
  doc.SetModifiedFlag(true);
  WriteTarget target = TargetFrom(args, *output);
  return FinishChange(doc, host, target, before, false);
}

// The fields are the long name, the short letter (0 for none), whether a value follows, the
// value's name in the help, and the help text.
OptionDef SizeOption(const char* help) { return {"size", 0, true, "KB", help}; }
}  // namespace

Command BuildCommand() {
  return {{"build", "BASE LIST -o OUT", "build an image from a list file",
           "The batch build of the command line (BASE /I LIST /O OUT /X): opens BASE,\n"
           "inserts every entry of LIST (\"#include\" lines read further list files)\n"
           "without questions, replacing only by newer PC files, and saves OUT; BASE\n"
           "stays as it is. Entries that cannot be read are named on standard error,\n"
           "each failure once with the times it happened. One run reads at most\n"
           "1000000 lines and 64 MiB over all includes, 16 MiB a list.\n"
           "Exit 1 when LIST cannot be read (nothing is written), when an entry was\n"
           "neither inserted nor skipped by age (OUT is written all the same, as the\n"
           "batch build does), or when OUT could not be written.\n"
           "LIST may be a pipe, such as " + std::string(process::PipeExample()) +
               ", or - for standard input; its\n"
           "relative entries are read against the current folder. -o - writes the\n"
           "image to standard output.",
           {OutputOption(true), DryRunOption(), YesOption(), WaitOption()},
           2, 2},
          RunBuild};
}

Command SyncCommand() {
  return {{"sync", "IMAGE DIR", "replace files that have newer copies in a folder",
           "Replaces every file of the image that has a newer copy in DIR and prints\n"
           "\"Files updated: %d.\". Subfolders are not entered, and files that are new to\n"
           "the image are not added.",
           {OutputOption(), DryRunOption(), YesOption(), KeepGoingOption(), WaitOption()},
           2, 2},
          RunSync};
}

// The option's help repeats the limits that RunKernel tests; a change of kNoBank would have to
// reach both texts.
Command KernelCommand() {
  return {{"kernel", "IMAGE KERNEL [--last-bank N]", "import the kernel of another image",
           "Replaces kernel banks 0, 1 and 3 by those of the image KERNEL; the layout\n"
           "follows KERNEL (forward when it begins with \"KRV\", else backward). The\n"
           "image takes KERNEL's size unless --last-bank N (decimal) is given; files\n"
           "beyond the new last bank, and files without a bank, are removed and named.\n"
           "Refused, and nothing written, when the files of bank 0 or 3 do not fit\n"
           "beside the new kernel.",
           {{"last-bank", 0, true, "N", "the last bank of the result, 1 to 254"}, OutputOption(), DryRunOption(),
            YesOption(), WaitOption()},
           2, 2},
          RunKernel};
}

// --yes is defined here and not taken from YesOption, since it answers two questions in this
// command. IMAGE is the only argument without an option name; RunRetarget insists on the four
// required options itself.
Command RetargetCommand() {
  return {{"retarget", "IMAGE --hardware 1|2|3|4 --size 128|256|512|1024 --kernel KERNEL -o OUT [--config FILE] [--yes]",
           "copy the content to an image for other hardware",
           "Copy to a new image, as the editor's command does, without its dialogs: the\n"
           "hardware type, the size, the kernel to import and, with --config, a new\n"
           "CONFIG.SYS that replaces the image's. A smaller size asks\n"
           "\"Some files may be lost. Do you want to proceed ?\", answered Yes only with\n"
           "--yes (which also answers the save's question); the files beyond the new\n"
           "size are then removed and named. The layout of the result follows KERNEL.\n"
           "The result goes to OUT; IMAGE stays as it is.\n"
           "Hardware types, as the hardware dialog names them:\n"
           "  1  Maxflash 11Mb, Turbo Freezer 2005, SIDE, Ultimate, SicCart!, IDE Plus\n"
           "  2  KorvanDOS X 128kB (intKRV 128)\n"
           "  3  Maxflash 8Mb\n"
           "  4  KorvanDOS X 256kB (intKRV 256)",
           {{"hardware", 0, true, "TYPE", "hardware type 1, 2, 3 or 4, as listed above"},
            {"size", 0, true, "KB", "128, 256, 512 or 1024"},
            {"kernel", 0, true, "KERNEL", "the image to take the kernel from"},
            {"config", 0, true, "FILE", "a new CONFIG.SYS"},
            OutputOption(true), DryRunOption(),
            {"yes", 0, false, "",
             "answer Yes to \"Some files may be lost. Do you want to proceed ?\" and to the save's question"},
            WaitOption()},
           1, 1},
          RunRetarget};
}

Command AllocateCommand() {
  return {{"allocate", "IMAGE BANK|none [--dec]", "fill one bank with files without a bank",
           "Fills BANK with files that have no bank, choosing the set that leaves the\n"
           "fewest bytes free; none takes every file out of its bank. BANK is given in\n"
           "hexadecimal as the bank selection shows it (F, 1A), or in decimal with\n"
           "--dec. Only a bank that the bank selection offers is taken (one with no room\n"
           "left is not), and only while some file has no bank. Files still without a\n"
           "bank are counted; they are lost on saving, so the save is refused unless\n"
           "--yes.",
           {{"dec", 0, false, "", "BANK is decimal"}, OutputOption(), DryRunOption(), YesOption(), WaitOption()},
           2, 2},
          RunAllocate};
}

Command NewCommand() {
  return {{"new", "--kernel KERNEL -o OUT [--size KB]", "make an empty image",
           "Makes a new image with the kernel of KERNEL and an empty directory, of\n"
           "KERNEL's size or of --size KB (a multiple of 8, from 128 to 2040).\n"
           "KERNEL is a KorvanDOS X image you already have, such as one read from your\n"
           "cartridge: its kernel banks are copied, its files are not. The demo image\n"
           "installed with krvtool (/usr/share/krv-imager/demo.rom from the package)\n"
           "holds a made-up placeholder kernel that runs on no machine: an image made\n"
           "from it is for trying krvtool out. A file that is no kernel (empty, every\n"
           "byte the same, no \"KRV\" where an image has it) is refused, naming it and\n"
           "saying why.",
           {{"kernel", 0, true, "KERNEL", "the image to take the kernel from"}, SizeOption("the size of the image in KB"),
            OutputOption(true), DryRunOption(), WaitOption()},
           0, 0},
          RunNew};
}
