#include "image/BestFit.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kWordBits = 64;

// One row of the table: bit t is set when a total of t can be made.
class Totals {
 public:
  explicit Totals(std::uint64_t* words, std::size_t count) : m_words(words), m_count(count) {}
  bool Test(std::size_t t) const { return (m_words[t / kWordBits] >> (t % kWordBits)) & 1U; }
  void Set(std::size_t t) { m_words[t / kWordBits] |= std::uint64_t{1} << (t % kWordBits); }
  // this = other | (other << shift), cut at the row's width (the caller clears the spare bits).
  void OrShifted(const Totals& other, std::size_t shift) {
    const std::size_t wordShift = std::min(shift / kWordBits, m_count);
    const unsigned bitShift = shift % kWordBits;
    const std::uint64_t* from = other.m_words;
    for (std::size_t i = 0; i < wordShift; ++i) m_words[i] = from[i];
    if (wordShift < m_count) {
      m_words[wordShift] = from[wordShift] | (from[0] << bitShift);
      for (std::size_t i = wordShift + 1; i < m_count; ++i) {
        std::uint64_t moved = from[i - wordShift] << bitShift;
        if (bitShift != 0) moved |= from[i - wordShift - 1] >> (kWordBits - bitShift);
        m_words[i] = from[i] | moved;
      }
    }
  }
  void ClearAbove(std::size_t last) {
    const std::size_t used = last % kWordBits + 1;
    if (used < kWordBits) m_words[m_count - 1] &= (std::uint64_t{1} << used) - 1;
  }

 private:
  std::uint64_t* m_words;
  std::size_t m_count;
};

}  // namespace

std::vector<std::size_t> ChooseBestFit(std::span<const std::uint32_t> sizes, int budget) {
  if (budget <= 0 || sizes.empty()) return {};
  const std::size_t n = sizes.size();
  const auto limit = static_cast<std::size_t>(budget);
  const std::size_t words = limit / kWordBits + 1;
  // Row i holds the totals reachable with items i..n-1; row n holds the empty total alone.
  // Every row is written whole before it is read, so the table needs no clearing.
  std::unique_ptr<std::uint64_t[]> table(new std::uint64_t[(n + 1) * words]);
  auto row = [&](std::size_t i) { return Totals(table.get() + i * words, words); };
  std::fill_n(table.get() + n * words, words, 0);
  row(n).Set(0);
  for (std::size_t i = n; i-- > 0;) {
    Totals current = row(i);
    if (sizes[i] > limit) {
      current.OrShifted(row(i + 1), words * kWordBits);   // a copy: the item never fits
    } else {
      current.OrShifted(row(i + 1), sizes[i]);
      current.ClearAbove(limit);
    }
  }

  std::size_t best = limit;
  while (best > 0 && !row(0).Test(best)) --best;

  // Take each item whose remainder can still be completed by the items after it: the earliest
  // positions win, and the walk ends as soon as the total is made, so empty items join only
  // while bytes remain to be made up.
  std::vector<std::size_t> chosen;
  std::size_t rest = best;
  for (std::size_t i = 0; i < n && rest > 0; ++i) {
    if (sizes[i] <= rest && row(i + 1).Test(rest - sizes[i])) {
      chosen.push_back(i);
      rest -= sizes[i];
    }
  }
  return chosen;
}
