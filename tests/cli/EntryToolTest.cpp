// rename, attrib and touch against the built krvtool: one directory entry changed as the file
// properties dialog changes it, everything else of the image kept.
#include "ToolFixture.h"

namespace {
using EntryToolTest = ToolTest;

// The standard image with a file whose status has state bits (In use, Reserved) besides Protected.
ImageBuilder EntryImage() {
  TestFile flagged{"FLAGS   DAT", std::vector<std::uint8_t>(40, 0x46), 15, 0x49, {24, 12, 99}, {23, 59, 58}};
  return StandardImage().File(flagged);
}

TEST_F(EntryToolTest, RenameTakesThePcFormOrTheExactNameAndKeepsTheRest) {
  struct Case {
    const char* name;
    const char* stored;    // the entry renamed
    const char* newName;
    const char* renamed;   // nullptr: the image is left byte for byte
    int status;
    const char* line;
  };
  const Case cases[] = {
      {"menu.com", "MENU    COM", "start.com", "START   COM", 0, nullptr},
      {"MENU    COM", "MENU    COM", "Boot", "BOOT       ", 0, nullptr},
      {"flags.dat", "FLAGS   DAT", "FLAGS2  BIN", "FLAGS2  BIN", 0, nullptr},
      {"menu.com", "MENU    COM", "MENU.COM", nullptr, 0, nullptr},   // its own name: nothing to write
      {"menu.com", "MENU    COM", "readme.txt", nullptr, 1,
       "krvtool: A file with the same name already exists !\nkrvtool: nothing written\n"},
      {"nosuch.com", "", "other.com", nullptr, 1, "krvtool: no file nosuch.com in the image\n"},
      {"menu.com", "MENU    COM", "", nullptr, 2, "krvtool: the new name is empty\n"},
      {"menu.com", "MENU    COM", ".", nullptr, 2, "krvtool: the new name is empty\n"},
      {"menu.com", "MENU    COM", "toolongname.com", nullptr, 2,
       "krvtool: toolongname.com: a name has at most 8 characters and an extension of at most 3\n"},
  };
  for (const Case& c : cases) {
    const std::string image = Image("a.rom", EntryImage());
    const std::vector<std::uint8_t> before = Bytes(image);
    const auto old = Load(image);
    const ToolResult result = Run({"rename", image, c.name, c.newName});
    EXPECT_EQ(result.status, c.status) << c.name << " -> " << c.newName << "\n" << result.err;
    if (c.line) {
      EXPECT_NE(result.err.find(c.line), std::string::npos) << result.err;
    }
    if (!c.renamed) {
      EXPECT_EQ(Bytes(image), before) << c.newName;
      continue;
    }
    const auto car = Load(image);
    const CCARFile* renamed = car->FindFile(c.renamed);
    const CCARFile* original = old->FindFile(c.stored);
    ASSERT_NE(renamed, nullptr) << c.renamed;
    EXPECT_EQ(car->FindFile(c.stored), nullptr);
    EXPECT_EQ(renamed->data, original->data);
    EXPECT_EQ(renamed->bank, original->bank);
    EXPECT_EQ(renamed->status, original->status) << "every status bit kept";
    EXPECT_EQ(renamed->date, original->date);
    EXPECT_EQ(renamed->time, original->time);
    EXPECT_EQ(car->GetFileCount(), old->GetFileCount());
  }
}
}  // namespace
