#pragma once
// One file of the cartridge directory: the entry's fields and the file's bytes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "image/Layout.h"
#include "image/SharedBytes.h"

struct CCARFile {
  std::uint8_t status = 0;               // attribute bits ("pha dsxo"); 8 for a file inserted from the PC
  std::string name;                      // 8 + 3 characters, blank padded, no dot; may be longer after insertion
  std::uint16_t offset = 0;              // start of the data inside the bank; set anew by Save
  std::uint32_t size = 0;                // only the low 16 bits reach the entry
  std::uint8_t bank = kNoBank;
  std::array<std::uint8_t, 3> date{};    // day, month, year modulo 100
  std::array<std::uint8_t, 3> time{};    // hour, minute, second
  // `size` bytes, shared by copies of the entry; fewer after a load where the entry reaches past
  // the image or its bank.
  SharedBytes data;
};
