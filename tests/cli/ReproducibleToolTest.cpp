// SOURCE_DATE_EPOCH: two builds of the same inputs are the same bytes, dated with the given
// moment in UTC; values that give no date an image may carry are refused.
#include <cstdlib>

#include "ToolFixture.h"

namespace {
// Sets SOURCE_DATE_EPOCH for the tools a test runs, and unsets it afterwards.
class ReproducibleToolTest : public ToolTest {
 protected:
  ~ReproducibleToolTest() override { UnsetEnvironment("SOURCE_DATE_EPOCH"); }
  static void SetEpoch(const char* value) { SetEnvironment("SOURCE_DATE_EPOCH", value); }
};

constexpr const char* kEpoch = "1700000000";   // 2023-11-14 22:13:20 UTC

TEST_F(ReproducibleToolTest, TwoBuildsOfTheSameInputsAreTheSameBytes) {
  SetEpoch(kEpoch);
  const std::string base = Image("base.rom", StandardImage());
  PcFile("x.txt", "X");
  PcFile("list.lst", "x.txt\n");
  ASSERT_EQ(Run({"build", base, "list.lst", "-o", "one.rom"}).status, 0);
  ASSERT_EQ(Run({"build", base, "list.lst", "-o", "two.rom"}).status, 0);
  EXPECT_EQ(Bytes("one.rom"), Bytes("two.rom"));

  const auto car = Load("one.rom");
  EXPECT_EQ(car->Header().date, (std::array<std::uint8_t, 3>{14, 11, 23}));
  EXPECT_EQ(car->Header().time, (std::array<std::uint8_t, 3>{22, 13, 20}));

  // A file from standard input has no date of its own: it gets the same moment.
  ASSERT_EQ(Run({"insert", "one.rom", "-", "--as", "note.txt"}, "hello").status, 0);
  const auto withNote = Load("one.rom");
  const CCARFile* note = withNote->FindFile("NOTE    TXT");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->date, (std::array<std::uint8_t, 3>{14, 11, 23}));
  EXPECT_EQ(note->time, (std::array<std::uint8_t, 3>{22, 13, 20}));
}

TEST_F(ReproducibleToolTest, ValuesThatGiveNoImageDateAreRefused) {
  const std::string image = Image("a.rom", StandardImage());
  const std::vector<std::uint8_t> before = Bytes(image);
  PcFile("x.txt", "X");
  struct Case {
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"soon", "krvtool: SOURCE_DATE_EPOCH=soon is not a number of seconds since 1970\n"},
      {"", "krvtool: SOURCE_DATE_EPOCH= is not a number of seconds since 1970\n"},
      {"-1", "krvtool: SOURCE_DATE_EPOCH=-1 is not a number of seconds since 1970\n"},
      {"17e8", "krvtool: SOURCE_DATE_EPOCH=17e8 is not a number of seconds since 1970\n"},
      {"1283558400",   // 2010-09-04
       "krvtool: SOURCE_DATE_EPOCH=1283558400 gives 2010-09-04, before 5 September 2010: no image may carry that date\n"},
      {"4102444800",   // 2100-01-01
       "krvtool: SOURCE_DATE_EPOCH=4102444800 gives 2100-01-01, past 2099: an image date ends there\n"},
  };
  for (const Case& c : cases) {
    SetEpoch(c.value);
    const ToolResult result = Run({"insert", image, "x.txt"});
    EXPECT_EQ(result.status, 2) << c.value;
    EXPECT_EQ(result.err, c.message);
    EXPECT_EQ(Bytes(image), before) << c.value;
  }
  SetEpoch("1283644800");   // 2010-09-05, the first date an image may carry
  EXPECT_EQ(Run({"insert", image, "x.txt"}).status, 0);
}
}  // namespace
