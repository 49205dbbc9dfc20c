// Speed of building a full image in process: InsertFile one PC file after another into an empty
// 255-bank image, the same through a list file, and load + save with the allocator keeping its
// memory, so that the copy baseline beside them measures copying and not page faults.
// The cost per file is printed for 10 to 354 files: a linear build shows the same figure at
// every size.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "batch/BatchBuild.h"
#include "document/KRVImageDoc.h"
#include "platform/Files.h"
#include "support/ImageBuilder.h"

namespace {

constexpr std::uint8_t kLargestLastBank = 254;
constexpr int kFiles = 354;        // the most entries the directory bank holds
constexpr int kPairs = 114;        // banks that take two half-body files; the rest take one whole
constexpr std::uint32_t kHalf = kBankBody / 2, kWhole = kBankBody;

// Answers every question the safe way and shows nothing.
class SilentHost : public Host {
 public:
  Answer Ask(const Message& message) override { return message.buttons == Buttons::Ok ? Answer::Ok : Answer::No; }
  std::vector<std::string> ChooseOpenFiles(const FileDialogRequest&) override { return {}; }
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> BrowseForFolder(const std::string&) override { return std::nullopt; }
  std::optional<HardwareChoice> ChooseHardware(int) override { return std::nullopt; }
  std::optional<std::uint8_t> ChooseBank(const CCAR&, std::uint16_t) override { return std::nullopt; }
};

// 354 PC files that fill every user bank of the largest image exactly, first fit in list order,
// and a list file per size; written once into a temporary folder that is removed at the end.
class PcFiles {
 public:
  PcFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "krv-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::perror("mkdtemp");
    m_folder = pattern;
    std::mt19937 random(3);
    for (int i = 0; i < kFiles; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%04d.BIN", i);
      // Two halves and a whole take turns, so that every first n files have the same mix.
      std::vector<std::uint8_t> bytes(i < 3 * kPairs && i % 3 != 2 ? kHalf : kWhole);
      for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
      paths.push_back(m_folder + "/" + name);
      files::WriteAtomically(paths.back(), bytes);
    }
  }
  ~PcFiles() {
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
  }

  // A list file of the first `count` files.
  std::string List(int count) {
    const std::string path = m_folder + "/first-" + std::to_string(count) + ".lst";
    if (!std::filesystem::exists(path)) {
      std::string text;
      for (int i = 0; i < count; ++i) text += paths[static_cast<std::size_t>(i)] + "\n";
      files::WriteAtomically(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    return path;
  }

  std::vector<std::string> paths;

 private:
  std::string m_folder;
};

PcFiles& Files() {
  static PcFiles files;
  return files;
}

const std::vector<std::uint8_t>& EmptyLargestImage() {
  static const std::vector<std::uint8_t> bytes = ImageBuilder(2, kLargestLastBank).Build();
  return bytes;
}

void LoadEmpty(CKRVImageDoc& doc) {
  if (!doc.m_car.Load(MemorySource(EmptyLargestImage()), true).Loaded()) std::fputs("load failed\n", stderr);
}

void PerFile(benchmark::State& state, int count) {
  state.counters["per_file"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

void InsertFiles(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  PcFiles& pc = Files();
  SilentHost host;
  for (auto _ : state) {
    state.PauseTiming();
    CKRVImageDoc doc(host);
    LoadEmpty(doc);
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      if (!doc.InsertFile(pc.paths[static_cast<std::size_t>(i)], true).file) state.SkipWithError("not inserted");
    }
    benchmark::DoNotOptimize(doc.m_car.GetFileCount());
  }
  PerFile(state, count);
}
BENCHMARK(InsertFiles)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Arg(kFiles)->Unit(benchmark::kMillisecond);

void BatchBuild(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string list = Files().List(count);
  SilentHost host;
  for (auto _ : state) {
    state.PauseTiming();
    CKRVImageDoc doc(host);
    LoadEmpty(doc);
    state.ResumeTiming();
    if (ProcessListFile(doc, list).failedEntries != 0) state.SkipWithError("entries failed");
    benchmark::DoNotOptimize(doc.m_car.GetFileCount());
  }
  PerFile(state, count);
}
BENCHMARK(BatchBuild)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Arg(kFiles)->Unit(benchmark::kMillisecond);

// The full image as a build leaves it, loaded and saved again.
const std::vector<std::uint8_t>& FullImage() {
  static const std::vector<std::uint8_t> bytes = [] {
    SilentHost host;
    CKRVImageDoc doc(host);
    LoadEmpty(doc);
    for (const std::string& path : Files().paths) doc.InsertFile(path, true).file;
    MemorySink sink;
    doc.m_car.Save(sink);
    return sink.Take();
  }();
  return bytes;
}

void LoadAndSaveFull(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = FullImage();
  for (auto _ : state) {
    CCAR car;
    if (!car.Load(MemorySource(bytes), true).Loaded()) state.SkipWithError("load failed");
    MemorySink sink;
    if (!car.Save(sink)) state.SkipWithError("save failed");
    benchmark::DoNotOptimize(sink.Bytes().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(LoadAndSaveFull)->Unit(benchmark::kMillisecond);

// The floor of load + save: the image copied in and out of buffers that are kept.
void CopyInAndOut(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = FullImage();
  std::vector<std::uint8_t> in(bytes.size()), out(bytes.size());
  for (auto _ : state) {
    std::memcpy(in.data(), bytes.data(), bytes.size());
    std::memcpy(out.data(), in.data(), in.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(CopyInAndOut)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Freed image buffers stay with the allocator, so that a repeated load and save reuses its
  // memory instead of faulting fresh pages in every time.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
