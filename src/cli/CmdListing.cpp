// Commands that only read an image: ls, csv, info and check.
#include <algorithm>
#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "cli/BankMapText.h"
#include "cli/Commands.h"
#include "cli/ImageLocks.h"
#include "cli/Json.h"
#include "cli/JsonFields.h"
#include "cli/Streams.h"
#include "cli/Names.h"
#include "cli/OutputFile.h"
#include "cli/Session.h"
#include "document/ImageCheck.h"
#include "document/RomInfo.h"
#include "image/Format.h"
#include "image/Listing.h"
#include "platform/Files.h"

namespace {
// The label is 30 characters, so 31 leaves one blank before its value. A longer label would run
// straight into its value, because Padded adds nothing once a text reaches the width.
constexpr int kLabelWidth = 31;   // the longest label, "Free bytes in user area (max):", and a blank

// ls, info and check share this one definition, so the option reads the same in their help. It
// takes no value, and the handlers test it with Has("json").
OptionDef JsonOption() { return {"json", 0, false, "", "print one JSON document instead of text"}; }

// Text that is already wide enough comes back whole, never cut. The comparison has to come before
// the subtraction: both sizes are unsigned, so a longer text would otherwise ask for a huge number
// of blanks.
std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// --- ls ---
// One column as printf's "%-Ns" (left) or "%Ns" (right) prints the text made printable: padded
// with blanks to `width`. Printable leaves no NUL, so printf's stop at the first NUL never cuts
// a column. Put together by hand, as a listing of every file of a full image formats thousands
// of them.
void AppendColumn(std::string& out, std::string_view text, std::size_t width, bool left) {
  // The padding must follow what is shown, not the bytes stored. The three bytes A, line feed, B
  // print as A\x0AB, which is 6 characters, so a column of 8 gets 2 blanks and not 5.
  const std::size_t length = PrintableLength(text);
  // A text as wide as the column or wider gets no padding and is not cut; it pushes the rest of
  // its row to the right. The test also keeps the unsigned subtraction from wrapping.
  const std::size_t padding = length < width ? width - length : 0;
  if (!left) out.append(padding, ' ');
  // An escape is longer than the byte it stands for, so equal lengths prove that nothing needs
  // escaping and the text can be copied in one step.
  if (length == text.size()) {
    out.append(text);   // nothing to show as \xNN
  } else {
    AppendPrintable(out, text);
  }
  if (left) out.append(padding, ' ');
}

// One line of the listing (the editor's six columns, with --all the bank number and the offset
// before the status) appended to `out`.
void AppendListRow(std::string& out, const std::array<std::string_view, 6>& columns, bool all,
                   std::string_view number, std::string_view offset) {
  // Twelve characters hold 8 of name, a dot and 3 of extension. With the two-blank gaps the status
  // starts after 12+2+6+2+8+2+8+2+4+2 = 48 characters, or after 62 with --all, whose two columns
  // add 4+2+6+2. The heading row goes through here as well, so a width changed here moves heading
  // and files together.
  AppendColumn(out, columns[0], 12, true);
  out += "  ";
  AppendColumn(out, columns[1], 6, false);
  out += "  ";
  AppendColumn(out, columns[2], 8, true);
  out += "  ";
  AppendColumn(out, columns[3], 8, true);
  out += "  ";
  AppendColumn(out, columns[4], 4, true);
  out += "  ";
  // Without --all both views are ignored, so the caller may pass them empty.
  if (all) {
    AppendColumn(out, number, 4, false);
    out += "  ";
    AppendColumn(out, offset, 6, false);
    out += "  ";
  }
  // Width 0 means no padding: the status is the last column, and padding it would only leave
  // blanks at the end of the line.
  AppendColumn(out, columns[5], 0, true);
  out += '\n';
}

int RunLs(const ParsedArgs& args, CliHost& host) {
  // The order of these steps counts: the clash between output and input is ruled out first, then
  // the shared lock is taken, and only then is the image opened. Opening before locking could read
  // an image while another command changes it.
  if (StandardOutputIsInput(host, {args.positional[0]})) return kExitFailure;
  ImageLocks locks(host, args);
  if (!locks.Share(args.positional[0])) return kExitFailure;
  CKRVImageDoc doc(host);
  // The listing is made from the directory entries alone, so the contents of the files are left
  // out of the load.
  if (!OpenImage(doc, host, locks, args.positional[0], FileBytes::LeftOut)) return kExitFailure;
  const CCAR& car = doc.m_car;
  const bool all = args.Has("all");
  // This is the free space of the whole user area. Patterns and --all change which files are
  // shown, but not this number.
  const std::int64_t available = car.UserAreaFree();
  if (args.Has("names") && args.Has("json")) throw UsageError("--names and --json exclude each other");

  // Names and patterns choose among the files the listing shows; the listing keeps the
  // directory's order. One that names none of them fails the command, after the listing of
  // the others (as ls(1) does).
  FileScope listed;
  // With --all the default scope stays in place and lets each file through. The lambda refers to
  // car, which belongs to doc; doc is declared earlier and so outlives the scope.
  if (!all) listed = {[&car](const CCARFile& file) { return car.IsUserBank(file.bank); }, "the user area"};
  // The first positional argument is the image and the rest are patterns. The step past begin() is
  // valid because the command demands at least one argument.
  const std::vector<std::string> patterns(args.positional.begin() + 1, args.positional.end());
  // Entries are remembered by address, not by name: two entries with the same name stay apart, and
  // a file matched by two patterns is still listed once. This works only while SelectFiles and
  // car.Files() hand out the same entry objects, so the document must not be changed between here
  // and the loops below.
  std::unordered_set<const CCARFile*> chosen;
  bool missing = false;
  if (!patterns.empty()) {
    const FileSelection selection = SelectFiles(doc.m_car, host, patterns, false, listed);
    chosen.insert(selection.files.begin(), selection.files.end());
    missing = selection.missing;
  }
  // All three output forms filter through this test, so they agree on the files. Without patterns
  // the scope alone decides; with patterns a file must be in the scope and among the chosen ones.
  const auto shown = [&](const CCARFile& file) {
    return listed.Holds(file) && (patterns.empty() || chosen.count(&file) > 0);
  };
  // Settled before any output, since each of the three forms returns it. With two patterns of
  // which one finds nothing, the files of the other are still listed and the exit status is that
  // of a failure.
  const int status = missing ? kExitFailure : kExitSuccess;

  // Each name takes exactly one line, with no heading and no total, so a script can read it line
  // by line. A raw line feed inside a name would split it in two, hence the escaping.
  if (args.Has("names")) {
    for (const CCARFile& file : car.Files()) {
      if (shown(file)) std::cout << EscapedName(CommandLineName(car, file)) << '\n';
    }
    return status;
  }

  if (args.Has("json")) {
    JsonWriter json;
    // The array is opened before the loop and closed after it, so an image with no file to show
    // gives an empty "files" array and not a missing member.
    json.BeginObject().PathMember("image", doc.GetPathName()).Key("files").BeginArray();
    for (const CCARFile& file : car.Files()) {
      if (!shown(file)) continue;
      // Name, date, time, bank and status are the texts the table shows. Length, bank number and
      // offset come from the entry itself, so that they are JSON numbers and not column text.
      const auto columns = ListColumns(car, file);
      json.BeginObject()
          .Member("name", file.name)
          .Member("fileName", columns[0])
          .Member("length", static_cast<std::int64_t>(file.size))
          .Member("date", columns[2])
          .Member("time", columns[3]);
      DateTimeMember(json, "dateTime", file);
      json.Member("bank", columns[4]).Member("status", columns[5]);
      StatusMembers(json, file.status);
      json.Member("bankNumber", static_cast<int>(file.bank))
          .Member("offset", static_cast<int>(file.offset))
          .EndObject();
    }
    json.EndArray().Member("bytesAvailable", available).EndObject();
    std::cout << json.Text();
    return status;
  }

  // The whole listing is put together first and written at once.
  std::string listing;
  // An estimate that saves reallocations, not a limit: 80 bytes a row, for the files and two rows
  // more, so 3 files reserve 400. With --all a row uses 62 before the status, which leaves 18 for
  // the status and the line feed. Longer rows just make the string grow.
  listing.reserve(80 * (car.Files().size() + 2));
  AppendListRow(listing, {"File name", "Length", "Date", "Time", "Bank", "Status"}, all, "No.", "Offset");
  for (const CCARFile& file : car.Files()) {
    if (!shown(file)) continue;
    // The strings need a variable of their own, because the views on the next line only point into
    // them.
    const std::array<std::string, 6> columns = ListColumns(car, file);
    const std::array<std::string_view, 6> texts{columns[0], columns[1], columns[2], columns[3], columns[4], columns[5]};
    if (all) {
      // The two texts made here are temporaries. They live until the call returns, which is long
      // enough because AppendListRow copies them into the listing and keeps no view.
      AppendListRow(listing, texts, all, BankNumberText(file.bank), std::to_string(file.offset));
    } else {
      AppendListRow(listing, texts, all, {}, {});
    }
  }
  std::cout << listing;
  std::cout << available << " bytes available\n";
  return status;
}

// --- csv ---
int RunCsv(const ParsedArgs& args, CliHost& host) {
  // Without -o the listing goes to standard output, so a missing value is checked as "-" is.
  if (OutputIsInput(host, args.Value("output").value_or("-"), {args.positional[0]})) return kExitFailure;
  ImageLocks locks(host, args);
  if (!locks.Share(args.positional[0])) return kExitFailure;
  CKRVImageDoc doc(host);
  if (!OpenImage(doc, host, locks, args.positional[0], FileBytes::LeftOut)) return kExitFailure;
  // Only a real file name takes this branch; no -o and "-o -" both fall through to standard
  // output. The optional must be tested before it is dereferenced.
  if (const auto output = args.Value("output"); output && !IsStandardOutput(*output)) {
    // The span below does not own its bytes, so the string must stay alive in a variable until
    // WriteOutputFile returns.
    const std::string bytes = ListingBytes(doc.m_car);
    const std::span text(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return WriteOutputFile(host, *output, text) ? kExitSuccess : kExitFailure;
  }
  std::cout << ListingBytes(doc.m_car) << std::flush;
  return kExitSuccess;
}

// --- info ---
int RunInfo(const ParsedArgs& args, CliHost& host) {
  // Refused before any lock is taken or file opened, since the options alone decide it.
  if (args.Has("map") && args.Has("json")) throw UsageError("--map and --json do not go together");
  if (StandardOutputIsInput(host, {args.positional[0]})) return kExitFailure;
  ImageLocks locks(host, args);
  if (!locks.Share(args.positional[0])) return kExitFailure;
  CKRVImageDoc doc(host);
  if (!OpenImage(doc, host, locks, args.positional[0], FileBytes::LeftOut)) return kExitFailure;
  // Both output forms read their figures from this one collection, so text and JSON cannot
  // disagree. Only the ISO creation date is taken from the header directly.
  const RomInfo info = CollectRomInfo(doc.m_car, doc.GetPathName());

  if (args.Has("json")) {
    JsonWriter json;
    // "image" as ls, check and diff call it; "romFile" is the older name, kept for scripts.
    json.BeginObject()
        .PathMember("image", info.summary.romFile)
        .PathMember("romFile", info.summary.romFile)
        .Member("imageType", info.summary.imageType)
        .Member("created", info.summary.created);
    CreatedMember(json, "createdDateTime", doc.m_car.Header());
    json
        .Member("freeDirectoryEntries", info.summary.freeDirectoryEntries)
        .Member("freeUserBytes", info.summary.freeUserBytes)
        .Member("numberOfFiles", info.statistics.fileCount)
        .Member("totalCapacity", info.statistics.totalCapacity)
        .Member("totalFree", info.statistics.totalFree)
        .Member("unallocatedBytes", info.statistics.unallocatedBytes)
        .Key("banks")
        .BeginArray();
    // A bank without files still gets its object, with an empty "files" array, so the array has
    // one element for each bank collected.
    for (const BankUsage& bank : info.banks) {
      json.BeginObject()
          .Member("bank", static_cast<int>(bank.bank))
          .Member("kind", BankRoleKey(bank.kind))
          .Member("capacity", bank.capacity)
          .Member("reserved", bank.reserved)
          .Member("used", bank.used)
          .Member("free", bank.free)
          .Key("files")
          .BeginArray();
      for (const std::string& name : bank.files) json.String(name);
      json.EndArray().EndObject();
    }
    json.EndArray().EndObject();
    std::cout << json.Text();
    return kExitSuccess;
  }

  // Put together first and written at once, as ls does.
  std::string text;
  // Only the value is made printable; the labels are passed on as they are. A label of 11
  // characters gets 20 blanks, so that its value starts in the same column as the others.
  auto field = [&text](const std::string& label, const std::string& value) {
    text += Padded(label, kLabelWidth);
    text += Printable(value);   // the ROM file is the path as given
    text += '\n';
  };
  for (const auto& [label, value] : SummaryFields(info.summary)) field(label, value);
  for (const auto& [label, value] : StatisticsFields(info.statistics)) field(label, value);
  // No line feed is added here: BankUsageText has to end its own lines. The map below relies on
  // that too, as its leading line feed makes a blank line only after a finished one.
  for (const BankUsage& bank : info.banks) text += BankUsageText(bank);
  if (args.Has("map")) text += '\n' + BankMapText(info.banks);
  std::cout << text;
  return kExitSuccess;
}

// --- check ---
std::string Counted(int count, const char* word) {
  // The plural is a bare "s", so only regular words fit. 1 gives "1 error", while 0 and 2 give "0
  // errors" and "2 errors".
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// Unlike the other commands here, this one does not go through OpenImage. An image that would not
// open is just what it has to describe, so the file is handed to CheckImageFile, and damage
// becomes a list of problems instead of a refusal to load.
int RunCheck(const ParsedArgs& args, CliHost& host) {
  const std::string& path = args.positional[0];
  if (StandardOutputIsInput(host, {args.positional[0]})) return kExitFailure;
  ImageLocks locks(host, args);
  if (!locks.Share(path)) return kExitFailure;
  // A file is read only where the load looks: one too large to be an image is refused from its
  // length and magic. A stream is read whole, but never past the length the load refuses.
  std::optional<InputFile> file;
  try {
    // Built inside the try so that a failure to read is caught, but held in the optional outside
    // it so that the file is still there for the check. The locks are passed along, so they must
    // outlive it.
    file.emplace(path, InputRules{true, kImageStreamLimit, &locks});
  } catch (const FileError& error) {
    host.Fail(CannotReadText(path, error));
    return kExitFailure;
  }
  const ImageCheckReport report = CheckImageFile(*file);
  // Both counts serve the JSON, the closing text line and the exit status, so the three always
  // match.
  const int errors = report.Count(Severity::Error);
  const int warnings = report.Count(Severity::Warning);

  if (args.Has("json")) {
    JsonWriter json;
    json.BeginObject()
        .PathMember("image", FullPath(path))   // as ls and info give it
        .Member("readable", report.readable)
        .Member("errors", errors)
        .Member("warnings", warnings)
        .Key("problems")
        .BeginArray();
    for (const ImageProblem& problem : report.problems) {
      json.BeginObject()
          .Member("severity", SeverityName(problem.severity))
          .Member("kind", ProblemKindKey(problem.kind))
          .Member("text", problem.text);
      // A negative bank marks a problem that concerns no single bank; the member is then left out,
      // so that no reader takes -1 for a bank. Bank 0 is a real one, hence the test for zero or
      // more.
      if (problem.bank >= 0) json.Member("bank", problem.bank);
      json.Key("names").BeginArray();
      for (const std::string& name : problem.names) json.String(name);
      json.EndArray().EndObject();
    }
    json.EndArray().EndObject();
    std::cout << json.Text();
  } else {
    for (const ImageProblem& problem : report.problems) {
      // A problem's text can quote names from the image, so its control bytes are escaped before
      // they reach a terminal.
      std::cout << SeverityName(problem.severity) << ": " << Printable(problem.text) << '\n';
    }
    // When there are problems both counts are given, even a zero one: a single warning reads "0
    // errors, 1 warning".
    std::cout << (report.problems.empty() ? "no problems found"
                                          : Counted(errors, "error") + ", " + Counted(warnings, "warning"))
              << '\n';
  }
  // Errors fail the command with or without --strict. With 0 errors and 3 warnings the exit status
  // is success, and --strict turns it into a failure. The output is the same either way.
  if (errors > 0) return kExitFailure;
  return warnings > 0 && args.Has("strict") ? kExitFailure : kExitSuccess;
}
}  // namespace

// The option names here must match the strings RunLs passes to Has. The two numbers after the
// options are the fewest and the most positional arguments: the image is required, and any number
// of patterns may follow. RunLs reads positional[0] without a test on the strength of that
// minimum.
Command LsCommand() {
  return {{"ls", "IMAGE [PATTERN...] [--all] [--json|--names]", "list the files of the user area",
           "Lists the files of the user area with the editor's six columns (File name,\n"
           "Length, Date, Time, Bank, Status), then \"N bytes available\", the free bytes\n"
           "of the user area. With names or shell-style patterns ('*.com', matched\n"
           "without regard to case against NAME.EXT), only the files they name; one that\n"
           "names none of them is reported after the others and fails (exit 1).\n"
           "--all lists every file of the directory, with its bank\n"
           "number (None for a file without a bank) and its offset in the bank.\n"
           "--json prints one object: \"image\", \"files\" (each with \"name\", \"fileName\",\n"
           "\"length\", \"date\", \"time\", \"dateTime\", \"bank\", \"status\", \"statusByte\",\n"
           "\"statusBits\", \"bankNumber\", \"offset\") and \"bytesAvailable\". \"dateTime\" is\n"
           "the date and time as ISO 8601 (\"2024-03-12T09:15:00\"; a two-digit year 81-99\n"
           "is 1981-1999, 00-80 is 2000-2080), null when the stored bytes are no date and\n"
           "time; \"statusByte\" the status as a number and \"statusBits\" its bits by name\n"
           "(protected, hidden, archive, inUse, deleted, subdirectory, reserved,\n"
           "openForWriting) as true or false.\n"
           "--names prints only the names, one a line, each as the other commands take\n"
           "it: the PC form (MENU.COM) where that finds the file, else the exact 11\n"
           "characters; a control byte or a backslash in a name is shown as \\xNN (0A\n"
           "for a line feed, 5C for the backslash), which printf '%b' turns back.",
           {{"all", 0, false, "", "every file of the directory, with bank number and offset"},
            JsonOption(),
            {"names", 0, false, "", "print only the names, one a line (for scripts and completion)"},
            WaitOption()},
           1, kAnyCount},
          RunLs};
}

// RunCsv asks for the long name "output", which -o stands for as well. Exactly one positional
// argument is accepted, so its use of positional[0] needs no check.
Command CsvCommand() {
  return {{"csv", "IMAGE [-o FILE]", "write the CSV listing of every file",
           "Writes the CSV listing of every file of the directory (name, length, bank,\n"
           "date, time), one line each ending in CR LF: the bytes the editor's directory\n"
           "listing writes. To standard output, or to FILE with -o (- is standard\n"
           "output).",
           {{"output", 'o', true, "FILE", "write the listing to FILE (replaced when it exists)"}, WaitOption()},
           1, 1},
          RunCsv};
}

// The help lists the JSON members by name, so a member added or renamed in RunInfo has to be
// changed here too.
Command InfoCommand() {
  return {{"info", "IMAGE [--map] [--json]", "show the ROM information summary, statistics and bank usage",
           "Shows the ROM information: ROM file, image type and size, creation date,\n"
           "free directory entries and free bytes in the user area; the number of files,\n"
           "total capacity, total free and unallocated bytes; then one line\n"
           "\"Bank %X: %d of %d\" per bank (its free bytes of its capacity, the bank\n"
           "number in hexadecimal).\n"
           "--map adds the bank map: 32 banks a row, each bank a column of two\n"
           "characters, its role (K kernel, D directory, S system, U user) above its\n"
           "use (. empty, 1-9 tenths used, # full, ! over-full).\n"
           "--json (not with --map) prints the same values as one object, with\n"
           "\"image\" the image's path as ls, check and diff name it (\"romFile\", its\n"
           "older name, gives it too), \"createdDateTime\" the creation date as ISO\n"
           "8601 (null when it is no date; read as \"created\" shows it, the year as ls\n"
           "--json reads it), the banks as an array of {\"bank\", \"kind\",\n"
           "\"capacity\", \"reserved\", \"used\", \"free\", \"files\"}: kind is kernel,\n"
           "directory, system or user; reserved the bytes the kernel or the directory\n"
           "keeps; used the bytes of the bank's files, named in files.",
           {{"map", 0, false, "", "add the bank map after the bank usage"}, JsonOption(), WaitOption()},
           1, 1},
          RunInfo};
}

// The exit statuses promised here are decided by the last two returns of RunCheck, and the
// severity of each problem by CheckImageFile.
Command CheckCommand() {
  return {{"check", "IMAGE [--json] [--strict]", "verify an image without changing it",
           "Verifies the image as the DOS reads it and reports every problem; the image\n"
           "is never changed.\n"
           "Errors (exit 1): not an image or no directory, a file shorter than its\n"
           "banks, entries outside the image, data over the kernel, the directory or a\n"
           "bank trailer, overlapping file data, over-full banks, duplicate names, an\n"
           "image date of 0-00-00.\n"
           "Warnings (exit 0 unless --strict): names that are not 8+3 upper case, bank\n"
           "trailers that differ from bank 1's, an image date before 5-09-10 (such an\n"
           "image is not opened, by the editor or by the other commands), dates and\n"
           "times no calendar has (day 0, month 13, hour 25), a file length that is not\n"
           "a whole number of banks.\n"
           "--json prints one object: \"image\", \"readable\", \"errors\", \"warnings\" and\n"
           "\"problems\" (each with \"severity\", \"kind\", \"text\", \"names\" and, where one\n"
           "bank is concerned, \"bank\").",
           {JsonOption(), {"strict", 0, false, "", "warnings give exit status 1 too"}, WaitOption()},
           1, 1},
          RunCheck};
}
