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
}  // namespace
