#include "image/NameIndex.h"

namespace {
// What FindFile compares: the first 11 characters, blank padded.
std::string StoredNameKey(std::string_view name) {
  std::string key(name.substr(0, kDirectoryNameWidth));
  key.resize(kDirectoryNameWidth, ' ');
  return key;
}
}  // namespace

const CCARFile* NameIndex::Find(const CCAR& car, std::string_view name) {
  if (!IsCurrentFor(car)) {
    m_names.clear();
    m_names.reserve(car.Files().size());
    for (const CCARFile& file : car.Files()) m_names.insert(StoredNameKey(file.name));
    m_car = &car;
    m_generation = car.NameGeneration();
  }
  if (m_names.count(StoredNameKey(name)) == 0) return nullptr;
  return car.FindFile(name);
}

void NameIndex::Added(const CCAR& car, std::string_view name) {
  // Only a change right after the index was current is known to be this one.
  if (m_car != &car || car.NameGeneration() != m_generation + 1) return;
  m_names.insert(StoredNameKey(name));
  m_generation = car.NameGeneration();
}

void NameIndex::Clear() {
  m_names = {};
  m_car = nullptr;
}
