#pragma once
// A small JSON writer for krvtool's --json output: one document built in memory. Texts are the
// core's 8-bit bytes; every byte above 0x7F is written as \u00XX (its Latin-1 character), so a
// name of the image is plain ASCII whatever it holds. Paths are the file system's bytes: valid
// UTF-8 goes in as it is, and each byte that is not is written as the lone surrogate \uDCXX
// (XX the byte, 80 to FF), as Python's "surrogateescape" reads such a name, so that the bytes
// can be had back and no valid path is confused with another.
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
  // A path of the file system, as the header says.
  JsonWriter& Path(std::string_view path);
  JsonWriter& Number(std::int64_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

  // Shorthands for a member: Key then the value.
  JsonWriter& Member(std::string_view key, std::string_view text) { return Key(key).String(text); }
  JsonWriter& Member(std::string_view key, const char* text) { return Key(key).String(text); }
  JsonWriter& Member(std::string_view key, std::int64_t value) { return Key(key).Number(value); }
  JsonWriter& Member(std::string_view key, int value) { return Key(key).Number(value); }
  JsonWriter& Member(std::string_view key, bool value) { return Key(key).Bool(value); }
  JsonWriter& PathMember(std::string_view key, std::string_view path) { return Key(key).Path(path); }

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
