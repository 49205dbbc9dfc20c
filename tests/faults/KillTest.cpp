// Saves killed at random moments: krvtool replaces a file in a 2 MB image in place, again and
// again, and is killed (SIGKILL, TerminateProcess) at a random moment of each run. The image must always be the old
// one or the new one, whole. What a killed save leaves is a temporary named as ours, and once
// such leftovers are a minute old the next save of the image removes them.
#include <gtest/gtest.h>

#include "support/Platform.h"
#if KRV_POSIX_FIXTURES
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "Programs.h"
#include "image/CAR.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "support/ImageBuilder.h"

namespace {
constexpr int kKills = 300;
constexpr std::uint8_t kLastBank = 254;   // 255 banks: 2088960 bytes, the largest image
constexpr std::size_t kPayload = 4000;
constexpr int kTimedSaves = 5;   // clean saves whose median sets the span of the kill moments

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
    if (!car.Load(MemorySource(bytes), true).Loaded()) return -1;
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
  const std::string err = dir.Path() + ".kill-test.stderr";

  // The first clean saves put generations 0 to 4 in whole; their median time, from the start of
  // the program to its end, is the span the kills aim at.
  int current = -1;
  std::vector<long> saveTimes;
  for (int save = 0; save < kTimedSaves; ++save) {
    dir.Write("data.bin", Payload(++current));
    const auto started = Clock::now();
    ASSERT_EQ(RunProgram(KRV_TOOL_PATH, args, dir.Path()).status, 0);
    saveTimes.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count());
    ASSERT_EQ(GenerationIn(dir.File("big.rom"), current), current);
  }
  std::sort(saveTimes.begin(), saveTimes.end());
  const long saveTime = saveTimes[kTimedSaves / 2];

  std::mt19937 random(20261222);   // the same moments every run
  // Kill moments spread over the whole run and a little past it, so that some runs end first.
  std::uniform_int_distribution<long> moment(0, saveTime * 11 / 10);
  int oldKept = 0, newWritten = 0, endedFirst = 0, temporaries = 0;
  std::set<std::string> aged;   // the leftovers made to look old already
  for (int kill = 1; kill <= kKills; ++kill) {
    dir.Write("data.bin", Payload(current + 1));
    ChildProcess child = StartProgram(KRV_TOOL_PATH, args, dir.Path(), {}, err);
    ASSERT_TRUE(child.Started());
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    if (child.Ended()) {
      ++endedFirst;
      ASSERT_EQ(child.Wait(), 0) << "kill " << kill << ": a save failed";
    } else {
      child.Kill();
      child.Wait();
    }

    const int found = GenerationIn(dir.File("big.rom"), current + 1);
    ASSERT_GE(found, current) << "kill " << kill << ": the image is neither the old one nor the new one";
    if (found == current) {
      ++oldKept;
    } else {
      ++newWritten;
      current = found;
    }
    // Anything else in the folder is a temporary of the image, left by a killed save. Aged by
    // some minutes, it is stale for the saves that follow, and they must remove it.
    for (const auto& entry : std::filesystem::directory_iterator(files::PathOf(dir.Path()))) {
      const std::string name = files::TextOf(entry.path().filename());
      if (name == "big.rom" || name == "data.bin") continue;
      ASSERT_TRUE(name.starts_with(".big.rom.") && files::IsTemporaryName(name)) << "left behind: " << name;
      if (aged.insert(name).second) {
        ++temporaries;
        ASSERT_TRUE(AgeFile(files::TextOf(entry.path()), 5)) << name;
      }
    }
  }
  // One save to its end: the leftovers of the killed saves go with it.
  dir.Write("data.bin", Payload(current + 1));
  ASSERT_EQ(RunProgram(KRV_TOOL_PATH, args, dir.Path()).status, 0);
  ASSERT_EQ(GenerationIn(dir.File("big.rom"), current + 1), current + 1);
  EXPECT_EQ(TemporariesIn(dir.Path()), std::vector<std::string>{}) << "stale temporaries were not removed";

  std::filesystem::remove(err);
  std::printf("kill test: %d kills aimed at saves of a %zu-byte image (a save takes %ld us): %d runs killed, "
              "%d ended first; old image kept %d times, new image %d times; %d temporaries left by killed saves, "
              "all removed by later saves\n",
              kKills, static_cast<std::size_t>(kLastBank + 1) * kBankSize, saveTime, kKills - endedFirst, endedFirst,
              oldKept, newWritten, temporaries);
  EXPECT_GT(oldKept, 0);
  EXPECT_GT(newWritten, 0);
}

// SIGINT, SIGTERM and SIGHUP end a save as SIGKILL does, but the program removes its temporary
// before it goes: nothing is left, and the image is the old one or the new one.
TEST(KillTest, ASaveEndedByASignalLeavesNoTemporary) {
#if !KRV_POSIX_FIXTURES
  GTEST_SKIP() << NeedsPosix("SIGINT, SIGTERM and SIGHUP");
#else
  constexpr int kRunsPerSignal = 60;
  TempDir dir;
  ImageBuilder(1, kLastBank).File("MENU    COM", 3000, 15).File("FAR     BIN", 8000, kLastBank).WriteTo(dir.File("big.rom"));
  const std::vector<std::string> args{"insert", "big.rom", "data.bin", "--as", "DATA.BIN", "--replace", "always"};
  const std::string err = dir.Path() + ".signal-test.stderr";
  int current = 0;
  dir.Write("data.bin", Payload(current));
  const auto started = Clock::now();
  ASSERT_EQ(RunProgram(KRV_TOOL_PATH, args, dir.Path()).status, 0);
  const long saveTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count();

  std::mt19937 random(20270102);
  std::uniform_int_distribution<long> moment(0, saveTime * 11 / 10);
  int ended = 0;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (int run = 1; run <= kRunsPerSignal; ++run) {
      dir.Write("data.bin", Payload(current + 1));
      ChildProcess child = StartProgram(KRV_TOOL_PATH, args, dir.Path(), {}, err);
      ASSERT_TRUE(child.Started());
      std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
      ::kill(static_cast<pid_t>(child.Id()), signal);
      child.Wait();
      if (child.EndingSignal() != 0) {
        EXPECT_EQ(child.EndingSignal(), signal) << "ended by the signal it was sent";
        ++ended;
      }
      const int found = GenerationIn(dir.File("big.rom"), current + 1);
      ASSERT_GE(found, current) << "signal " << signal << ", run " << run << ": neither the old image nor the new one";
      current = found;
      ASSERT_EQ(TemporariesIn(dir.Path()), std::vector<std::string>{}) << "signal " << signal << ", run " << run;
    }
  }
  std::filesystem::remove(err);
  std::printf("signal test: %d saves sent SIGINT, SIGTERM or SIGHUP, %d ended by it, no temporary left\n",
              3 * kRunsPerSignal, ended);
  EXPECT_GT(ended, 0);
#endif
}
#if defined(KRV_EDITOR_PATH) && KRV_POSIX_FIXTURES
// The editor's batch build saving its /O is sent each signal the moment its temporary appears
// in the folder (inotify tells the test), so the signal lands in the middle of the save: the
// editor ends by it and leaves no temporary, and no OUT or a whole one.
TEST(KillTest, AnEditorSaveEndedByASignalLeavesNoTemporary) {
  constexpr int kRunsPerSignal = 3;
  TempDir dir;
  const TempDir config;
  ImageBuilder(1, kLastBank).File("MENU    COM", 3000, 15).File("FAR     BIN", 8000, kLastBank).WriteTo(dir.File("big.rom"));
  dir.Write("data.bin", Payload(1));
  dir.Write("a.lst", "data.bin\n");
  const std::vector<std::string> args{"/I", "a.lst", "/O", "out.rom", "big.rom"};
  const Environment environment{{"QT_QPA_PLATFORM", "offscreen"}, {"KRV_UNATTENDED", "1"},
                                {"XDG_CONFIG_HOME", config.Path()}};
  const std::string err = dir.Path() + ".editor-signal-test.stderr";
  int ended = 0;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (int run = 1; run <= kRunsPerSignal; ++run) {
      std::filesystem::remove(dir.File("out.rom"));
      const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      ASSERT_GE(watch, 0);
      ASSERT_GE(inotify_add_watch(watch, dir.Path().c_str(), IN_CREATE), 0);
      ChildProcess child = StartProgram(KRV_EDITOR_PATH, args, dir.Path(), environment, err);
      ASSERT_TRUE(child.Started());
      bool sent = false;
      alignas(inotify_event) char events[4096];
      for (pollfd ready{watch, POLLIN, 0}; !sent && ::poll(&ready, 1, 30000) > 0;) {
        const ssize_t got = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < got && !sent;) {
          const auto* event = reinterpret_cast<const inotify_event*>(events + at);
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
          if (event->len > 0 && files::IsTemporaryName(event->name)) {
            sent = ::kill(static_cast<pid_t>(child.Id()), signal) == 0;
          }
        }
      }
      ::close(watch);
      child.Wait();
      ASSERT_TRUE(sent) << "signal " << signal << ", run " << run << ": the editor made no temporary";
      if (child.EndingSignal() != 0) {
        EXPECT_EQ(child.EndingSignal(), signal) << "ended by the signal it was sent";
        ++ended;
      }
      ASSERT_EQ(TemporariesIn(dir.Path()), std::vector<std::string>{}) << "signal " << signal << ", run " << run;
      if (std::filesystem::exists(dir.File("out.rom"))) {
        EXPECT_EQ(GenerationIn(dir.File("out.rom"), 1), 1) << "an OUT that is not the whole image";
      }
    }
  }
  std::filesystem::remove(err);
  EXPECT_GT(ended, 0);
}
#endif
}  // namespace
