#pragma once
// The bytes of a file of the image as krvtool hands them out (cat, extract): as stored, or with
// --text each 0x9B line end turned into a line feed.
#include <cstdint>
#include <vector>

#include "image/CARFile.h"

std::vector<std::uint8_t> OutputBytes(const CCARFile& file, bool asText);
