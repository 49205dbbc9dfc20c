// Speed of the image model on the largest images: load and save of 255 banks with a full
// directory, best-fit placement of many unplaced files, the name sort, and a plain copy of the
// same bytes to measure load and save against.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

#include "image/BestFit.h"
#include "image/CAR.h"
#include "support/ImageBuilder.h"

namespace {

constexpr std::uint8_t kLargestLastBank = 254;
constexpr int kFullDirectory = 354;   // entries that bank 2 holds with the header

class SilentSink : public MessageSink {
 public:
  Answer Ask(const Message&) override { return Answer::Ok; }
};

std::string NumberedName(int i) {
  std::string name = "F" + std::to_string(i);
  name.resize(8, ' ');
  return name + "BIN";
}

// 255 banks, 354 files spread over the user banks, a bank nearly full with each.
const std::vector<std::uint8_t>& LargestImage() {
  static const std::vector<std::uint8_t> bytes = [] {
    ImageBuilder builder(2, kLargestLastBank);
    const int userBanks = kLargestLastBank - kFirstUserBank + 1;
    for (int i = 0; i < kFullDirectory; ++i) {
      const int bank = kFirstUserBank + i % userBanks;
      const std::uint32_t size = i < userBanks ? 5000 : 3000;
      builder.File(NumberedName(i), size, static_cast<std::uint8_t>(bank));
    }
    return builder.Build();
  }();
  return bytes;
}

void LoadAndSave(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = LargestImage();
  SilentSink sink;
  for (auto _ : state) {
    CCAR car;
    car.SetMessageSink(&sink);
    MemorySource source(bytes);
    if (!car.Load(source, true).Loaded()) state.SkipWithError("load failed");
    MemorySink out;
    if (!car.Save(out)) state.SkipWithError("save failed");
    benchmark::DoNotOptimize(out.Bytes().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(LoadAndSave)->Unit(benchmark::kMillisecond);

void LoadOnly(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = LargestImage();
  for (auto _ : state) {
    CCAR car;
    MemorySource source(bytes);
    benchmark::DoNotOptimize(car.Load(source, true).Loaded());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(LoadOnly)->Unit(benchmark::kMillisecond);

// The floor for load and save: the same bytes copied into a new buffer twice (in and out).
void CopyBaseline(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = LargestImage();
  for (auto _ : state) {
    std::vector<std::uint8_t> in(bytes.size());
    std::memcpy(in.data(), bytes.data(), bytes.size());
    std::vector<std::uint8_t> out(in.size());
    std::memcpy(out.data(), in.data(), in.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(CopyBaseline)->Unit(benchmark::kMillisecond);

// 10,000 unplaced files of random sizes into an empty user bank (a budget of 8176).
void AllocateManyCandidates(benchmark::State& state) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::uint32_t> size(1, 4000);
  std::vector<std::uint32_t> sizes(10000);
  for (auto& s : sizes) s = size(random);
  for (auto _ : state) {
    state.PauseTiming();
    CCAR car;
    car.SetLastBank(31);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      auto file = std::make_unique<CCARFile>();
      file->name = NumberedName(static_cast<int>(i));
      file->size = sizes[i];
      car.AppendFile(std::move(file));
    }
    state.ResumeTiming();
    car.AllocateBanks(20);
    benchmark::DoNotOptimize(car.BankFree(20));
  }
}
BENCHMARK(AllocateManyCandidates)->Unit(benchmark::kMillisecond);

// The choice alone, without the size sort that AllocateBanks does first.
void BestFitChoice(benchmark::State& state) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::uint32_t> size(1, 4000);
  std::vector<std::uint32_t> sizes(10000);
  for (auto& s : sizes) s = size(random);
  std::sort(sizes.begin(), sizes.end(), std::greater<>());
  for (auto _ : state) benchmark::DoNotOptimize(ChooseBestFit(sizes, kBankBody));
}
BENCHMARK(BestFitChoice)->Unit(benchmark::kMillisecond);

void SortByName(benchmark::State& state) {
  std::mt19937 random(11);
  std::vector<std::string> names;
  for (int i = 0; i < kFullDirectory; ++i) names.push_back(NumberedName(static_cast<int>(random() % 100000)));
  names[kFullDirectory / 2] = kMenuComName;
  for (auto _ : state) {
    state.PauseTiming();
    CCAR car;
    for (const auto& name : names) {
      auto file = std::make_unique<CCARFile>();
      file->name = name;
      car.AppendFile(std::move(file));
    }
    state.ResumeTiming();
    car.Sort(SortKey::Name);
    benchmark::DoNotOptimize(car.GetFile(0));
  }
}
BENCHMARK(SortByName)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
