#include "app/RecentFileList.h"

#include <algorithm>
#include <optional>

#include "platform/Paths.h"
#include "platform/SettingsStore.h"

namespace {
std::string KeyOf(int index) { return "File" + std::to_string(index + 1); }
}  // namespace

RecentFileList::RecentFileList(SettingsStore& settings, int size) : m_settings(settings), m_size(size) {}

void RecentFileList::ReadList() {
  m_entries.clear();
  for (int i = 0; i < m_size; ++i) {
    const auto value = m_settings.GetString(kRecentSection, KeyOf(i));
    if (value && !value->empty()) m_entries.push_back(*value);
  }
}

void RecentFileList::WriteList() {
  m_settings.Refresh();
  std::vector<std::string> merged;
  auto listed = [&merged](const std::string& path) {
    return std::find(merged.begin(), merged.end(), path) != merged.end();
  };
  for (const std::string& path : m_added) {
    if (static_cast<int>(merged.size()) < m_size) merged.push_back(path);
  }
  for (int i = 0; i < m_size && static_cast<int>(merged.size()) < m_size; ++i) {
    const auto stored = m_settings.GetString(kRecentSection, KeyOf(i));
    if (!stored || stored->empty() || listed(*stored)) continue;
    if (std::find(m_removed.begin(), m_removed.end(), *stored) != m_removed.end()) continue;
    merged.push_back(*stored);
  }
  m_entries = std::move(merged);

  // Only what differs from the store is written: an unchanged list leaves the settings file
  // alone, so that ending the program costs no rewrite and no disk flush.
  for (int i = 0; i < m_size; ++i) {
    const std::optional<std::string> stored = m_settings.GetString(kRecentSection, KeyOf(i));
    if (i < static_cast<int>(m_entries.size())) {
      const std::string& entry = m_entries[static_cast<std::size_t>(i)];
      if (stored != entry) m_settings.WriteString(kRecentSection, KeyOf(i), entry);
    } else if (stored) {
      m_settings.Remove(kRecentSection, KeyOf(i));
    }
  }
}

void RecentFileList::Remove(const std::string& path) {
  m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
  m_added.erase(std::remove(m_added.begin(), m_added.end(), path), m_added.end());
  m_removed.push_back(path);
}

void RecentFileList::Add(const std::string& given) {
  if (given.empty()) return;
  const std::string path = files::AbsolutePath(given);
  m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
  m_entries.insert(m_entries.begin(), path);
  if (static_cast<int>(m_entries.size()) > m_size) m_entries.resize(static_cast<std::size_t>(m_size));
  m_added.erase(std::remove(m_added.begin(), m_added.end(), path), m_added.end());
  m_added.insert(m_added.begin(), path);
  if (static_cast<int>(m_added.size()) > m_size) m_added.resize(static_cast<std::size_t>(m_size));
  m_removed.erase(std::remove(m_removed.begin(), m_removed.end(), path), m_removed.end());
}

std::string AbbreviatePath(const std::string& path, std::size_t maxLength) {
  if (path.size() <= maxLength) return path;
  const auto nameStart = path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
  const std::string name = path.substr(nameStart);
  // The root part stays ("/" or the first folder of a relative path is dropped).
  const std::string root = path.front() == '/' ? "/" : "";
  const std::string dots = "...";
  // Drop leading folders one by one until root + ".../" + the rest fits.
  std::size_t restStart = root.size();
  while (restStart < nameStart) {
    const std::size_t next = path.find('/', restStart);
    if (next == std::string::npos || next >= nameStart) break;
    restStart = next + 1;
    const std::string candidate = root + dots + "/" + path.substr(restStart);
    if (candidate.size() <= maxLength) return candidate;
  }
  // Even the name alone with its folder marker is too long: the name stays in full.
  return name;
}
