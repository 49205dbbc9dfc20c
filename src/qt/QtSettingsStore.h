#pragma once
// The settings store of the editor: QSettings under "Tarnwick" / "KRV Imager", one group per
// section ("Settings", "Recent File List").
#include <QSettings>
#include <memory>

#include "platform/SettingsStore.h"

class QtSettingsStore : public SettingsStore {
 public:
  // The user's own store.
  QtSettingsStore();
  // An INI file of its own (tests, portable set-ups).
  explicit QtSettingsStore(const QString& iniPath);

  int GetInt(const std::string& section, const std::string& key, int fallback) const override;
  void WriteInt(const std::string& section, const std::string& key, int value) override;
  std::optional<std::string> GetString(const std::string& section, const std::string& key) const override;
  void WriteString(const std::string& section, const std::string& key, const std::string& value) override;
  void Remove(const std::string& section, const std::string& key) override;
  void Refresh() override { m_settings->sync(); }
  void Sync() { m_settings->sync(); }

 private:
  std::unique_ptr<QSettings> m_settings;
};

inline constexpr const char* kSettingsOrganization = "Tarnwick";
