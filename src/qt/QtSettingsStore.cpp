/*
 * Maps section and key pairs onto names in one QSettings object, which either constructor creates
 * and the other methods share. Strings pass through the file-name encoding both ways, so the
 * conversions in WriteString and GetString must stay a matching pair.
 */
#include "qt/QtSettingsStore.h"

#include "platform/Host.h"
#include "qt/Latin1.h"

namespace {
// QSettings treats the slash as its group separator: "Settings" and "Width" give "Settings/Width".
QString KeyOf(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + '/' + QString::fromStdString(key);
}
}  // namespace

QtSettingsStore::QtSettingsStore()
    : m_settings(std::make_unique<QSettings>(kSettingsOrganization, kAppTitle)) {}

QtSettingsStore::QtSettingsStore(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

int QtSettingsStore::GetInt(const std::string& section, const std::string& key, int fallback) const {
  bool ok = false;
  // A missing key gives an invalid QVariant, for which toInt sets ok to false.
  const int value = m_settings->value(KeyOf(section, key)).toInt(&ok);
  // A value that is missing or not a number reads as the default.
  return ok ? value : fallback;
}

void QtSettingsStore::WriteInt(const std::string& section, const std::string& key, int value) {
  m_settings->setValue(KeyOf(section, key), value);
}

std::optional<std::string> QtSettingsStore::GetString(const std::string& section, const std::string& key) const {
  const QVariant value = m_settings->value(KeyOf(section, key));
  if (!value.isValid()) return std::nullopt;
  // Stored values are paths, so they keep the file system's bytes.
  return ToPath(value.toString());
}

void QtSettingsStore::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  m_settings->setValue(KeyOf(section, key), FromPath(value));
}

void QtSettingsStore::Remove(const std::string& section, const std::string& key) {
  // QSettings also removes any settings nested below this name.
  m_settings->remove(KeyOf(section, key));
}
