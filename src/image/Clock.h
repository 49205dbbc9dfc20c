#pragma once
// Dates of moments for the image's directory stamps. UTC is plain arithmetic; local time is the
// standard library's conversion unless the platform puts the system's own in place (on Windows,
// whose C runtime reads the TZ variable in a way of its own).
#include <cstdint>
#include <ctime>
#include <optional>

// The broken-down UTC time of a moment given in seconds since 1970 (tm_year counts from 1900;
// the week and year days are not set); none when its year does not fit.
std::optional<std::tm> UtcTimeOf(std::int64_t secondsSinceEpoch);

// The broken-down local time of a moment.
std::tm LocalTimeOf(std::int64_t secondsSinceEpoch);
using LocalTimeConversion = std::tm (*)(std::int64_t secondsSinceEpoch);
// Puts `conversion` in place of the standard library's (nullptr: the standard library's again).
void SetLocalTimeConversion(LocalTimeConversion conversion);
