// Another program that can write a command's folders flips names between the command's checks
// and its write: the write never reaches anything outside its target. Each race runs krvtool
// again and again while a thread flips the names, for a bounded number of runs and time.
#include "support/Platform.h"
#if KRV_POSIX_FIXTURES
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "ToolFixture.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kMostRuns = 300;
constexpr auto kLongestRace = std::chrono::seconds(3);

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// What a file holds so far; nothing while it does not exist yet.
[[maybe_unused]] std::string TextSoFar(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error) ? Text(ReadBytes(path)) : std::string();
}

// Runs `flip` over and over on a thread of its own for as long as it lives.
class Flipper {
 public:
  explicit Flipper(std::function<void()> flip)
      : m_thread([this, flip = std::move(flip)] {
          while (!m_stop.load()) flip();
        }) {}
  ~Flipper() {
    m_stop = true;
    m_thread.join();
  }
  Flipper(const Flipper&) = delete;
  Flipper& operator=(const Flipper&) = delete;

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

[[maybe_unused]] std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(files::PathOf(folder))) {
    names.push_back(files::TextOf(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

class RaceToolTest : public ToolTest {
 protected:
  // Runs `args` until the bound, asking `untouched` after each run whether everything outside
  // the target is as it was; `succeeded` counts the runs that ended with status 0.
  void Race(const std::vector<std::string>& args, const std::function<bool()>& untouched, int& succeeded) const {
    const Clock::time_point end = Clock::now() + kLongestRace;
    succeeded = 0;
    for (int run = 1; run <= kMostRuns && Clock::now() < end; ++run) {
      RunningTool running = Start(args);
      const ToolResult result = Finish(running);
      if (result.status == 0) ++succeeded;
      if (!untouched()) {
        ADD_FAILURE() << "run " << run << " wrote outside its target; exit " << result.status << "\n" << result.err;
        return;
      }
    }
  }
};
}  // namespace

TEST_F(RaceToolTest, ExtractNeverWritesThroughALinkThatComesAndGoesAtItsName) {
#if !KRV_POSIX_FIXTURES
  GTEST_SKIP() << NeedsPosix("a symbolic link");
#else
  Image("a.rom", StandardImage());
  std::filesystem::create_directories(dir.File("out"));
  std::filesystem::create_directories(dir.File("outside"));
  const std::string victim = dir.Write("outside/victim", "keep me");
  const std::string name = dir.File("out/README.TXT");
  int succeeded = 0;
  {
    const Flipper flipper([&] {
      ::symlink("../outside/victim", name.c_str());
      ::unlink(name.c_str());
    });
    Race({"extract", "a.rom", "readme.txt", "-d", "out"}, [&] { return Text(Bytes("outside/victim")) == "keep me"; },
         succeeded);
  }
  EXPECT_EQ(NamesIn(dir.File("outside")), std::vector<std::string>{"victim"});
  EXPECT_GT(succeeded, 0) << "no run got to its write";
#endif
}

TEST_F(RaceToolTest, ExtractNeverWritesIntoAFolderSwappedForALink) {
#if !KRV_POSIX_FIXTURES
  GTEST_SKIP() << NeedsPosix("a symbolic link");
#else
  Image("a.rom", StandardImage());
  std::filesystem::create_directories(dir.File("top/sub"));
  std::filesystem::create_directories(dir.File("outside2"));
  const std::string sub = dir.File("top/sub"), away = dir.File("top/sub.away");
  int succeeded = 0;
  {
    const Flipper flipper([&] {
      if (::rename(sub.c_str(), away.c_str()) != 0) return;
      ::symlink("../outside2", sub.c_str());
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      ::unlink(sub.c_str());
      ::rename(away.c_str(), sub.c_str());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));   // some runs get through
    });
    Race({"extract", "a.rom", "--all", "--force", "-d", "top/sub"},
         [&] { return NamesIn(dir.File("outside2")).empty(); }, succeeded);
  }
  EXPECT_EQ(NamesIn(dir.File("outside2")), std::vector<std::string>{});
  EXPECT_GT(succeeded, 0) << "no run got to its write";
#endif
}

// OUT made a link to an input while the command waits for its answer: the input stays as it
// is, and the image is not written through the link.
TEST_F(RaceToolTest, AnOutputThatBecomesALinkToAnInputIsNotWrittenThrough) {
#if !KRV_POSIX_FIXTURES
  GTEST_SKIP() << NeedsPosix("a symbolic link");
#else
  Image("img.rom", ImageBuilder().File("A       COM", 100, 15));
  PcFile("a.com", std::string(150, 'a'));
  ChildPipe answers;
  ASSERT_TRUE(answers.Made());
  RunningTool running = Start({"insert", "img.rom", "a.com", "--replace", "ask", "-o", "out.rom"}, answers);
  // The question is on standard error once the command waits for the answer.
  const std::string err = running.io->File("stderr");
  for (int wait = 0; wait < 1000 && TextSoFar(err).find("[y/N]") == std::string::npos; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_NE(TextSoFar(err).find("[y/N]"), std::string::npos) << TextSoFar(err);
  ASSERT_EQ(::symlink("a.com", dir.File("out.rom").c_str()), 0);
  ASSERT_TRUE(answers.Write("y\n"));
  answers.CloseWriting();
  const ToolResult result = Finish(running);

  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("out.rom was replaced by another program while it was being saved"), std::string::npos)
      << result.err;
  EXPECT_EQ(Text(Bytes("a.com")), std::string(150, 'a'));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("out.rom")));
  EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"a.com", "img.rom", "out.rom"})) << "no temporary left";
#endif
}

TEST_F(RaceToolTest, AnInPlaceSaveNeverReplacesAFileALinkRenamedOverTheImageLeadsTo) {
#if !KRV_POSIX_FIXTURES
  GTEST_SKIP() << NeedsPosix("symbolic and hard links");
#else
  Image("a.rom", StandardImage());
  ASSERT_EQ(::link(dir.File("a.rom").c_str(), dir.File("a.keep").c_str()), 0);
  dir.Write("victim.txt", "keep me");
  const std::string image = dir.File("a.rom"), link = dir.File("a.link"), fresh = dir.File("a.new");
  int succeeded = 0;
  {
    const Flipper flipper([&] {
      ::symlink("victim.txt", link.c_str());
      ::rename(link.c_str(), image.c_str());
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      ::link(dir.File("a.keep").c_str(), fresh.c_str());
      ::rename(fresh.c_str(), image.c_str());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));   // some runs get through
    });
    Race({"touch", "a.rom", "menu.com", "--now"}, [&] { return Text(Bytes("victim.txt")) == "keep me"; },
         succeeded);
  }
  EXPECT_EQ(Text(Bytes("victim.txt")), "keep me");
  for (const std::string& name : NamesIn(dir.Path())) EXPECT_FALSE(files::IsTemporaryName(name)) << name;
  EXPECT_GT(succeeded, 0) << "no run got to its write";
#endif
}
