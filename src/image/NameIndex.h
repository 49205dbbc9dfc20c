#pragma once
// The stored names of an image's list, for a caller that asks for name after name: a run of
// insertions, a folder's names held against the image. A name the index does not hold is surely
// not in the list, so most questions are answered without a walk of the list.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "image/CAR.h"

class NameIndex {
 public:
  // CCAR::FindFile, answered from the index where it can be. The index is built again whenever
  // the image brought in a name since it was built or told of the last one (Added).
  const CCARFile* Find(const CCAR& car, std::string_view name);
  // Takes note of `name`, which the caller's own last change of `car` brought into its list,
  // so that the index need not be built again for it.
  void Added(const CCAR& car, std::string_view name);
  // Lets go of what the index holds.
  void Clear();

 private:
  bool IsCurrentFor(const CCAR& car) const { return m_car == &car && m_generation == car.NameGeneration(); }

  const CCAR* m_car = nullptr;
  std::uint64_t m_generation = 0;
  // The stored form of every name in the list, and perhaps of some files removed since.
  std::unordered_set<std::string> m_names;
};
