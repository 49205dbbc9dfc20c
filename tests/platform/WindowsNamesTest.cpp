// The names Windows keeps for its devices: no write makes a file of such a name, nor writes to
// the device it names.
#ifdef _WIN32
#include <gtest/gtest.h>

#include "PlatformFixture.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/System.h"

TEST(WindowsNames, TheDevicesAreToldByTheirNamesInAnyCaseWithAnyExtension) {
  const struct {
    const char* name;
    bool device;
  } cases[] = {
      {"NUL", true},           {"con", true},          {"Aux.rom", true},        {"nul.tar.gz", true},
      {"CON .rom", true},      {"PRN  ", true},        {"CON...", true},         {"COM1", true},
      {"lpt9.txt", true},      {"COM0", true},         {"COM\xC2\xB9", true},    {"lpt\xC2\xB3.rom", true},
      {"CONIN$", true},        {"conout$.x", true},    {"CONSOLE", false},       {"NULL.rom", false},
      {"COM10", false},        {"COM", false},         {"COMA.rom", false},      {"_CON.TXT", false},
      {"XNUL", false},         {"NUL_2.rom", false},   {"COM\xC2\xB4", false},   {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sys::IsDeviceName(c.name), c.device) << c.name;
    EXPECT_EQ(files::IsDeviceName(c.name), c.device) << c.name;
  }
}

namespace {
// What a write says when it refuses; empty when it wrote.
template <typename Write>
std::string Refusal(Write write) {
  try {
    write();
  } catch (const FileError& error) {
    return error.what();
  }
  return {};
}
}  // namespace

// A device named as a write's target is refused as Linux refuses /dev/null, in a folder, bare or
// by the device's own namespace, and nothing is made: Win32 would write to the device, and a
// full path of "\\?\" would make a file that most programs can neither open nor delete.
TEST(WindowsNames, ADeviceIsNoWriteTarget) {
  ScratchFolder dir;
  const files::Folder folder(dir.Path());
  const Bytes bytes = BytesOf("bytes");
  for (const std::string name : {"NUL", "con.txt", "CON .rom", "COM1", "lpt1.rom", "AUX..", "COM\xC2\xB2"}) {
    EXPECT_EQ(Refusal([&] { files::WriteAtomically(dir.File(name), bytes); }), dir.File(name) + " is not a regular file");
    EXPECT_EQ(Refusal([&] { files::WriteAtomically(folder, name, bytes); }), folder.PathOf(name) + " is not a regular file");
  }
  for (const std::string path : {"NUL", "\\\\.\\NUL", "//./nul"}) {
    EXPECT_EQ(Refusal([&] { files::WriteAtomically(path, bytes); }), path + " is not a regular file");
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{});
}
#endif
