// krvtool's JSON writer: separators by nesting, and strings that stay plain ASCII.
#include <gtest/gtest.h>

#include "cli/Json.h"

namespace {
TEST(JsonWriterTest, SeparatorsFollowTheNesting) {
  JsonWriter json;
  // No comma follows an opening bracket or a key, and one stands between siblings. Closing a level
  // has to bring back the state of the outer one, or what comes next would lose its comma.
  json.BeginObject()
      .Member("name", "A")
      .Member("size", std::int64_t{-5})
      .Member("count", 3)
      .Member("ok", false)
      .Key("files").BeginArray()
      .BeginObject().Member("n", 1).EndObject()
      .BeginObject().EndObject()
      .BeginArray().EndArray()
      .String("x")
      .EndArray()
      .Key("empty").BeginObject().EndObject()
      .EndObject();
  EXPECT_EQ(json.Text(),
            "{\"name\":\"A\",\"size\":-5,\"count\":3,\"ok\":false,"
            "\"files\":[{\"n\":1},{},[],\"x\"],\"empty\":{}}\n");
}

TEST(JsonWriterTest, TopLevelValues) {
  // The root may be an array or a bare value, and Text() ends either with one newline.
  EXPECT_EQ(JsonWriter().BeginArray().Number(1).Bool(true).Null().EndArray().Text(), "[1,true,null]\n");
  EXPECT_EQ(JsonWriter().String("a").Text(), "\"a\"\n");
}

TEST(JsonWriterTest, StringsAreEscapedByteByByte) {
  const struct {
    std::string text;
    const char* json;
  } cases[] = {
      {"say \"hi\"\\", R"("say \"hi\"\\")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("a\0b", 3), R"("a\u0000b")"},
      {"\x1F\x7F", R"("\u001F\u007F")"},
      {"MEN\xDC \xFF", R"("MEN\u00DC \u00FF")"},   // 8-bit bytes as their Latin-1 characters
      {"/~ ", R"("/~ ")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonWriter().String(c.text).Text(), std::string(c.json) + "\n") << c.json;
    // Keys are escaped the same way.
    EXPECT_EQ(JsonWriter().BeginObject().Key(c.text).Number(0).EndObject().Text(),
              std::string("{") + c.json + ":0}\n");
  }
}
TEST(JsonWriterTest, PathsKeepValidUtf8AndEscapeEveryOtherByteAsASurrogate) {
  const struct {
    std::string path;
    const char* json;
  } cases[] = {
      {"caf\xC3\xA9.rom", "\"caf\xC3\xA9.rom\""},                         // valid UTF-8 as it is
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xE2\x82\xAC\xF0\x9F\x98\x80\""},   // three and four bytes
      {"caf\xE9.rom", R"("caf\uDCE9.rom")"},                                 // Latin-1: no UTF-8
      {"\xC3", R"("\uDCC3")"},                                               // cut short
      {"\xC0\xAF", R"("\uDCC0\uDCAF")"},                                    // overlong "/"
      {"\xED\xA0\x80", R"("\uDCED\uDCA0\uDC80")"},                         // a surrogate's bytes
      {"\xF4\x90\x80\x80", R"("\uDCF4\uDC90\uDC80\uDC80")"},              // past U+10FFFF
      {"a\xC2\x9B" "b\n\x1B\"", R"("a\u009Bb\n\u001B\"")"},                // controls as JSON escapes them
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonWriter().Path(c.path).Text(), std::string(c.json) + "\n") << c.json;
  }
}
}  // namespace
