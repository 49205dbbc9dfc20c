#pragma once
// Reproducible images: with SOURCE_DATE_EPOCH set (seconds since 1970 UTC, the reproducible-
// builds convention), every image krvtool writes carries that moment, in UTC, as its directory
// header date, and files read from a stream are dated with it, so that two runs on the same
// inputs give the same bytes. Unset, the local time of the run is written as always.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/InputFile.h"

struct ReproducibleTime {
  std::int64_t seconds = 0;
  LocalTime utc;
};

// A setting of the environment that krvtool refuses: exit status 2, with the message.
class SettingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The time a value of SOURCE_DATE_EPOCH gives; throws SettingError for a value that is no
// number of seconds, or whose date no image may carry (before 5 September 2010, or past 2099).
ReproducibleTime ParseSourceDateEpoch(const std::string& value);

// Reads SOURCE_DATE_EPOCH once, at the start of a command (throws SettingError); none when unset.
void ReadReproducibleTime();
const std::optional<ReproducibleTime>& CurrentReproducibleTime();
