// Saves killed at random moments: krvtool replaces a file in a 2 MB image in place, again and
// again, and is sent SIGKILL at a random moment of each run. The image must always be the old
// one or the new one, whole; what a killed save leaves is a temporary named as ours.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "Programs.h"
#include "image/Car.h"
#include "support/ImageBuilder.h"

namespace {
constexpr int kKills = 300;
constexpr std::uint8_t kLastBank = 254;   // 255 banks: 2088960 bytes, the largest image
constexpr std::size_t kPayload = 4000;

using Clock = std::chrono::steady_clock;

std::string Payload(int generation) {
  std::string text = "generation " + std::to_string(generation) + " ";
  text.resize(kPayload, static_cast<char>('a' + generation % 26));
  return text;
}

// The generation of DATA.BIN in the image, or -1 when the image does not load or the file is
// not one that a run wrote.
int GenerationIn(const std::string& image, int newest) {
  const std::vector<std::uint8_t> bytes = ReadBytes(image);
  CCAR car;
  try {
    if (!car.Load(MemorySource(bytes), true)) return -1;
  } catch (const FileError&) {
    return -1;
  }
  if (bytes.size() != (kLastBank + 1) * kBankSize || car.GetFileCount() != 3) return -1;
  const CCARFile* file = car.FindFile("DATA    BIN");
  if (file == nullptr) return -1;
  const std::string data(file->data.begin(), file->data.end());
  for (int generation = newest; generation >= 0 && generation >= newest - 1; --generation) {
    if (data == Payload(generation)) return generation;
  }
  return -1;
}

TEST(KillTest, AKilledSaveLeavesTheOldImageOrTheNewOne) {
  TempDir dir;
  ImageBuilder(1, kLastBank).File("MENU    COM", 3000, 15).File("FAR     BIN", 8000, kLastBank).WriteTo(dir.File("big.rom"));
  const std::vector<std::string> args{"insert", "big.rom", "data.bin", "--as", "DATA.BIN", "--replace", "always"};
  const std::string err = dir.File("../kill-test.stderr");

  // Generation 0 goes in whole; its run also tells how long a save takes here.
  dir.Write("data.bin", Payload(0));
  const auto started = Clock::now();
  ASSERT_EQ(RunProgram(KRV_TOOL_PATH, args, dir.Path()).status, 0);
  const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
  ASSERT_EQ(GenerationIn(dir.File("big.rom"), 0), 0);

  std::mt19937 random(20261222);   // the same moments every run
  // Kill moments spread over the whole run and a little past it, so that some runs end first.
  std::uniform_int_distribution<long> moment(0, saveTime.count() * 5 / 4);
  int current = 0, oldKept = 0, newWritten = 0, temporaries = 0;
  for (int kill = 1; kill <= kKills; ++kill) {
    dir.Write("data.bin", Payload(current + 1));
    const pid_t child = StartProgram(KRV_TOOL_PATH, args, dir.Path(), {}, err);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    const int found = GenerationIn(dir.File("big.rom"), current + 1);
    ASSERT_GE(found, current) << "kill " << kill << ": the image is neither the old one nor the new one";
    if (found == current) {
      ++oldKept;
    } else {
      ++newWritten;
      current = found;
    }
    // A killed save may leave its temporary; the next save removes it only once it is a minute
    // old, so the test clears it to keep the folder small.
    for (const std::string& temporary : TemporariesIn(dir.Path())) {
      ++temporaries;
      std::filesystem::remove(temporary);
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "big.rom" || name == "data.bin" || name[0] == '.') << "left behind: " << name;
    }
  }
  std::filesystem::remove(err);
  std::printf("kill test: %d SIGKILLs during saves of a %zu-byte image (a save takes %lld us): old image kept %d "
              "times, new image %d times, %d temporaries left by killed saves\n",
              kKills, static_cast<std::size_t>(kLastBank + 1) * kBankSize, static_cast<long long>(saveTime.count()),
              oldKept, newWritten, temporaries);
  EXPECT_GT(oldKept, 0);
  EXPECT_GT(newWritten, 0);
}
}  // namespace
