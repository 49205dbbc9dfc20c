#pragma once
// The best-fit choice behind CCAR::AllocateBanks, on its own so that it can be checked against a
// plain search: of the items (in the given order), the set whose sizes add up to the largest
// total not above `budget`; among sets with that total, the one whose ascending positions come
// first in lexicographic order (a prefix before its extensions). An empty result when no item of
// non-zero size fits, so a set of empty items alone is never chosen.
//
// Work and memory are bounded by items × budget: a table of the totals reachable from each
// position onward, 64 totals to a machine word.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

std::vector<std::size_t> ChooseBestFit(std::span<const std::uint32_t> sizes, int budget);
