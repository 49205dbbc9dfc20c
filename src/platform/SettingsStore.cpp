// The in-memory settings store: values kept as text, as a settings file keeps them.
#include "platform/SettingsStore.h"

#include <charconv>

int MemorySettings::GetInt(const std::string& section, const std::string& key, int fallback) const {
  const auto found = m_values.find({section, key});
  if (found == m_values.end()) return fallback;
  const std::string& text = found->second;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A value that is not a whole number reads as missing.
  if (error != std::errc() || end != text.data() + text.size()) return fallback;
  return value;
}

void MemorySettings::WriteInt(const std::string& section, const std::string& key, int value) {
  m_values[{section, key}] = std::to_string(value);
}

std::optional<std::string> MemorySettings::GetString(const std::string& section, const std::string& key) const {
  const auto found = m_values.find({section, key});
  if (found == m_values.end()) return std::nullopt;
  return found->second;
}

void MemorySettings::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  m_values[{section, key}] = value;
}

void MemorySettings::Remove(const std::string& section, const std::string& key) { m_values.erase({section, key}); }
