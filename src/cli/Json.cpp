// JSON output: separators by nesting level, strings escaped byte by byte.
#include "cli/Json.h"

#include "image/Format.h"

namespace {
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kLastAscii = 0x7F;   // DEL is escaped too, so the output prints cleanly

std::string UnicodeEscape(unsigned char byte) { return Format("\\u%04X", byte); }


// One byte below 0x80 as JSON writes it; false for one that needs \u00XX.
bool AppendAscii(std::string& quoted, char c) {
  switch (c) {
    case '"': quoted += "\\\""; return true;
    case '\\': quoted += "\\\\"; return true;
    case '\b': quoted += "\\b"; return true;
    case '\f': quoted += "\\f"; return true;
    case '\n': quoted += "\\n"; return true;
    case '\r': quoted += "\\r"; return true;
    case '\t': quoted += "\\t"; return true;
    default: break;
  }
  const auto byte = static_cast<unsigned char>(c);
  if (byte < kFirstPrintable || byte >= kLastAscii) return false;
  quoted += c;
  return true;
}

// The text as a quoted JSON string.
std::string JsonQuote(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (!AppendAscii(quoted, c)) quoted += UnicodeEscape(static_cast<unsigned char>(c));
  }
  return quoted + "\"";
}

// The length of the valid UTF-8 sequence at the start of `text` (2 to 4 bytes: no overlong
// form, no surrogate, nothing past U+10FFFF); 0 when there is none.
std::size_t Utf8Sequence(std::string_view text) {
  const auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;   // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;    // overlong below U+0800
    if (lead == 0xED) high = 0x9F;   // U+D800-U+DFFF are surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;    // overlong below U+10000
    if (lead == 0xF4) high = 0x8F;   // past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  }
  return length;
}

// A path as a quoted JSON string: its valid UTF-8 as it is, the C1 controls (U+0080-U+009F,
// which terminals obey) as \u00XX, and each other byte as \uDCXX.
std::string JsonQuotePath(std::string_view path) {
  constexpr unsigned char kC1Lead = 0xC2, kLastC1 = 0x9F;
  std::string quoted = "\"";
  for (std::size_t i = 0; i < path.size();) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (byte < 0x80) {
      if (!AppendAscii(quoted, path[i])) quoted += UnicodeEscape(byte);
      ++i;
      continue;
    }
    const std::size_t length = Utf8Sequence(path.substr(i));
    if (length == 0) {
      quoted += Format("\\u%04X", 0xDC00 + byte);
      ++i;
    } else if (byte == kC1Lead && static_cast<unsigned char>(path[i + 1]) <= kLastC1) {
      quoted += UnicodeEscape(static_cast<unsigned char>(path[i + 1]));
      i += length;
    } else {
      quoted.append(path.substr(i, length));
      i += length;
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

JsonWriter& JsonWriter::Path(std::string_view path) {
  BeforeValue();
  m_text += JsonQuotePath(path);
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
