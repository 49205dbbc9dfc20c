// krvtool's option parser, against a table of its own.
#include <gtest/gtest.h>

#include "cli/Options.h"

namespace {
// The two numbers at the end bound the argument count: at least 1, at most 2. The 0 in place of a
// letter leaves "all" with its long form only.
const CommandDef kCommand{"demo", "IMAGE [FILE...]", "", "", {
    {"output", 'o', true, "OUT", ""},
    {"dry-run", 'n', false, "", ""},
    {"all", 0, false, "", ""},
}, 1, 2};

TEST(OptionParserTest, OptionsMayStandAnywhereInEachForm) {
  const ParsedArgs parsed = ParseOptions(kCommand, {"-n", "a.rom", "--output=x.rom", "b", "-o", "y.rom", "--all"});
  EXPECT_EQ(parsed.positional, (std::vector<std::string>{"a.rom", "b"}));
  // Flags are kept under their long names, so -n appears as "dry-run". "output" is not among them
  // because it takes a value, yet Has() finds it too.
  EXPECT_EQ(parsed.flags, (std::set<std::string>{"dry-run", "all"}));
  // The last value given wins.
  EXPECT_EQ(parsed.Value("output"), "y.rom");
  EXPECT_TRUE(parsed.Has("output"));
  EXPECT_TRUE(parsed.Has("all"));
  EXPECT_FALSE(parsed.help);
}

TEST(OptionParserTest, ValuesAndArgumentsThatLookLikeOptions) {
  // A value may begin with "-" and may be empty; after "--" everything is an argument; a lone "-"
  // is an argument.
  const ParsedArgs parsed = ParseOptions(kCommand, {"-o", "-x", "--", "--all", "-"});
  // -o takes the next argument whatever it begins with, so -x is not reported as an unknown option
  // here.
  EXPECT_EQ(parsed.Value("output"), "-x");
  EXPECT_EQ(parsed.positional, (std::vector<std::string>{"--all", "-"}));
  EXPECT_TRUE(parsed.flags.empty());
  EXPECT_EQ(ParseOptions(kCommand, {"a", "--output="}).Value("output"), "");
  // An option not given yields nullopt, which callers can tell from the empty value of
  // "--output=".
  EXPECT_EQ(ParseOptions(kCommand, {"a"}).Value("output"), std::nullopt);
}

TEST(OptionParserTest, UsageErrors) {
  const struct {
    std::vector<std::string> args;
    const char* problem;
  } cases[] = {
      {{"a", "--bogus"}, "unknown option --bogus"},
      {{"a", "-x"}, "unknown option -x"},
      {{"a", "-no"}, "unknown option -no"},          // short options do not combine
      {{"a", "--all=yes"}, "option --all takes no value"},
      {{"a", "-o"}, "option -o needs a value"},
      {{"a", "--output"}, "option --output needs a value"},
      {{}, "missing argument IMAGE"},   // named as the synopsis names it
      {{"-n"}, "missing argument IMAGE"},
      {{"a", "b", "c", "d"}, "unexpected argument c"},
  };
  for (const auto& c : cases) {
    try {
      ParseOptions(kCommand, c.args);
      // Reached only if ParseOptions returns; without it, a case that raised no error would pass
      // unnoticed.
      ADD_FAILURE() << c.problem << ": no error";
    } catch (const UsageError& error) {
      EXPECT_STREQ(error.what(), c.problem);
    }
  }
}

// No argument is below the minimum of 1 and three exceed the maximum of 2, yet help lets both
// through.
TEST(OptionParserTest, HelpSkipsTheArgumentCountButNotUnknownOptions) {
  EXPECT_TRUE(ParseOptions(kCommand, {"--help"}).help);
  EXPECT_TRUE(ParseOptions(kCommand, {"a", "b", "c", "-h"}).help);
  EXPECT_THROW(ParseOptions(kCommand, {"--help", "--bogus"}), UsageError);
}

TEST(OptionParserTest, AnyCountHasNoUpperLimit) {
  CommandDef many = kCommand;
  many.maxArgs = kAnyCount;
  EXPECT_EQ(ParseOptions(many, std::vector<std::string>(40, "f")).positional.size(), 40u);
}
}  // namespace
