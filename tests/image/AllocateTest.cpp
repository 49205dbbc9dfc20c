// Filling one bank with unplaced files by best fit, checked against a plain depth-first search.
#include <gtest/gtest.h>

#include <random>

#include "ImageFixture.h"
#include "image/BestFit.h"

namespace {

// The defining search: visit candidates in order; a set that leaves strictly fewer bytes than
// the best so far becomes the best; go on from each set with the candidates after it.
void Search(const std::vector<std::uint32_t>& sizes, std::size_t from, std::int64_t remaining, std::vector<std::size_t>& current,
            std::int64_t& bestLeft, std::vector<std::size_t>& best) {
  for (std::size_t i = from; i < sizes.size(); ++i) {
    if (sizes[i] > remaining) continue;
    current.push_back(i);
    const std::int64_t left = remaining - sizes[i];
    if (left < bestLeft) {
      bestLeft = left;
      best = current;
    }
    Search(sizes, i + 1, left, current, bestLeft, best);
    current.pop_back();
  }
}

std::vector<std::size_t> BruteForce(const std::vector<std::uint32_t>& sizes, int budget) {
  std::vector<std::size_t> current, best;
  std::int64_t bestLeft = budget;
  if (budget > 0) Search(sizes, 0, budget, current, bestLeft, best);
  return best;
}

// An image whose bank 16 has `budget` bytes free, with unplaced files of the given sizes.
std::unique_ptr<CCAR> WithUnplaced(const std::vector<std::uint32_t>& sizes, int budget) {
  auto car = std::make_unique<CCAR>();
  car->SetLastBank(31);
  car->AppendFile(MakeFile("FILLER", static_cast<std::uint32_t>(kBankBody - budget), 16));
  for (std::size_t i = 0; i < sizes.size(); ++i) car->AppendFile(MakeFile("U" + std::to_string(i), sizes[i]));
  return car;
}

std::vector<std::string> PlacedIn(const CCAR& car, std::uint8_t bank) {
  std::vector<std::string> names;
  for (const CCARFile& file : car.Files()) {
    if (file.bank == bank && file.name != "FILLER") names.push_back(file.name);
  }
  return names;
}

}  // namespace

struct FitCase {
  const char* what;
  int budget;
  std::vector<std::uint32_t> sizes;          // in list order, largest first
  std::vector<std::string> placed;
};

TEST(AllocateBanks, ChoosesTheSetThatLeavesFewestBytes) {
  const FitCase cases[] = {
      {"an exact pair beats the largest file", 100, {90, 60, 40}, {"U1", "U2"}},
      {"two equal files", 100, {70, 50, 50}, {"U1", "U2"}},
      {"ties go to the earlier positions", 100, {60, 50, 40, 40}, {"U0", "U2"}},
      {"empty files do not join a full set", 100, {100, 0}, {"U0"}},
      {"nothing fits", 50, {60, 70}, {}},
      {"only empty files", 100, {0, 0}, {}},
      {"best total below the budget", 100, {80, 45, 45}, {"U1", "U2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto car = WithUnplaced(c.sizes, c.budget);
    car->AllocateBanks(16);
    EXPECT_EQ(PlacedIn(*car, 16), c.placed);
    for (const CCARFile& file : car->Files()) {
      if (file.name != "FILLER") {
        EXPECT_TRUE(file.bank == 16 || file.bank == kNoBank);
      }
    }
  }
}

TEST(AllocateBanks, LeavesTheListSortedBySizeAndOnlyFillsBanksWithRoom) {
  auto car = WithUnplaced({10, 30, 20}, 100);
  car->SetBank(*car->GetFile(2), 20);   // U1, placed elsewhere: not a candidate
  car->AllocateBanks(16);
  EXPECT_EQ(Names(*car), (std::vector<std::string>{"FILLER", "U1", "U2", "U0"}));
  EXPECT_EQ(PlacedIn(*car, 16), (std::vector<std::string>{"U2", "U0"}));
  EXPECT_EQ(car->GetFile(1)->bank, 20);

  struct NoRoom { const char* what; std::uint8_t bank; };
  for (const NoRoom& c : {NoRoom{"over-full", 17}, NoRoom{"bank 1", 1}, NoRoom{"beyond the last bank", 40}}) {
    SCOPED_TRACE(c.what);
    auto other = WithUnplaced({10, 20}, 100);
    other->AppendFile(MakeFile("OVER", 9000, 17));
    other->AllocateBanks(c.bank);
    EXPECT_EQ(other->UnallocatedBytes(), 30);
    EXPECT_EQ(other->GetFile(0)->name, "OVER");   // sorted all the same
  }
}

TEST(AllocateBanks, NoBankUnplacesEveryFile) {
  auto car = WithUnplaced({5, 50}, 100);
  car->SetBank(*car->GetFile(1), 15);
  car->AllocateBanks(kNoBank);
  for (const CCARFile& file : car->Files()) EXPECT_EQ(file.bank, kNoBank);
  EXPECT_EQ(Names(*car), (std::vector<std::string>{"FILLER", "U1", "U0"}));
}

TEST(AllocateBanks, MatchesTheDepthFirstSearchOnRandomCases) {
  std::mt19937 random(20260105);
  for (int round = 0; round < 3000; ++round) {
    const int count = std::uniform_int_distribution<int>(0, 12)(random);
    const int budget = std::uniform_int_distribution<int>(0, 300)(random);
    // Few distinct sizes, zeros and sizes above the budget, to make many ties.
    const int spread = std::uniform_int_distribution<int>(1, 4)(random) == 1 ? 400 : 60;
    std::vector<std::uint32_t> sizes(static_cast<std::size_t>(count));
    for (auto& size : sizes) {
      size = std::uniform_int_distribution<int>(0, 5)(random) == 0 ? 0 : std::uniform_int_distribution<std::uint32_t>(1, spread)(random) / 10 * 10 + (round % 3);
    }
    SCOPED_TRACE(::testing::Message() << "round " << round << " budget " << budget);

    // In any order, as the search defines it.
    EXPECT_EQ(ChooseBestFit(sizes, budget), BruteForce(sizes, budget));

    // Through the image: candidates are the unplaced files in size order.
    auto car = WithUnplaced(sizes, budget);
    car->AllocateBanks(16);
    std::vector<std::uint32_t> ordered;
    std::vector<std::string> names;
    for (const CCARFile& file : car->Files()) {
      if (file.name == "FILLER") continue;
      ordered.push_back(file.size);
      names.push_back(file.name);
    }
    std::vector<std::string> expected;
    for (std::size_t position : BruteForce(ordered, budget)) expected.push_back(names[position]);
    EXPECT_EQ(PlacedIn(*car, 16), expected);
    if (HasFailure()) break;
  }
}
