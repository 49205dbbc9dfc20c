#pragma once
// The machine fields of krvtool's --json output, next to the display strings: a date and time
// as ISO 8601 and the status byte as a number with its bits as booleans, so that a script
// needs to parse none of the listing's columns.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/Json.h"
#include "image/CARFile.h"

// "2024-03-12T09:15:00", the two-digit year read as the file properties dialog reads it (81-99
// are 1981-1999, 00-80 are 2000-2080, so that touch and the listing agree); none when the
// stored bytes are no real date or no time of day.
std::optional<std::string> IsoDateTime(const std::array<std::uint8_t, 3>& date, const std::array<std::uint8_t, 3>& time);

// Writes the member `key` as the ISO text, or null.
void DateTimeMember(JsonWriter& json, const char* key, const CCARFile& entry);
// The same for the image's header, whose bytes are read as the "Created:" line reads them: the
// hour modulo 24 and the year modulo 100, so that the two never disagree.
void CreatedMember(JsonWriter& json, const char* key, const CCARFile& header);
// Writes "statusByte" (the number) and "statusBits" (an object of the eight bits by name:
// protected, hidden, archive, inUse, deleted, subdirectory, reserved, openForWriting).
void StatusMembers(JsonWriter& json, std::uint8_t status);
