#pragma once
// A small JSON writer for krvtool's --json output: one document built in memory. Texts are the
// core's 8-bit bytes; every byte above 0x7F is written as \u00XX (its Latin-1 character), so the
// output is plain ASCII whatever the names hold.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The key of the next member of the current object.
  JsonWriter& Key(std::string_view key);
  JsonWriter& String(std::string_view text);
  JsonWriter& Number(std::int64_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

  // Shorthands for a member: Key then the value.
  JsonWriter& Member(std::string_view key, std::string_view text) { return Key(key).String(text); }
  JsonWriter& Member(std::string_view key, const char* text) { return Key(key).String(text); }
  JsonWriter& Member(std::string_view key, std::int64_t value) { return Key(key).Number(value); }
  JsonWriter& Member(std::string_view key, int value) { return Key(key).Number(value); }
  JsonWriter& Member(std::string_view key, bool value) { return Key(key).Bool(value); }

  // The document, with a final line feed.
  std::string Text() const { return m_text + "\n"; }

 private:
  void BeforeValue();
  struct Level {
    bool isObject = false;
    bool empty = true;
  };
  std::vector<Level> m_levels;
  bool m_afterKey = false;
  std::string m_text;
};
