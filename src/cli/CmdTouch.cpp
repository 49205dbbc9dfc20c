// krvtool touch: a file's date and time, within the years the file properties dialog allows.
#include <cstdio>
#include <filesystem>

#include "cli/Commands.h"
#include "cli/ImageLocks.h"
#include "cli/PropertyEdit.h"
#include "cli/Reproducible.h"
#include "cli/Session.h"
#include "image/Format.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace {
// Exactly `digits` decimal digits from `text` at `at`, or -1.
int Digits(const std::string& text, std::size_t at, std::size_t digits) {
  // Tested before the loop, so the indexing below stays inside the text and a number cut short is
  // refused instead of read in part.
  if (at + digits > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    // Signs and blanks are refused too, so "+5" and " 5" fail. No accepted number is negative,
    // which is why -1 can stand for failure.
    if (text[i] < '0' || text[i] > '9') return -1;
    // "07" gives 0 and then 0 * 10 + 7 = 7. The callers ask for 4 digits at most, so the int
    // cannot overflow.
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// "YYYY-MM-DD" or "HH:MM:SS": three numbers of 4 (or 2), 2 and 2 digits with `separator` between.
bool ParseTriple(const std::string& text, std::size_t firstDigits, char separator, std::array<int, 3>& parts) {
  // The 6 is two separators and two fields of 2 digits: a date has 4 + 6 = 10 characters, a time 2
  // + 6 = 8.
  const std::size_t length = firstDigits + 6;
  // The length must be compared first, as it keeps both separator indexes inside the text. Being
  // exact, it also refuses anything after the last field.
  if (text.size() != length || text[firstDigits] != separator || text[firstDigits + 3] != separator) return false;
  // For a date the fields start at 0, 5 and 8, for a time at 0, 3 and 6. The parts are overwritten
  // even when a field is bad, so they mean something only when the result is true.
  parts = {Digits(text, 0, firstDigits), Digits(text, firstDigits + 1, 2), Digits(text, firstDigits + 4, 2)};
  return parts[0] >= 0 && parts[1] >= 0 && parts[2] >= 0;
}

std::string DateText(const CalendarDate& date) { return Format("%04d-%02d-%02d", date.year, date.month, date.day); }

// Built from the limits themselves, so the messages follow when those change.
std::string YearsText() { return std::to_string(kFirstShownYear) + "-" + std::to_string(kLastShownYear); }

CalendarDate ParseDate(const std::string& text) {
  std::array<int, 3> parts{};
  // Shape first, range second, each with its own message: "2024-3-12" has only 9 characters and
  // fails here, while "2024-13-01" has the right shape and is left to IsValidDate.
  if (!ParseTriple(text, 4, '-', parts)) throw UsageError("--date takes YYYY-MM-DD");
  const CalendarDate date{parts[0], parts[1], parts[2]};
  if (!IsValidDate(date)) throw UsageError("--date " + text + " is no day of the years " + YearsText());
  return date;
}

ClockTime ParseTime(const std::string& text) {
  std::array<int, 3> parts{};
  if (!ParseTriple(text, 2, ':', parts)) throw UsageError("--time takes HH:MM:SS");
  const ClockTime time{parts[0], parts[1], parts[2]};
  // "25:00:00" gets this far, because ParseTriple checks digits and separators but not their
  // range.
  if (!IsValidTime(time)) throw UsageError("--time " + text + " is no time of day");
  return time;
}

int RunTouch(const ParsedArgs& args, CliHost& host) {
  const std::optional<std::string> dateText = args.Value("date");
  const std::optional<std::string> timeText = args.Value("time");
  const std::optional<std::string> from = args.Value("from");
  const bool now = args.Has("now");
  // Each of the two would supply the base date and time, and there is no rule for which should
  // win.
  if (now && from) throw UsageError("--now and --from exclude each other");
  if (!now && !from && !dateText && !timeText) throw UsageError("give --date, --time, --now or --from");
  // Parsed before the image is touched, so a bad value ends as a usage error with nothing written.
  // An option not given stays empty, which later means that its part is not replaced.
  const std::optional<CalendarDate> date = dateText ? std::optional(ParseDate(*dateText)) : std::nullopt;
  const std::optional<ClockTime> time = timeText ? std::optional(ParseTime(*timeText)) : std::nullopt;
  // The PC file is an input as well: an image written over it would destroy the file whose date
  // was asked for.
  if (from && OutputIsInput(host, args.Value("output"), {*from})) return kExitFailure;

  // Capturing by reference is fine because the lambda is used only during the RunPropertyChange
  // call below, while these locals still exist. It returns false only after a message has gone to
  // messages.
  const auto change = [&](FileProperties& properties, const CCARFile&, CliHost& messages) {
    // --now and --from give both; --date and --time then replace their part.
    std::optional<LocalTime> base;
    // A reproducible run has one moment, the one the image header gets as well.
    if (now) base = CurrentReproducibleTime() ? CurrentReproducibleTime()->utc : CurrentLocalTime();
    if (from) {
      base = files::LastWriteTime(*from);
      if (!base) {
        std::error_code error;
        // Asked a second time only for the reason, since LastWriteTime just came back empty. The
        // time itself is dropped, and if this call succeeds the message ends without a reason.
        static_cast<void>(std::filesystem::last_write_time(files::PathOf(*from), error));
        messages.Fail(*from + ": cannot read its date" + (error ? ": " + error.message() : ""));
        return false;
      }
    }
    // With only --date or --time there is no base, and the part not given keeps its stored value.
    if (base) {
      const CalendarDate baseDate{base->year, base->month, base->day};
      // The base date is not even tried when --date is given. A PC file from 1975 therefore fails
      // with --from alone, but works together with --date 1990-01-01, which then needs only its
      // time.
      if (!date && !properties.SetDate(baseDate)) {
        messages.Fail((from ? "the date of " + *from : std::string("today")) + ", " + DateText(baseDate) +
                      ", lies outside the years " + YearsText());
        return false;
      }
      properties.SetTime({base->hour, base->minute, base->second});
    }
    // These come after the base so that they override it. The result of SetDate is not looked at,
    // because ParseDate has already refused a date outside the permitted years.
    if (date) properties.SetDate(*date);
    if (time) properties.SetTime(*time);
    return true;
  };
  return RunPropertyChange(args, host, change, true);
}
}  // namespace

// At least two positional arguments are required, the image and one name, and more names may
// follow.
Command TouchCommand() {
  return {{"touch", "IMAGE NAME... [--date YYYY-MM-DD] [--time HH:MM:SS] [--now] [--from PCFILE]",
           "set a file's date and time",
           "Sets the date and time of each named file's entry (NAME may be a pattern\n"
           "such as '*.com'; one that finds no file fails and writes nothing), as the\n"
           "file properties dialog does: the date a day of the years 1981-2080 (stored\n"
           "as two digits, 81-99 for 1981-1999 and 00-80 for 2000-2080, as the listing\n"
           "reads them). --now\n"
           "takes both from the clock (local time), --from from the PC file's last\n"
           "write; --date and --time given as well replace their part. A part not\n"
           "given keeps its stored value. The other fields of the entry are kept.\n"
           "With SOURCE_DATE_EPOCH set, --now is that moment in UTC.",
           {{"date", 0, true, "YYYY-MM-DD", "the date"},
            {"time", 0, true, "HH:MM:SS", "the time of day"},
            {"now", 0, false, "", "the current date and time"},
            {"from", 0, true, "PCFILE", "the date and time of PCFILE's last write"},
            OutputOption(), DryRunOption(), YesOption(), WaitOption()},
           2, kAnyCount},
          RunTouch};
}
