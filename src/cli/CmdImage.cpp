// Commands on whole images: build, sync, kernel, retarget, allocate and new.
#include <charconv>
#include <cstdio>
#include <iostream>

#include "batch/BatchBuild.h"
#include "cli/Commands.h"
#include "cli/Names.h"
#include "cli/Session.h"

namespace {
constexpr int kKilobytesPerBank = 8;
constexpr int kFirstHardwareType = 1, kLastHardwareType = 4;
constexpr int kSmallestImageKb = 128;                       // 16 banks: the first user bank and more
constexpr int kLargestImageKb = (kNoBank) * kKilobytesPerBank;   // 255 banks
constexpr int kHexBase = 16, kDecimalBase = 10;

std::optional<long> ParseNumber(const std::string& text, int base) {
  long value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (base == kHexBase && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) begin += 2;
  const auto [stop, error] = std::from_chars(begin, end, value, base);
  if (begin == end || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::string Hex(int value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%X", value);
  return buffer;
}

// Names of the files a command dropped, reported so that no file vanishes unseen.
void ReportRemoved(CliHost& host, const Snapshot& before, const CCAR& car, const char* why) {
  for (const FileState& file : before) {
    if (!car.FindFile(file.name)) host.Note("removed " + Quoted(file.name) + ": " + why);
  }
}

// --- build ---
int RunBuild(const ParsedArgs& args, CliHost& host) {
  const std::optional<std::string> output = args.Value("output");
  if (!output) throw UsageError("build needs -o OUT");
  const std::string& base = args.positional[0];
  CCAR probe;
  if (!ProbeImage(probe, host, base)) return kExitFailure;
  ApplySavePolicy(host, args);

  CKRVCmdLine cmdLine;
  cmdLine.m_nShellCommand = CKRVCmdLine::Command::FileOpen;
  cmdLine.m_strFileName = base;
  cmdLine.m_strListFile = args.positional[1];
  // The dry run builds into nothing: the image is assembled and checked, and then dropped.
  const bool dryRun = args.Has("dry-run");
  cmdLine.m_strOutputFile = dryRun ? std::string() : *output;

  CKRVImageDoc doc(host);
  BatchOutcome outcome = ExecuteCommandLine(doc, cmdLine);
  if (dryRun && outcome.goOn) {   // the image opened
    outcome.saved = SaveTo(doc, host, *output, true, TakeSnapshot(probe));
    if (!outcome.saved) outcome.exitStatus = kExitFailure;
  }
  if (!outcome.saved) host.Note("nothing written");
  return outcome.exitStatus != kExitSuccess || host.ErrorCount() > 0 ? kExitFailure : kExitSuccess;
}

// --- sync ---
int RunSync(const ParsedArgs& args, CliHost& host) {
  const std::string& image = args.positional[0];
  const std::string& folder = args.positional[1];
  CKRVImageDoc doc(host);
  ApplySavePolicy(host, args);
  if (!OpenImage(doc, host, image)) return kExitFailure;
  const Snapshot before = TakeSnapshot(doc.m_car);
  if (doc.SyncFromFolder(folder) < 0) host.Fail("cannot list the folder " + folder);
  return FinishChange(doc, host, TargetFrom(args, image), before, false);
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
  CKRVImageDoc doc(host);
  ApplySavePolicy(host, args);
  if (!OpenImage(doc, host, image)) return kExitFailure;
  const Snapshot before = TakeSnapshot(doc.m_car);
  if (doc.UpdateKernel(args.positional[1], lastBank) != 1) return FinishChange(doc, host, TargetFrom(args, image), before, true);
  doc.SetModifiedFlag(true);
  ReportRemoved(host, before, doc.m_car, "beyond the new last bank");
  return FinishChange(doc, host, TargetFrom(args, image), before, false);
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

  const std::string& image = args.positional[0];
  CKRVImageDoc doc(host);
  ApplySavePolicy(host, args);
  host.SetAnswer(MsgId::SomeFilesMayBeLost, args.Has("yes") ? Answer::Yes : Answer::No, args.Has("yes") ? "--yes" : "no --yes");
  host.SetHardware({static_cast<int>(*hardware), *size});
  host.SetOpenFiles(FileDialogId::KernelFile, {*kernel});
  if (const auto config = args.Value("config")) {
    host.SetAnswer(MsgId::SelectNewConfigSys, Answer::Yes, "--config");
    // The CONFIG.SYS named on the command line replaces the image's, whatever their ages.
    host.SetAnswer(MsgId::ReplaceExisting, Answer::Yes, "--config");
    host.SetAnswer(MsgId::ReplaceNewer, Answer::Yes, "--config");
    host.SetOpenFiles(FileDialogId::ConfigSys, {*config});
  } else {
    host.SetAnswer(MsgId::SelectNewConfigSys, Answer::No, "no --config");
  }
  if (!OpenImage(doc, host, image)) return kExitFailure;
  const Snapshot before = TakeSnapshot(doc.m_car);

  doc.CopyToNewImage();
  if (host.Answered(MsgId::SomeFilesMayBeLost, Answer::No)) {
    host.Fail("not copied: files beyond the new size would be lost (--yes drops them)");
  }
  ReportRemoved(host, before, doc.m_car, "beyond the new size");
  return FinishChange(doc, host, TargetFrom(args, image), before, false);
}

// --- allocate ---
// The bank selection dialog offers a bank when it can still take the required bytes, for the
// directory bank those of a new entry too; the allocation asks for 0 bytes.
bool IsOffered(const CCAR& car, std::uint8_t bank) {
  const int leftover = car.BankFree(bank) - (bank == kDirectoryBank ? kEntrySize : 0);
  return leftover >= 0;
}

std::string BankItemText(const CCAR& car, std::uint8_t bank) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%2X %s", bank, car.IsUserBank(bank) ? "(User)" : "");
  return buffer;
}

int RunAllocate(const ParsedArgs& args, CliHost& host) {
  const std::string& text = args.positional[1];
  std::uint8_t bank = kNoBank;
  if (text != "none" && text != "None") {
    const std::optional<long> value = ParseNumber(text, args.Has("dec") ? kDecimalBase : kHexBase);
    if (!value || *value < 0 || *value >= kNoBank) throw UsageError("BANK is a bank number (hexadecimal, decimal with --dec) or none");
    bank = static_cast<std::uint8_t>(*value);
  }

  const std::string& image = args.positional[0];
  CKRVImageDoc doc(host);
  ApplySavePolicy(host, args);
  if (!OpenImage(doc, host, image)) return kExitFailure;
  const Snapshot before = TakeSnapshot(doc.m_car);
  const CCAR& car = doc.m_car;
  if (!doc.CanAllocateBanks()) {
    host.Fail("every file has a bank: nothing to allocate");
    return kExitFailure;
  }
  if (bank != kNoBank && bank > car.GetLastBank()) {
    host.Fail("bank " + Hex(bank) + " is not in the image (banks 0 to " + Hex(car.GetLastBank()) + ")");
    return kExitFailure;
  }
  if (bank != kNoBank && !IsOffered(car, bank)) {
    host.Fail("bank " + Hex(bank) + " has no room left and is not offered");
    return kExitFailure;
  }
  host.Note("Bank selection: " + (bank == kNoBank ? std::string("None") : BankItemText(car, bank)));
  host.SetBank(bank);
  doc.OnAllocateBanks();
  return FinishChange(doc, host, TargetFrom(args, image), before, false);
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

  CKRVImageDoc doc(host);
  ApplySavePolicy(host, args);
  const Snapshot before = TakeSnapshot(doc.m_car);
  if (doc.UpdateKernel(*kernel, lastBank) != 1) {
    host.Note("nothing written");
    return kExitFailure;
  }
  doc.SetModifiedFlag(true);
  WriteTarget target = TargetFrom(args, *output);
  return FinishChange(doc, host, target, before, false);
}

OptionSpec SizeOption(const char* help) { return {"size", 0, true, "KB", help}; }
}  // namespace

Command BuildCommand() {
  return {{"build", "BASE LIST -o OUT", "build an image from a list file",
           "The batch build of the command line (BASE /I LIST /O OUT /X): opens BASE, inserts every\n"
           "entry of LIST (\"#include\" lines read further list files) without questions, replacing\n"
           "only by newer PC files, and saves OUT; BASE stays as it is. Exit 1 when an entry was\n"
           "neither inserted nor skipped by age, or when OUT could not be written.",
           {OutputOption(true), DryRunOption(), YesOption()},
           2, 2},
          RunBuild};
}

Command SyncCommand() {
  return {{"sync", "IMAGE DIR", "replace files that have newer copies in a folder",
           "Replaces every file of the image that has a newer copy in DIR (subfolders are not\n"
           "entered; files new to the image are not added) and prints \"Files updated: %d.\".",
           {OutputOption(), DryRunOption(), YesOption(), {"keep-going", 0, false, "", "write the updates despite errors"}},
           2, 2},
          RunSync};
}

Command KernelCommand() {
  return {{"kernel", "IMAGE KERNEL [--last-bank N]", "import the kernel of another image",
           "Replaces kernel banks 0, 1 and 3 by those of the image KERNEL; the layout follows KERNEL.\n"
           "The image takes KERNEL's size unless --last-bank N (decimal) is given; files beyond the\n"
           "new last bank, and files without a bank, are removed and listed.",
           {{"last-bank", 0, true, "N", "the last bank of the result"}, OutputOption(), DryRunOption(), YesOption()},
           2, 2},
          RunKernel};
}

Command RetargetCommand() {
  return {{"retarget", "IMAGE --hardware 1|2|3|4 --size 128|256|512|1024 --kernel KERNEL -o OUT [--config FILE] [--yes]",
           "copy the content to an image for other hardware",
           "Copy to a new image: the hardware type (1 to 4, as in the hardware dialog), the size in KB,\n"
           "the kernel to import and optionally a new CONFIG.SYS. A smaller size asks \"Some files may\n"
           "be lost. Do you want to proceed ?\", answered Yes only with --yes (which also answers the\n"
           "save's question). The result goes to OUT; IMAGE stays as it is.",
           {{"hardware", 0, true, "TYPE", "hardware type 1, 2, 3 or 4"},
            {"size", 0, true, "KB", "128, 256, 512 or 1024"},
            {"kernel", 0, true, "KERNEL", "the image to take the kernel from"},
            {"config", 0, true, "FILE", "a new CONFIG.SYS"},
            OutputOption(true), DryRunOption(), YesOption()},
           1, 1},
          RunRetarget};
}

Command AllocateCommand() {
  return {{"allocate", "IMAGE BANK|none [--dec]", "fill one bank with files without a bank",
           "Fills BANK (hexadecimal as the bank selection shows it, e.g. F or 1A; decimal with --dec)\n"
           "with files that have no bank, choosing the set that leaves the fewest bytes free; none\n"
           "takes every file out of its bank. Only banks that are not over-full are offered, and only\n"
           "while some file has no bank. Files left without a bank are lost on saving: the save is\n"
           "refused unless --yes.",
           {{"dec", 0, false, "", "BANK is decimal"}, OutputOption(), DryRunOption(), YesOption()},
           2, 2},
          RunAllocate};
}

Command NewCommand() {
  return {{"new", "--kernel KERNEL -o OUT [--size KB]", "make an empty image",
           "Makes a new image with the kernel of KERNEL and an empty directory, of KERNEL's size or\n"
           "of --size KB (a multiple of 8, from 128).",
           {{"kernel", 0, true, "KERNEL", "the image to take the kernel from"}, SizeOption("the size of the image in KB"),
            OutputOption(true), DryRunOption()},
           0, 0},
          RunNew};
}
