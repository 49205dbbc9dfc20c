// JSON output: separators by nesting level, strings escaped byte by byte.
#include "cli/Json.h"

#include "image/Format.h"

namespace {
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kLastAscii = 0x7F;   // DEL is escaped too, so the output prints cleanly

std::string UnicodeEscape(unsigned char byte) { return Format("\\u%04X", byte); }

// The text as a quoted JSON string.
std::string JsonQuote(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\b': quoted += "\\b"; break;
      case '\f': quoted += "\\f"; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      default:
        if (byte < kFirstPrintable || byte >= kLastAscii) {
          quoted += UnicodeEscape(byte);
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "\"";
}
}  // namespace

// Every key and value passes through here before it writes. The comma belongs before a key, so the
// value after that key only clears the flag. In {"a":1,"b":2} the key "a" finds its level empty,
// and "b" finds it filled and adds the comma.
void JsonWriter::BeforeValue() {
  if (m_afterKey) {
    m_afterKey = false;
    return;
  }
  if (m_levels.empty()) return;
  if (!m_levels.back().empty) m_text += ',';
  m_levels.back().empty = false;
}

JsonWriter& JsonWriter::BeginObject() {
  BeforeValue();
  m_text += '{';
  // Pushed after BeforeValue, which has to mark the enclosing level as filled, not this new one.
  m_levels.push_back({true, true});
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  // Each End needs its own Begin: popping with no level open is undefined behaviour.
  m_levels.pop_back();
  m_text += '}';
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  m_text += '[';
  m_levels.push_back({false, true});
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  m_levels.pop_back();
  m_text += ']';
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  BeforeValue();
  m_text += JsonQuote(key);
  m_text += ':';
  m_afterKey = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  BeforeValue();
  m_text += JsonQuote(text);
  return *this;
}

JsonWriter& JsonWriter::Number(std::int64_t value) {
  BeforeValue();
  m_text += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  m_text += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  m_text += "null";
  return *this;
}
