/*
 * Turns an entry's stored date, time and status bytes into JSON members, with null standing for a
 * date or time that cannot be read.
 */
#include "cli/JsonFields.h"

#include "document/FileProperties.h"
#include "image/Format.h"

namespace {
// The bits in order, named as the file properties dialog labels them.
constexpr std::array<const char*, kStatusBits> kStatusKeys = {
    "protected", "hidden", "archive", "inUse", "deleted", "subdirectory", "reserved", "openForWriting"};
}  // namespace

std::optional<std::string> IsoDateTime(const std::array<std::uint8_t, 3>& date, const std::array<std::uint8_t, 3>& time) {
  const std::optional<CalendarDate> day = StoredDate(date);
  const std::optional<ClockTime> clock = StoredTime(time);
  // One unreadable half drops the whole value: a good date with an impossible time gives none.
  if (!day || !clock) return std::nullopt;
  return Format("%04d-%02d-%02dT%02d:%02d:%02d", day->year, day->month, day->day, clock->hour, clock->minute,
                clock->second);
}

void DateTimeMember(JsonWriter& json, const char* key, const CCARFile& entry) {
  json.Key(key);
  if (const std::optional<std::string> text = IsoDateTime(entry.date, entry.time)) {
    json.String(*text);
  } else {
    json.Null();
  }
}

// Reduces the bytes in a temporary entry, so the header keeps its own, then shares
// DateTimeMember's path. A year byte of 124 becomes 24 and an hour of 25 becomes 1.
void CreatedMember(JsonWriter& json, const char* key, const CCARFile& header) {
  constexpr int kHoursPerDay = 24, kYearsPerCentury = 100;
  CCARFile shown;
  shown.date = {header.date[0], header.date[1], static_cast<std::uint8_t>(header.date[2] % kYearsPerCentury)};
  shown.time = {static_cast<std::uint8_t>(header.time[0] % kHoursPerDay), header.time[1], header.time[2]};
  DateTimeMember(json, key, shown);
}

void StatusMembers(JsonWriter& json, std::uint8_t status) {
  json.Member("statusByte", static_cast<int>(status)).Key("statusBits").BeginObject();
  // The bit number is the index into kStatusKeys, so the order of that table matters: status 0x05
  // sets "protected" (bit 0) and "archive" (bit 2).
  for (int bit = 0; bit < kStatusBits; ++bit) {
    json.Member(kStatusKeys[static_cast<std::size_t>(bit)], (status & (1u << bit)) != 0);
  }
  json.EndObject();
}
