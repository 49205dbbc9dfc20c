#include "document/FileProperties.h"

#include <algorithm>
#include <chrono>

#include "image/Ascii.h"
#include "image/DirectoryName.h"

namespace {
constexpr int kCenturyPivot = 80;     // stored years up to here are 20xx
constexpr int kMaxStoredYear = 99;
constexpr int kYearsPerCentury = 100;
constexpr int kMonths = 12;
constexpr int kLongestMonth = 31;
constexpr int kHours = 24, kMinutes = 60, kSeconds = 60;

// Bits 0-2 are the user's; the others describe the file's state on the machine and stay as
// they are, except "Reserved" (bit 6), which is never shown set and so is cleared on OK.
constexpr int kLastEditableBit = 2;
constexpr int kReservedBit = 6;
constexpr std::array<const char*, kStatusBits> kStatusLabels = {
    "Protected", "Hidden", "Archive", "In use", "Deleted", "Subdirectory", "Reserved", "Open for writing"};

// A real day of the calendar. The ranges are checked first because std::chrono's month and day
// keep only the low 8 bits of the number they are given.
bool IsRealDay(const CalendarDate& date) {
  if (date.month < 1 || date.month > kMonths || date.day < 1 || date.day > kLongestMonth) return false;
  using namespace std::chrono;
  return year_month_day{year{date.year}, month{static_cast<unsigned>(date.month)}, day{static_cast<unsigned>(date.day)}}.ok();
}

// Trailing blanks are padding; leading blanks belong to the name.
std::string WithoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string AsTyped(std::string text, std::size_t length) {
  if (text.size() > length) text.resize(length);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(AsciiUpper(c)); });
  return text;
}
}  // namespace

std::optional<int> FullYear(std::uint8_t storedYear) {
  if (storedYear > kMaxStoredYear) return std::nullopt;
  return storedYear <= kCenturyPivot ? 2000 + storedYear : 1900 + storedYear;
}

std::optional<CalendarDate> StoredDate(const std::array<std::uint8_t, 3>& date) {
  const std::optional<int> year = FullYear(date[2]);
  if (!year) return std::nullopt;
  const CalendarDate result{*year, date[1], date[0]};
  if (!IsRealDay(result)) return std::nullopt;
  return result;
}

std::optional<ClockTime> StoredTime(const std::array<std::uint8_t, 3>& time) {
  const ClockTime result{time[0], time[1], time[2]};
  if (!IsValidTime(result)) return std::nullopt;
  return result;
}

bool IsValidDate(const CalendarDate& date) {
  return date.year >= kFirstShownYear && date.year <= kLastShownYear && IsRealDay(date);
}

bool IsValidTime(const ClockTime& time) {
  return time.hour >= 0 && time.hour < kHours && time.minute >= 0 && time.minute < kMinutes && time.second >= 0 &&
         time.second < kSeconds;
}

FileProperties::FileProperties(CCAR& image, const CCARFile& file)
    : m_image(image), m_file(file), m_nBank(file.bank) {
  // The first 8 and the last 3 characters: a name longer than 11 (as insertion may leave it)
  // shows its two ends, and OK then stores the 11-character form.
  const DirectoryName stored = DirectoryName(file.name).Padded();
  m_name = WithoutTrailingBlanks(std::string(stored.Base()));
  m_extension = WithoutTrailingBlanks(std::string(stored.Extension()));
  for (int bit = 0; bit < kStatusBits; ++bit) {
    StatusBox& box = m_boxes[static_cast<std::size_t>(bit)];
    box.bit = bit;
    box.controlId = kFirstStatusControl + bit;
    box.label = kStatusLabels[static_cast<std::size_t>(bit)];
    box.enabled = bit <= kLastEditableBit;
    box.checked = bit != kReservedBit && (file.status & (1u << bit)) != 0;
  }
  m_date = StoredDate(file.date);
  m_time = StoredTime(file.time);
}

std::string FileProperties::BankText() const { return m_image.BankKind(m_nBank); }

std::string FileProperties::SizeText() const { return std::to_string(m_file.size); }

void FileProperties::SetName(std::string name) {
  m_name = AsTyped(std::move(name), kNameBaseWidth);
}

void FileProperties::SetExtension(std::string extension) {
  m_extension = AsTyped(std::move(extension), kNameExtensionWidth);
}

void FileProperties::SetStatusBit(int bit, bool checked) {
  if (bit < 0 || bit >= kStatusBits) return;
  StatusBox& box = m_boxes[static_cast<std::size_t>(bit)];
  if (box.enabled) box.checked = checked;
}

bool FileProperties::SetDate(const CalendarDate& date) {
  if (!IsValidDate(date)) return false;
  m_date = date;
  return true;
}

bool FileProperties::SetTime(const ClockTime& time) {
  if (!IsValidTime(time)) return false;
  m_time = time;
  return true;
}

void FileProperties::SetCurrent(const LocalTime& now) {
  SetDate({now.year, now.month, now.day});
  SetTime({now.hour, now.minute, now.second});
}

std::string FileProperties::StoredName() const {
  return DirectoryName::FromParts(m_name, m_extension).Text();
}

FileProperties::OkResult FileProperties::Accept(MessageSink& messages) {
  // The file's own name is always accepted, also in an image that holds it twice: keeping a
  // name creates no new clash. The name shown is the one stored: a name longer than 11
  // characters becomes its 8 + 3 form, as shown, also when nobody typed into the fields.
  CCARFile edited = m_file;
  const std::string name = StoredName();
  if (name != m_file.name) {
    const CCARFile* holder = m_image.FindFile(name);
    if (holder != nullptr && holder != &m_file) {
      messages.Error(MsgId::NameAlreadyExists, kNameAlreadyExists);
      return OkResult::NameTaken;
    }
    edited.name = name;
  }

  if (m_date) {
    edited.date = {static_cast<std::uint8_t>(m_date->day), static_cast<std::uint8_t>(m_date->month),
                   static_cast<std::uint8_t>(m_date->year % kYearsPerCentury)};
  }
  if (m_time) {
    edited.time = {static_cast<std::uint8_t>(m_time->hour), static_cast<std::uint8_t>(m_time->minute),
                   static_cast<std::uint8_t>(m_time->second)};
  }

  std::uint8_t status = 0;
  for (const StatusBox& box : m_boxes) {
    if (box.checked) status = static_cast<std::uint8_t>(status | (1u << box.bit));
  }
  edited.status = status;
  edited.bank = m_nBank;
  m_image.ReplaceFile(m_file, std::move(edited));
  return OkResult::Accepted;
}
