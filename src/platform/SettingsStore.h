#pragma once
// Per-user settings by section and key; the editor backs it with QSettings, tests with memory.
#include <map>
#include <optional>
#include <string>
#include <utility>

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual int GetInt(const std::string& section, const std::string& key, int fallback) const = 0;
  virtual void WriteInt(const std::string& section, const std::string& key, int value) = 0;
  virtual std::optional<std::string> GetString(const std::string& section, const std::string& key) const = 0;
  virtual void WriteString(const std::string& section, const std::string& key, const std::string& value) = 0;
  virtual void Remove(const std::string& section, const std::string& key) = 0;
  // Reads again what another program wrote to the store since (and writes what this one has
  // not yet), so that a list two programs keep is merged, not overwritten.
  virtual void Refresh() {}
};

class MemorySettings : public SettingsStore {
 public:
  int GetInt(const std::string& section, const std::string& key, int fallback) const override;
  void WriteInt(const std::string& section, const std::string& key, int value) override;
  std::optional<std::string> GetString(const std::string& section, const std::string& key) const override;
  void WriteString(const std::string& section, const std::string& key, const std::string& value) override;
  void Remove(const std::string& section, const std::string& key) override;

 private:
  // One entry per pair: writing 5 with WriteInt replaces an earlier string there, and GetString
  // then returns "5".
  std::map<std::pair<std::string, std::string>, std::string> m_values;
};
