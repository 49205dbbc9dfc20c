// krvtool diff: what differs between two images, with diff(1)'s exit status.
#include <iostream>

#include "cli/Commands.h"
#include "cli/ImageDiff.h"
#include "cli/ImageLocks.h"
#include "cli/Json.h"
#include "cli/JsonFields.h"
#include "cli/Names.h"
#include "cli/Session.h"
#include "cli/Streams.h"
#include "document/RomInfo.h"
#include "image/DirectoryName.h"
#include "image/Listing.h"

namespace {
// Compares two images and prints the result as text lines or as one JSON object. CompareFiles
// locks and loads both images, compares them once, and gives the same ImageDifferences to
// PrintText or PrintJson. The entries in it refer to files of the two images, so each printer also
// gets the images and must pair an entry with the image it came from. The exit status comes from
// the comparison, not from what was printed, and RunDiff turns failures into status 2.
constexpr int kExitSame = 0;
constexpr int kExitDifferent = 1;
constexpr int kExitTrouble = 2;   // every failure, as diff(1) has it

// Positions are shown counted from 1.
int Shown(int position) { return position + 1; }

// --- text ---
std::string FileSummary(const CCARFile& file) {
  return Printable(Quoted(file.name)) + ": " + std::to_string(file.size) + " bytes, bank " + BankNumberText(file.bank);
}

// Gives one changed field as "name old -> new", for example "size 10 -> 12". Each file's columns
// are made with its own image; columns 2, 3 and 5 are the date, time and status as text.
std::string FieldChange(const CCAR& firstImage, const CCAR& secondImage, const ChangedEntry& change, EntryField field) {
  const CCARFile& a = *change.first.file;
  const CCARFile& b = *change.second.file;
  const auto columnsA = ListColumns(firstImage, a);
  const auto columnsB = ListColumns(secondImage, b);
  const auto arrow = [](const std::string& x, const std::string& y) { return x + " -> " + y; };
  switch (field) {
    case EntryField::Size: return "size " + arrow(std::to_string(a.size), std::to_string(b.size));
    // Changed contents are only named, with no values to put on either side of an arrow.
    case EntryField::Bytes: return "bytes";
    case EntryField::Date: return "date " + arrow(columnsA[2], columnsB[2]);
    case EntryField::Time: return "time " + arrow(columnsA[3], columnsB[3]);
    case EntryField::Status: return "status " + arrow(Quoted(columnsA[5]), Quoted(columnsB[5]));
    case EntryField::Bank: return "bank " + arrow(BankNumberText(a.bank), BankNumberText(b.bank));
    case EntryField::Position:
      return "position " + arrow(std::to_string(Shown(change.first.position)), std::to_string(Shown(change.second.position)));
  }
  // The switch has no default, so a compiler that checks enum switches can point out a new
  // EntryField without a case. A value that matches none ends here as empty text.
  return "";
}

// Each section prints nothing when its list is empty or its flag is unset, so the output holds
// only what differs. Scripts may rely on the leading "-", "+" and "~".
void PrintText(const CCAR& first, const CCAR& second, const ImageDifferences& differences) {
  if (differences.typeDiffers || differences.sizeDiffers) {
    std::cout << "layout and size: " << ImageTypeText(first) << " -> " << ImageTypeText(second) << '\n';
  }
  for (const KernelDifference& kernel : differences.kernels) {
    std::cout << "kernel bank " << int{kernel.bank} << ": ";
    // The lengths are shown only when they differ: 100 and 120 bytes with 20 differing give "100
    // -> 120 bytes, 20 bytes differ", while equal lengths give the count alone.
    if (kernel.firstLength != kernel.secondLength) {
      std::cout << kernel.firstLength << " -> " << kernel.secondLength << " bytes, ";
    }
    std::cout << kernel.differingBytes << (kernel.differingBytes == 1 ? " byte differs\n" : " bytes differ\n");
  }
  // int{bank} is needed because a std::uint8_t sent to the stream would be written as a character.
  for (const std::uint8_t bank : differences.trailers) std::cout << "trailer of bank " << int{bank} << " differs\n";
  for (const DiffEntry& entry : differences.removed) std::cout << "- " << FileSummary(*entry.file) << '\n';
  for (const DiffEntry& entry : differences.added) std::cout << "+ " << FileSummary(*entry.file) << '\n';
  for (const ChangedEntry& change : differences.changed) {
    std::cout << "~ " << Printable(Quoted(change.first.file->name)) << ":";
    // The first field follows a blank and the later ones a comma, as in " size 10 -> 12, bytes".
    const char* separator = " ";
    for (const EntryField field : change.fields) {
      std::cout << separator << Printable(FieldChange(first, second, change, field));
      separator = ", ";
    }
    std::cout << '\n';
  }
  if (differences.headerDateDiffers) {
    std::cout << "header date: " << CreatedText(first.Header()) << " -> " << CreatedText(second.Header())
              << " (no difference)\n";
  }
}

// --- JSON ---
void FileObject(JsonWriter& json, const CCAR& car, const DiffEntry& entry) {
  const CCARFile& file = *entry.file;
  // The columns depend on the image as well as the file, so the caller must pass the image that
  // holds this entry: the first for a removed file, the second for an added one.
  const auto columns = ListColumns(car, file);
  json.BeginObject()
      .Member("name", file.name)
      .Member("length", static_cast<std::int64_t>(file.size))
      .Member("date", columns[2])
      .Member("time", columns[3]);
  DateTimeMember(json, "dateTime", file);
  json.Member("bank", columns[4]).Member("bankNumber", static_cast<int>(file.bank)).Member("status", columns[5]);
  StatusMembers(json, file.status);
  json.Key("position");
  // A negative position means the entry has none and becomes null; without this test -1 would be
  // shown as 0. Position 0 is written as 1.
  if (entry.position < 0) {
    json.Null();
  } else {
    json.Number(Shown(entry.position));
  }
  json.EndObject();
}

// Writes a complete object as the value of a key, so the caller must have written that key just
// before.
void LayoutObject(JsonWriter& json, const CCAR& car) {
  json.BeginObject()
      .Member("imageType", ImageTypeText(car))
      .Member("type", TypeNumber(car.GetType()))
      .Member("size", static_cast<std::int64_t>(car.GetImageSize()))
      .Member("lastBank", static_cast<int>(car.GetLastBank()))
      .EndObject();
}

// Builds the whole document in memory and prints it at the end, so an exception on the way leaves
// no half-written JSON on standard output. Unlike the text, every section is present even when
// nothing differs, as an empty array or with "differs" false.
void PrintJson(const CCAR& first, const CCAR& second, const ImageDifferences& differences,
               const std::array<std::string, 2>& paths) {
  JsonWriter json;
  json.BeginObject()
      .PathMember("image1", paths[0])
      .PathMember("image2", paths[1])
      .Member("same", !differences.Any())
      .Key("layout")
      .BeginObject()
      .Member("differs", differences.typeDiffers || differences.sizeDiffers)
      .Key("image1");
  LayoutObject(json, first);
  json.Key("image2");
  LayoutObject(json, second);
  // Closes "layout"; the two LayoutObject calls have already closed their own objects.
  json.EndObject().Key("kernelBanks").BeginArray();
  for (const KernelDifference& kernel : differences.kernels) {
    json.BeginObject()
        .Member("bank", static_cast<int>(kernel.bank))
        .Member("length1", static_cast<std::int64_t>(kernel.firstLength))
        .Member("length2", static_cast<std::int64_t>(kernel.secondLength))
        .Member("differingBytes", static_cast<std::int64_t>(kernel.differingBytes))
        .EndObject();
  }
  json.EndArray().Key("trailers").BeginArray();
  for (const std::uint8_t bank : differences.trailers) json.Number(bank);
  json.EndArray().Key("removed").BeginArray();
  for (const DiffEntry& entry : differences.removed) FileObject(json, first, entry);
  json.EndArray().Key("added").BeginArray();
  for (const DiffEntry& entry : differences.added) FileObject(json, second, entry);
  json.EndArray().Key("changed").BeginArray();
  for (const ChangedEntry& change : differences.changed) {
    json.BeginObject().Member("name", change.first.file->name).Key("differences").BeginArray();
    // Only the keys of the changed fields are listed; the old and new values are in the two full
    // entries that follow.
    for (const EntryField field : change.fields) json.String(EntryFieldKey(field));
    json.EndArray().Key("image1");
    FileObject(json, first, change.first);
    json.Key("image2");
    FileObject(json, second, change.second);
    json.EndObject();
  }
  // Both dates are written whether or not they differ.
  json.EndArray().Key("headerDate").BeginObject().Member("differs", differences.headerDateDiffers).Member(
      "image1", CreatedText(first.Header()));
  CreatedMember(json, "image1DateTime", first.Header());
  json.Member("image2", CreatedText(second.Header()));
  CreatedMember(json, "image2DateTime", second.Header());
  json.EndObject().EndObject();
  std::cout << json.Text();
}

int CompareFiles(const ParsedArgs& args, CliHost& host) {
  const std::array<std::string, 2> paths = {args.positional[0], args.positional[1]};
  StandardInputUse standardInput;
  // One object takes both claims, so that naming standard input for both images can be noticed.
  standardInput.ClaimIf(paths[0], "the first image");
  standardInput.ClaimIf(paths[1], "the second image");
  // The report goes to standard output, so it is checked against both images before a lock is
  // taken or anything is printed.
  if (StandardOutputIsInput(host, {paths[0], paths[1]})) return kExitTrouble;
  ImageLocks locks(host, args);
  // Both locks are asked for before either image is read; when the first is not given, the second
  // is not tried.
  if (!locks.Share(paths[0]) || !locks.Share(paths[1])) return kExitTrouble;
  CCAR first, second;
  if (!ProbeImage(first, host, locks, paths[0]) || !ProbeImage(second, host, locks, paths[1])) return kExitTrouble;

  // The result reaches the files through pointers, so first and second must stay alive and
  // unchanged until printing is done.
  const ImageDifferences differences = CompareImages(first, second);
  if (args.Has("json")) {
    PrintJson(first, second, differences, {FullPath(paths[0]), FullPath(paths[1])});
  } else {
    PrintText(first, second, differences);
  }
  // The same Any() gives "same" in the JSON, so the status and the document agree.
  return differences.Any() ? kExitDifferent : kExitSame;
}

int RunDiff(const ParsedArgs& args, CliHost& host) {
  // Exit status 1 means "different" here, so a failure that would end another command with 1
  // ends this one with 2.
  try {
    return CompareFiles(args, host);
  } catch (const UsageError&) {
    // A usage error is passed on to the caller and not reported here as a failed comparison.
    throw;
  } catch (const FileError& error) {
    // FileError keeps its path apart from its reason, so it has its own handler, before the
    // general one, to print both.
    host.Fail(error.Path() + ": " + error.what());
  } catch (const std::exception& error) {
    host.Fail(error.what());
  }
  // Reached only after one of the two handlers above has reported a failure.
  return kExitTrouble;
}
}  // namespace

// Exactly two arguments are accepted, so CompareFiles can read positional[0] and positional[1]
// unchecked. kExitTrouble is given beside the handler because usage errors leave RunDiff without a
// status, and 1 already means "different".
Command DiffCommand() {
  return {{"diff", "IMAGE1 IMAGE2 [--json]", "show what differs between two images",
           "Compares two images and prints what differs: the layout and size, the\n"
           "kernel part of banks 0, 1 and 3, the bank trailers, then the files removed\n"
           "(-), added (+) and changed (~), by name, with what changed: size, bytes,\n"
           "date, time, status, bank and position (the place among the files both\n"
           "images hold, 1 the first). The header date is shown when it differs, but it\n"
           "is no difference: every save writes a new one. Nothing is printed for two\n"
           "images that are the same.\n"
           "Exit status: 0 the same, 1 different, 2 for every failure (an image that\n"
           "cannot be read or is none, a lock not given in time).\n"
           "--json prints one object: \"image1\", \"image2\", \"same\", \"layout\", \"kernelBanks\",\n"
           "\"trailers\", \"removed\", \"added\", \"changed\" (each with \"name\",\n"
           "\"differences\" and the entry as \"image1\" and \"image2\") and \"headerDate\"; each\n"
           "entry gives the fields of ls --json (\"dateTime\", \"statusByte\" and\n"
           "\"statusBits\" among them) and its \"position\".",
           {{"json", 0, false, "", "print one JSON document instead of text"}, WaitOption()},
           2, 2},
          RunDiff,
          kExitTrouble};
}
