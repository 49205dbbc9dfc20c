#pragma once
// A PC file that a reading command writes its output to with -o FILE (cat, csv): replaced as a
// whole through the atomic write, so that a failure leaves any earlier FILE as it was.
#include <cstdint>
#include <span>
#include <string>

#include "cli/CliHost.h"

// Writes `bytes` to `path`. False, after reporting "PATH: REASON" when the file went in but could
// not be made durable, else "PATH: cannot create: REASON".
bool WriteOutputFile(CliHost& host, const std::string& path, std::span<const std::uint8_t> bytes);
