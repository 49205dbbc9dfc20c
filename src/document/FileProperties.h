#pragma once
// The rules of the "File properties" dialog, without a window: what it shows for one file of an
// image and what OK writes back or refuses. The Qt dialog binds its widgets to this class.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "image/CAR.h"
#include "image/Message.h"
#include "platform/Files.h"

struct CalendarDate {
  int year = 0;    // full year
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  bool operator==(const CalendarDate&) const = default;
};

struct ClockTime {
  int hour = 0, minute = 0, second = 0;
  bool operator==(const ClockTime&) const = default;
};

// The years a stored two-digit year stands for: 81-99 are 1981-1999, 0-80 are 2000-2080.
inline constexpr int kFirstShownYear = 1981;
inline constexpr int kLastShownYear = 2080;

// The full year of a stored two-digit year, or none for a byte above 99.
std::optional<int> FullYear(std::uint8_t storedYear);
// The stored date as a calendar date; none when the bytes are not one (day or month 0, a month
// above 12, a day past the month's end, a year byte above 99).
std::optional<CalendarDate> StoredDate(const std::array<std::uint8_t, 3>& date);
// The stored time; none when an hour is above 23 or a minute or second above 59.
std::optional<ClockTime> StoredTime(const std::array<std::uint8_t, 3>& time);
bool IsValidDate(const CalendarDate& date);   // a real day within the shown years
bool IsValidTime(const ClockTime& time);

struct StatusBox {
  int bit = 0;
  int controlId = 0;         // 1016 + bit
  const char* label = "";
  bool enabled = false;      // bits 0-2 only
  bool checked = false;
};

inline constexpr int kStatusBits = 8;

class FileProperties {
 public:
  static constexpr int kFirstStatusControl = 1016;

  // `image` holds `file`; both must outlive this object.
  FileProperties(CCAR& image, const CCARFile& file);

  // --- what the dialog shows ---
  const std::string& Name() const { return m_name; }            // up to 8 characters
  const std::string& Extension() const { return m_extension; }  // up to 3 characters
  std::string BankText() const;                                 // "None", "User" or "Sys"
  std::string SizeText() const;                                 // the size in decimal
  const std::array<StatusBox, kStatusBits>& StatusBoxes() const { return m_boxes; }
  const std::optional<CalendarDate>& Date() const { return m_date; }   // none: not set
  const std::optional<ClockTime>& Time() const { return m_time; }

  // --- what the user changes ---
  // As typed: letters a-z become upper case, and the text is cut to the field's length. A
  // field not set keeps the part shown (a lower-case name among them, which OK then keeps).
  void SetName(std::string name);
  void SetExtension(std::string extension);
  // A disabled box keeps its state.
  void SetStatusBit(int bit, bool checked);
  // False, and nothing changes, for a date that is no real day or lies outside the shown years.
  bool SetDate(const CalendarDate& date);
  bool SetTime(const ClockTime& time);
  // "Set current": both values from one reading of the clock.
  void SetCurrent(const LocalTime& now);

  // --- OK ---
  enum class OkResult { Accepted, NameTaken };
  // Writes the name, date, time, status and bank to the file; refuses a name that another file of
  // the image has ("A file with the same name already exists !", shown through `messages`), in
  // which case nothing of the file changes. A date or time that is not set leaves the stored
  // bytes as they are.
  OkResult Accept(MessageSink& messages);
  // The 11-character name OK stores: name and extension, each blank padded ("%-8s%-3s").
  std::string StoredName() const;

 private:
  CCAR& m_image;
  const CCARFile& m_file;
  std::uint8_t m_nBank;
  std::string m_name;
  std::string m_extension;
  std::array<StatusBox, kStatusBits> m_boxes{};
  std::optional<CalendarDate> m_date;
  std::optional<ClockTime> m_time;
};

inline constexpr const char* kNameAlreadyExists = "A file with the same name already exists !";
