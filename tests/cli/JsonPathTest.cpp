// Paths in krvtool's JSON: the file system's bytes, valid UTF-8 as it is; "image" in every
// output that names the image, info keeping "romFile" beside it.
#include "ToolFixture.h"
#include "support/Platform.h"

namespace {
using JsonPath = ToolTest;

TEST_F(JsonPath, AValidUtf8PathGoesInAsItIsAndOtherBytesAsSurrogates) {
  const std::string utf8 = Image("caf\xC3\xA9.rom", StandardImage());
  const std::string shown = InJson(FullName(dir, utf8));
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> members;
  };
  std::vector<Case> cases = {
      {{"info", utf8, "--json"}, {"\"image\":\"" + shown + "\"", "\"romFile\":\"" + shown + "\""}},
      {{"ls", utf8, "--json"}, {"\"image\":\"" + shown + "\""}},
  };
#if KRV_POSIX_FIXTURES
  // A name that is no UTF-8: Windows names are UTF-16, and can hold none.
  const std::string latin1 = Image("caf\xE9.rom", StandardImage());
  const std::string folder = dir.Path() + "/";
  cases.push_back({{"info", latin1, "--json"}, {"\"image\":\"" + folder + "caf\\uDCE9.rom\""}});
  cases.push_back({{"check", latin1, "--json"}, {"\"image\":\"" + folder + "caf\\uDCE9.rom\""}});
  cases.push_back({{"diff", utf8, latin1, "--json"},
                   {"\"image1\":\"" + folder + "caf\xC3\xA9.rom\"", "\"image2\":\"" + folder + "caf\\uDCE9.rom\""}});
#endif
  for (const Case& c : cases) {
    const ToolResult result = Run(c.args);
    EXPECT_EQ(result.status, 0) << c.args[0] << "\n" << result.err;
    for (const std::string& member : c.members) {
      EXPECT_NE(result.out.find(member), std::string::npos) << c.args[0] << ": " << member << "\n" << result.out;
    }
  }
}
}  // namespace
