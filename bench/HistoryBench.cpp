// Memory of the undo history on a full image: 100 removals, one file each, from the largest
// image (255 banks, 354 files filling every user bank), each an undo step. Reported per run:
// the steps kept, the bytes the history counts against its bound, and the heap the steps take
// beyond the image itself (glibc's count of bytes in use before and after).
#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <string>
#include <vector>

#include "document/UndoHistory.h"
#include "support/ImageBuilder.h"

namespace {

constexpr std::uint8_t kLargestLastBank = 254;
constexpr int kSteps = 100;

const std::vector<std::uint8_t>& FullImage() {
  // Two files of half a body in each of the first 114 user banks, one of a whole body in the
  // other 126: 354 files, every user bank full.
  static const std::vector<std::uint8_t> bytes = [] {
    ImageBuilder full(2, kLargestLastBank);
    int index = 0;
    for (int bank = kFirstUserBank; bank <= kLargestLastBank; ++bank) {
      const bool halves = bank < kFirstUserBank + 114;
      for (int part = 0; part < (halves ? 2 : 1); ++part) {
        std::string name = "F" + std::to_string(index++);
        name.resize(8, ' ');
        full.File(name + "BIN", halves ? kBankBody / 2 : kBankBody, static_cast<std::uint8_t>(bank));
      }
    }
    return full.Build();
  }();
  return bytes;
}

std::size_t HeapInUse() {
#if defined(__GLIBC__)
  return mallinfo2().uordblks;
#else
  return 0;
#endif
}

void HundredRemovals(benchmark::State& state) {
  std::size_t steps = 0, counted = 0, heap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CCAR car;
    if (!car.Load(MemorySource(FullImage()), true).Loaded()) state.SkipWithError("load failed");
    UndoHistory history;
    history.Clear();
    const std::size_t before = HeapInUse();
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) {
      history.Begin(car);
      car.RemoveFile(car.GetFile(0));
      history.End(car);
    }
    state.PauseTiming();
    steps = history.UndoCount();
    counted = history.BytesHeld();
    // The files removed from the image are held by the steps alone now: they count, as they should.
    heap = HeapInUse() - before;
    state.ResumeTiming();
  }
  state.counters["steps"] = static_cast<double>(steps);
  state.counters["history_MB"] = static_cast<double>(counted) / 1e6;
  state.counters["heap_MB"] = static_cast<double>(heap) / 1e6;
  state.counters["image_MB"] = static_cast<double>(FullImage().size()) / 1e6;
}
BENCHMARK(HundredRemovals)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
