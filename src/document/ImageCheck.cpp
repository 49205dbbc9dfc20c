// Verification of an image: every entry against the bank roles and the image's extent, the
// banks against their capacity and their trailers, the names against the 8+3 form.
#include "document/ImageCheck.h"

#include <algorithm>
#include <map>

#include "document/KRVImageDoc.h"
#include "image/DirectoryName.h"
#include "image/Format.h"

namespace {
// Turns the bytes of an image file into a list of findings, leaving those bytes as they are.
// CheckImageFile loads them into a CCAR whose messages go to a recording sink. A load that fails
// is reported as a single problem; a load that succeeds goes through Checker, which tests the
// loaded model, and then through CheckStoredEntries, which goes back to the directory bytes.
// Inside Checker the placement test collects the spans that the overlap test compares, so the
// first must run before the second. Findings keep the order in which the checks ran.
constexpr std::uint8_t kKernelBank1 = 1;
constexpr std::uint8_t kLastKernelBank = 3;

// Collects the two messages Load may show, so that a check reports them as findings.
class CollectingSink : public MessageSink {
 public:
  // A plain notice is acknowledged, while a question gets Cancel, so nothing is agreed to on
  // behalf of a user who is not there.
  Answer Ask(const Message& message) override {
    messages.push_back(message);
    return message.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
  }
  std::vector<Message> messages;
};

// What occupies the start of a bank that file data may not use.
const char* ReservedAreaName(std::uint8_t bank) {
  // The directory bank has to be tested first: its number, 2, also falls in the kernel range that
  // ends at 3.
  if (bank == kDirectoryBank) return "the directory";
  if (bank <= kLastKernelBank) return "the kernel";
  return "nothing";
}

struct Span {
  std::size_t begin = 0, end = 0;   // bank-relative, end exclusive
  const CCARFile* file = nullptr;
};

class Checker {
 public:
  Checker(const CCAR& car, std::uint64_t fileLength) : m_car(car), m_fileLength(fileLength) {}

  std::vector<ImageProblem> Run() {
    CheckLength();
    for (const CCARFile& file : m_car.Files()) CheckPlacement(file);
    CheckOverlaps();
    CheckCapacities();
    CheckNames();
    CheckTrailers();
    CheckDate();
    for (const CCARFile& file : m_car.Files()) CheckEntryDate(file);
    return std::move(m_problems);
  }

 private:
  void Add(ProblemKind kind, Severity severity, std::string text, int bank = -1, std::vector<std::string> names = {}) {
    m_problems.push_back({kind, severity, std::move(text), bank, std::move(names)});
  }

  // The bytes of the image as the cartridge holds them: the file may be shorter than its banks.
  std::size_t ImageExtent() const { return std::min<std::size_t>(m_car.Image().size(), m_car.GetImageSize()); }

  void CheckLength() {
    const auto length = static_cast<unsigned long long>(m_fileLength);
    const std::size_t size = m_car.GetImageSize();
    if (m_fileLength < size) {
      Add(ProblemKind::ShortFile, Severity::Error,
          Format("the file holds %llu bytes, fewer than the %zu of its %d banks", length, size, m_car.GetLastBank() + 1));
      return;
    }
    // The banks are whole banks of the file; what is left over is never read or written back.
    // A backward image ends with bank 0, so its rest lies before the banks.
    if (m_fileLength == size) return;
    Add(ProblemKind::PartialBank, Severity::Warning,
        Format("the file holds %llu bytes, not a whole number of banks: the %llu bytes %s its %d banks are not part of "
               "the image",
               length, length - size, m_car.GetType() == LayoutType::Type2 ? "before" : "after", m_car.GetLastBank() + 1));
  }

  // Reports at most one problem per entry, the first that applies, and hands on to CheckOverlaps
  // only data that passed every test. The early returns also keep a bank number outside the image
  // from reaching BankOffset and BankReserved.
  void CheckPlacement(const CCARFile& file) {
    const std::vector<std::string> names{file.name};
    if (file.bank == kNoBank) {
      Add(ProblemKind::EntryOutsideImage, Severity::Error,
          Format("%s: bank 255 is no bank: the entry points outside the image", Quoted(file.name).c_str()), file.bank,
          names);
      return;
    }
    if (file.bank > m_car.GetLastBank()) {
      Add(ProblemKind::EntryOutsideImage, Severity::Error,
          Format("%s: bank %d lies outside the image (banks 0 to %d)", Quoted(file.name).c_str(), file.bank,
                 m_car.GetLastBank()),
          file.bank, names);
      return;
    }
    // This also keeps the end - 1 in the messages below from wrapping around when an empty entry
    // has offset 0.
    if (file.size == 0) return;   // no bytes, nothing to misplace
    const std::size_t begin = file.offset;
    // Exclusive end: offset 100 and size 50 give 150, so the file holds bytes 100 to 149.
    const std::size_t end = begin + file.size;
    // Tested before the bank's own limit, so data that overruns both its bank and the image is
    // reported as outside the image.
    if (m_car.BankOffset(file.bank) + end > ImageExtent()) {
      Add(ProblemKind::EntryOutsideImage, Severity::Error,
          Format("%s: bytes %zu to %zu of bank %d run past the end of the image", Quoted(file.name).c_str(), begin,
                 end - 1, file.bank),
          file.bank, names);
      return;
    }
    if (end > kBankSize) {
      Add(ProblemKind::DataOutsideArea, Severity::Error,
          Format("%s: bytes %zu to %zu run past the end of bank %d", Quoted(file.name).c_str(), begin, end - 1, file.bank),
          file.bank, names);
      return;
    }
    const auto areaStart = static_cast<std::size_t>(m_car.BankReserved(file.bank));
    // Bank 1 is refused whatever the offset, so it must not depend on the comparison with the area
    // start that follows.
    if (file.bank == kKernelBank1) {
      Add(ProblemKind::DataOutsideArea, Severity::Error,
          Format("%s: bank 1 is all kernel and takes no file data", Quoted(file.name).c_str()), file.bank, names);
    } else if (begin < areaStart) {
      Add(ProblemKind::DataOutsideArea, Severity::Error,
          Format("%s: data at byte %zu of bank %d lies over %s (file data starts at byte %zu)", Quoted(file.name).c_str(),
                 begin, file.bank, ReservedAreaName(file.bank), areaStart),
          file.bank, names);
    } else if (end > static_cast<std::size_t>(kBankBody)) {
      Add(ProblemKind::DataOutsideArea, Severity::Error,
          Format("%s: bytes %zu to %zu of bank %d run into the bank trailer", Quoted(file.name).c_str(), begin, end - 1,
                 file.bank),
          file.bank, names);
    } else {
      // The span keeps a pointer to the entry for its name, which holds only while the image's
      // file list is left alone.
      m_spans[file.bank].push_back({begin, end, &file});
    }
  }

  // Only data that lies inside its bank's area is compared; misplaced data was reported above.
  void CheckOverlaps() {
    // Sweeps each bank by start position and compares each span with the one reaching furthest so
    // far, not just its neighbour. With A at 1000 to 1100, B at 1010 to 1020 and C at 1050 to
    // 1060, C is clear of B but still found inside A. A span yields at most one finding, against
    // that furthest file, even if it also touches another.
    for (auto& [bank, spans] : m_spans) {
      // Stable, so files that start at the same byte stay in directory order and the messages name
      // them in that order.
      std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
      const Span* furthest = nullptr;
      for (const Span& span : spans) {
        // Ends are exclusive, so a file that starts right where another ends shares nothing with
        // it.
        if (furthest && span.begin < furthest->end) {
          // The last shared byte, inclusive: ends 1100 and 1060 give 1059.
          const std::size_t last = std::min(span.end, furthest->end) - 1;
          Add(ProblemKind::OverlappingData, Severity::Error,
              Format("%s and %s share bytes %zu to %zu of bank %d", Quoted(furthest->file->name).c_str(),
                     Quoted(span.file->name).c_str(), span.begin, last, bank),
              bank, {furthest->file->name, span.file->name});
        }
        // On equal ends the earlier span stays. The pointer remains valid because the vector is
        // not touched after the sort.
        if (!furthest || span.end > furthest->end) furthest = &span;
      }
    }
  }

  void CheckCapacities() {
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop
    // if the last bank were 255.
    for (int bank = 0; bank <= m_car.GetLastBank(); ++bank) {
      const auto number = static_cast<std::uint8_t>(bank);
      const int free = m_car.BankFree(number);
      // Zero free bytes is an exactly full bank, which is allowed. A negative value is the excess:
      // capacity 8000 and free -100 give a need of 8100.
      if (free >= 0) continue;
      const int capacity = m_car.BankCapacity(number);
      Add(ProblemKind::OverfullBank, Severity::Error,
          Format("bank %d is over-full: its files need %d bytes of its %d", bank, capacity - free, capacity), bank);
    }
  }

  void CheckNames() {
    std::map<std::string, int> counts;
    for (const CCARFile& file : m_car.Files()) ++counts[file.name];
    for (const auto& [name, count] : counts) {
      if (count < 2) continue;
      Add(ProblemKind::DuplicateName, Severity::Error,
          Format("%s appears %d times in the directory", Quoted(name).c_str(), count), -1, {name});
    }
    for (const auto& [name, count] : counts) {
      if (IsDosName(name)) continue;
      Add(ProblemKind::NameNotDosForm, Severity::Warning,
          Format("%s is not an 8+3 upper-case name", Quoted(name).c_str()), -1, {name});
    }
  }

  // A name part is letters, digits and punctuation the PC also allows, without a dot, padded
  // with blanks at its end only; the name part is never empty.
  static bool IsDosPart(std::string_view part, bool mayBeEmpty) {
    const std::size_t used = part.find_last_not_of(' ') + 1;   // npos + 1 == 0 for all blanks
    if (used == 0) return mayBeEmpty;
    for (std::size_t i = 0; i < used; ++i) {
      const auto c = static_cast<unsigned char>(part[i]);
      // Only the part before the padding gets here, so a blank now is an inner one: "MENU    "
      // passes with four characters used, "ME NU   " fails at its third.
      if (c <= ' ' || c >= 0x7F || c == '.' || (c >= 'a' && c <= 'z')) return false;
    }
    return true;
  }
  static bool IsDosName(const std::string& name) {
    // The length is settled before the name is split into its two parts.
    if (name.size() != kDirectoryNameWidth) return false;
    const DirectoryName parts(name);
    return IsDosPart(parts.Base(), false) && IsDosPart(parts.Extension(), true);
  }

  void CheckTrailers() {
    const std::size_t extent = ImageExtent();
    const std::size_t bank1 = m_car.BankOffset(kKernelBank1) + kBankBody;
    if (bank1 + kTrailerSize > extent) return;
    const auto* reference = m_car.Image().data() + bank1;
    for (int bank = 0; bank <= m_car.GetLastBank(); ++bank) {
      const std::size_t at = m_car.BankOffset(static_cast<std::uint8_t>(bank)) + kBankBody;
      if (at + kTrailerSize > extent) continue;
      const auto* trailer = m_car.Image().data() + at;
      bool same = true;
      for (int i = 0; i < kTrailerSize; ++i) {
        if (i != kTrailerBankByte && trailer[i] != reference[i]) same = false;
      }
      if (!same) {
        Add(ProblemKind::TrailerDiffers, Severity::Warning, Format("bank %d: trailer differs from bank 1's", bank), bank);
      } else if (trailer[kTrailerBankByte] != bank) {
        Add(ProblemKind::TrailerDiffers, Severity::Warning,
            Format("bank %d: trailer byte %d is %d, not the bank number", bank, kTrailerBankByte, trailer[kTrailerBankByte]),
            bank);
      }
    }
  }
  void CheckDate() {
    const auto& date = m_car.Header().date;
    // A header that was never dated opens nowhere: that is damage, not an old image.
    if (date[0] == 0 && date[1] == 0 && date[2] == 0) {
      Add(ProblemKind::NoImageDate, Severity::Error,
          "the image date is 0-00-00: the image was never dated, and the editor and krvtool do not open it");
      return;
    }
    if (ImageDateKey(m_car.Header()) < kImageDateGate) {
      Add(ProblemKind::DateBeforeGate, Severity::Warning,
          Format("image date %d-%02d-%02d lies before 5-09-10: the editor and krvtool do not open the image", date[0],
                 date[1], date[2]));
    }
    if (const std::string wrong = WrongDateFields(m_car.Header()); !wrong.empty()) {
      Add(ProblemKind::BadDate, Severity::Warning,
          Format("the image date %s is no date and time: %s", DateTimeText(m_car.Header()).c_str(), wrong.c_str()));
    }
  }

  void CheckEntryDate(const CCARFile& file) {
    const std::string wrong = WrongDateFields(file);
    if (wrong.empty()) return;
    Add(ProblemKind::BadDate, Severity::Warning,
        Format("%s: its date %s is no date and time: %s", Quoted(file.name).c_str(), DateTimeText(file).c_str(),
               wrong.c_str()),
        -1, {file.name});
  }

  static std::string DateTimeText(const CCARFile& file) {
    return Format("%d-%02d-%02d %02d:%02d:%02d", file.date[0], file.date[1], file.date[2], file.time[0], file.time[1],
                  file.time[2]);
  }

  // The fields of a stored date and time that no calendar or clock has, as "day 0, month 13";
  // empty when all are sound. The year is the year of the century, so every fourth is a leap year.
  static std::string WrongDateFields(const CCARFile& file) {
    constexpr int kDaysIn[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    constexpr int kFebruary = 2, kLeapCycle = 4, kYearsPerCentury = 100;
    const int day = file.date[0], month = file.date[1], year = file.date[2];
    const int hour = file.time[0], minute = file.time[1], second = file.time[2];
    std::string wrong;
    const auto add = [&wrong](const char* field, int value) {
      wrong += Format("%s%s %d", wrong.empty() ? "" : ", ", field, value);
    };
    const bool monthSound = month >= 1 && month <= 12;
    int lastDay = monthSound ? kDaysIn[month - 1] : 31;
    if (month == kFebruary && year % kLeapCycle != 0) lastDay = 28;
    if (day < 1 || day > lastDay) add("day", day);
    if (!monthSound) add("month", month);
    if (year >= kYearsPerCentury) add("year", year);
    if (hour > 23) add("hour", hour);
    if (minute > 59) add("minute", minute);
    if (second > 59) add("second", second);
    return wrong;
  }

  const CCAR& m_car;
  std::uint64_t m_fileLength;
  std::vector<ImageProblem> m_problems;
  // Filled by CheckPlacement and read by CheckOverlaps; the ordered map makes overlaps come out by
  // ascending bank.
  std::map<int, std::vector<Span>> m_spans;
};
}  // namespace

namespace {
// The position word keeps the offset in its low 13 bits and the low three bits of the bank above
// them.
constexpr int kBankBitsShift = 13;
constexpr std::uint8_t kLowBankBits = 7;

// Low byte first: the bytes 0x34 0x12 give 0x1234.
std::uint16_t StoredWord(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// What the loaded model cannot show, read from the directory as stored: a header that claims
// more entries than bank 2's body holds (a load reads no more than that), and entries of a bank
// above 7 whose position word's bank bits disagree with their bank byte, which is what an offset
// of 8192 or more leaves. An offset that carried into the bank bits of a bank up to 7 cannot be
// told from an entry of another bank.
void CheckStoredEntries(const CCAR& car, std::vector<ImageProblem>& problems) {
  const std::uint8_t* head = car.Image().data() + car.DirectoryOffset();
  const std::size_t claimed = (StoredWord(head + entry_field::kSize) + 256u * head[entry_field::kHighBank]) / kEntrySize;
  if (claimed > kMaxDirectoryEntries + 1) {
    problems.push_back({ProblemKind::DirectoryTooLong, Severity::Error,
                        Format("the directory header claims %zu entries; bank 2 holds at most %zu: the rest is not read",
                               claimed - 1, kMaxDirectoryEntries),
                        kDirectoryBank, {}});
  }
  for (std::size_t i = 0; i < car.Files().size(); ++i) {
    const std::uint8_t* entry = head + (i + 1) * kEntrySize;
    const std::uint8_t bank = entry[entry_field::kHighBank];
    if (bank == 0) continue;
    const std::uint16_t position = StoredWord(entry + entry_field::kPosition);
    if ((position >> kBankBitsShift) == (bank & kLowBankBits)) continue;
    const std::string& name = car.Files()[i].name;
    problems.push_back({ProblemKind::OffsetOutsideBank, Severity::Error,
                        Format("%s: the bank bits of its position word (%d) disagree with its bank %d: its offset was "
                               "8192 or more",
                               Quoted(name).c_str(), position >> kBankBitsShift, bank),
                        bank, {name}});
  }
}
}  // namespace

int ImageCheckReport::Count(Severity severity) const {
  return static_cast<int>(
      std::count_if(problems.begin(), problems.end(), [severity](const ImageProblem& p) { return p.severity == severity; }));
}

// Takes the file's length separately because the loaded image alone need not tell how many bytes
// the file had.
std::vector<ImageProblem> CheckLoadedImage(const CCAR& car, std::uint64_t fileLength) {
  return Checker(car, fileLength).Run();
}

ImageCheckReport CheckImageFile(std::span<const std::uint8_t> fileBytes) {
  return CheckImageFile(MemorySource(fileBytes, "image"));
}

ImageCheckReport CheckImageFile(const ByteSource& file) {
  ImageCheckReport report;
  CCAR car;
  CollectingSink sink;
  car.SetMessageSink(&sink);
  // The message the model showed for a failure, as the problem's text.
  const auto told = [&sink] { return sink.messages.empty() ? std::string() : sink.messages.front().text; };
  const LoadOutcome outcome = car.Load(file, true);
  switch (outcome.result) {
    case LoadResult::Loaded:
      report.readable = true;
      report.problems = CheckLoadedImage(car, file.Length());
      CheckStoredEntries(car, report.problems);
      return report;
    case LoadResult::FileError:
      // Every layout reads within a file of a bank or more; a shorter one ends where the backward
      // layout looks for its magic. Anything else is the file failing to read.
      report.problems.push_back({ProblemKind::NotAnImage, Severity::Error,
                                 file.Length() < kBankSize || !outcome.readError
                                     ? "the file is too short to be a KRV image"
                                     : std::string("the file could not be read: ") + outcome.readError->what(),
                                 -1, {}});
      return report;
    case LoadResult::NotAnImage:
      report.problems.push_back({ProblemKind::NotAnImage, Severity::Error,
                                 "the file is not a KRV image: no \"KRV\" where a layout puts bank 0", -1, {}});
      return report;
    case LoadResult::TooLarge:
      report.problems.push_back({ProblemKind::TooLarge, Severity::Error, kImageTooLargeText, -1, {}});
      return report;
    case LoadResult::NoDirectory:
      report.problems.push_back({ProblemKind::NoDirectory, Severity::Error, told(), kDirectoryBank, {}});
      return report;
    case LoadResult::NoFiles:
      report.problems.push_back({ProblemKind::NoFiles, Severity::Error, told(), kDirectoryBank, {}});
      return report;
  }
  return report;
}

std::string_view ProblemKindKey(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::NotAnImage: return "not-an-image";
    case ProblemKind::NoDirectory: return "no-directory";
    case ProblemKind::NoFiles: return "no-files";
    case ProblemKind::TooLarge: return "too-large";
    case ProblemKind::ShortFile: return "short-file";
    case ProblemKind::EntryOutsideImage: return "entry-outside-image";
    case ProblemKind::DataOutsideArea: return "data-outside-area";
    case ProblemKind::OverlappingData: return "overlapping-data";
    case ProblemKind::OverfullBank: return "overfull-bank";
    case ProblemKind::DuplicateName: return "duplicate-name";
    case ProblemKind::NameNotDosForm: return "name-not-8+3";
    case ProblemKind::TrailerDiffers: return "trailer-differs";
    case ProblemKind::DateBeforeGate: return "date-before-gate";
    case ProblemKind::DirectoryTooLong: return "directory-too-long";
    case ProblemKind::OffsetOutsideBank: return "offset-outside-bank";
    case ProblemKind::NoImageDate: return "no-image-date";
    case ProblemKind::BadDate: return "bad-date";
    case ProblemKind::PartialBank: return "partial-bank";
  }
  return "unknown";
}

// Everything other than Error reads as "warning", so a further severity would need its own branch.
std::string_view SeverityName(Severity severity) { return severity == Severity::Error ? "error" : "warning"; }
