// Directory entries: the position word, the high bank byte, the name field.
#include <gtest/gtest.h>

#include <cstring>

#include "ImageFixture.h"

namespace {

// Builds a raw entry by hand, so decoding is checked without relying on EncodeEntry. The position
// goes in low byte first, and the size bytes are fixed at 0x1234.
std::array<std::uint8_t, kEntrySize> Entry(std::uint16_t position, std::uint8_t highBank) {
  std::array<std::uint8_t, kEntrySize> e{};
  e[0] = 0x21;
  e[1] = position & 0xFF;
  e[2] = position >> 8;
  e[3] = 0x34;
  e[4] = 0x12;
  e[5] = highBank;
  std::memcpy(e.data() + 6, "NAME    EXT", 11);
  const std::uint8_t stamp[] = {5, 9, 10, 14, 3, 7};
  std::memcpy(e.data() + 17, stamp, 6);
  return e;
}

}  // namespace

struct DecodeCase {
  std::uint16_t position;
  std::uint8_t highBank;
  std::uint8_t bank;
  std::uint16_t offset;
};

TEST(Entry, DecodesBankFromTheHighByteOrTheTopBitsOfThePosition) {
  // The top three bits of the position give a bank from 0 to 7, the low 13 bits the offset: 0x4A00
  // is bank 2, offset 0x0A00 = 2560. A nonzero high byte overrides those bits, so 0x2010 with 0xFF
  // is bank 255, not 1.
  const DecodeCase cases[] = {
      {0x4A00, 0, 2, 2560},
      {0x8064, 12, 12, 100},
      {0xFFFF, 0, 7, 0x1FFF},
      {0x0000, 200, 200, 0},
      {0x2010, 0xFF, 255, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    CCARFile file;
    file.data = {1, 2, 3};
    const auto entry = Entry(c.position, c.highBank);
    CCAR::ParseEntry(entry.data(), file);
    EXPECT_EQ(file.bank, c.bank);
    EXPECT_EQ(file.offset, c.offset);
    EXPECT_EQ(file.status, 0x21);
    EXPECT_EQ(file.size, 0x1234u);
    EXPECT_EQ(file.name, "NAME    EXT");
    EXPECT_EQ(file.date, (std::array<std::uint8_t, 3>{5, 9, 10}));
    EXPECT_EQ(file.time, (std::array<std::uint8_t, 3>{14, 3, 7}));
    EXPECT_EQ(file.data, (std::vector<std::uint8_t>{1, 2, 3}));   // left alone
  }
}

struct EncodeCase {
  std::uint8_t bank;
  std::uint16_t offset;
  std::uint16_t position;
  std::uint8_t highBank;
};

TEST(Entry, EncodesLowBanksInThePositionAndHighBanksInByteFive) {
  // The position always carries the bank's low three bits: 12 & 7 = 4 gives 0x8000, plus 100 is
  // 0x8064. Byte five stays 0 up to bank 7 and holds the whole number from 8 on.
  const EncodeCase cases[] = {
      {12, 100, 0x8064, 12},
      {7, 5, 0xE005, 0},
      {2, 253, 0x40FD, 0},
      {255, 0, 0xE000, 255},
      {8, 8176, 0x1FF0, 8},
  };
  for (const auto& c : cases) {
    // Without the cast the trace would print the bank as a character.
    SCOPED_TRACE(static_cast<int>(c.bank));
    CCARFile file;
    file.bank = c.bank;
    file.offset = c.offset;
    file.size = 0x12345;   // only the low 16 bits are stored
    file.name = "NAME    EXT";
    std::array<std::uint8_t, kEntrySize> entry{};
    CCAR::EncodeEntry(file, entry.data());
    EXPECT_EQ(entry[1] | (entry[2] << 8), c.position);
    EXPECT_EQ(entry[5], c.highBank);
    EXPECT_EQ(entry[3] | (entry[4] << 8), 0x2345);

    // Reading back shows that both places agree: from the position alone, bank 8 would return as 0
    // and 255 as 7.
    CCARFile back;
    CCAR::ParseEntry(entry.data(), back);
    EXPECT_EQ(back.bank, c.bank);
  }
}

TEST(Entry, NameFieldIsElevenCharactersCutOrPaddedWithBlanks) {
  for (const auto& [name, field] : std::vector<std::pair<std::string, std::string>>{
           {"MENU    COM", "MENU    COM"}, {"LONGNAME1234COM", "LONGNAME123"}, {"AB", "AB         "}}) {
    CCARFile file;
    file.name = name;
    std::array<std::uint8_t, kEntrySize> entry{};
    CCAR::EncodeEntry(file, entry.data());
    // The length is given because the field has no terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.data() + 6), 11), field);
  }
}
