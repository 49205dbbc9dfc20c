#pragma once
// The recent-file list: the newest image first, at most six, stored in the settings section
// "Recent File List" as "File1" to "File6".
#include <string>
#include <vector>

class SettingsStore;

inline constexpr const char* kRecentSection = "Recent File List";
inline constexpr int kRecentDisplayLength = 30;

class RecentFileList {
 public:
  RecentFileList(SettingsStore& settings, int size);

  void ReadList();                        // from the settings store
  // To the settings store, merged with what it holds now: another editor may have changed the
  // list since this one read it. The files this program opened come first, newest first, then
  // the stored ones it did not remove; unused keys are removed. The list becomes that merge.
  void WriteList();
  // Becomes the newest, as an absolute path, so that a start from another folder opens the
  // same file; a path is listed once.
  void Add(const std::string& path);
  void Remove(const std::string& path);
  const std::vector<std::string>& Entries() const { return m_entries; }

 private:
  SettingsStore& m_settings;
  int m_size;
  std::vector<std::string> m_entries;
  std::vector<std::string> m_added;     // what this program added, newest first
  std::vector<std::string> m_removed;   // what this program removed and did not add again
};

// A path shortened for a menu: the file name always stays; when the whole path is longer than
// `maxLength`, leading folders give way to "..." ("/home/user/.../images/demo.rom").
std::string AbbreviatePath(const std::string& path, std::size_t maxLength);
