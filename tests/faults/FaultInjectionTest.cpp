// Every file operation of a command failed in turn: for each N, the N-th open, read, write, sync,
// close, replace, removal, lock or look at a file's facts of the command fails with EIO, then
// with ENOSPC (through the file-operation seam, KRV_FAULT_AT=N). After each run every target is byte for byte the
// old file or a complete new one, no temporary is left, and the exit status is 1 exactly when
// the output is not what the command promised. A failure on the path of the data (an open,
// read, write, sync or replace, the temporary's lock or access, the facts the target check
// needs) is never answered by success, even where the output came out right; only a close of a
// handle whose work is done, a look at a path that only compares files or reads a stamp, and the
// look for a killed save's leftovers may fail unseen.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "Programs.h"
#include "image/CAR.h"
#include "support/ImageBuilder.h"

namespace {

enum class TargetKind { Image, Bytes };

struct Target {
  std::string name;   // in the command's folder
  TargetKind kind;
};

struct Scenario {
  const char* what;
  bool editor;   // the editor's batch rather than krvtool
  std::vector<std::string> args;
  std::vector<Target> targets;
  bool refused = false;   // the command refuses to run: exit 1, nothing written, whatever fails
};

// What the command reads and the targets as they were before it: the same in every run.
void SetUpFolder(const TempDir& dir) {
  ImageBuilder()
      .File("MENU    COM", 300, 15)
      .File("CONFIG  SYS", 40, 15)
      .File("README  TXT", 200, 15)
      .WriteTo(dir.File("a.rom"));
  ImageBuilder().File("OLD     COM", 100, 15).WriteTo(dir.File("out.rom"));
  dir.Write("new.com", std::string(500, 'n'));
  dir.Write("text.txt", "new text\n");
  dir.Write("a.lst", "new.com\ntext.txt\n");
  dir.Write("list.csv", "an older listing\r\n");
  std::filesystem::create_directory(dir.File("out"));
  // Older copies for extract --force to replace.
  std::filesystem::create_directory(dir.File("old"));
  for (const char* name : {"old/MENU.COM", "old/CONFIG.SYS", "old/README.TXT"}) dir.Write(name, "an older copy");
}

// A file's content as far as the command promised it: for an image its layout and directory
// with the data (the directory header carries the time of the save), for other files the bytes.
// None when the file does not exist; "unloadable" for an image that does not load.
std::optional<std::string> Content(const std::string& path, TargetKind kind) {
  if (!std::filesystem::exists(path)) return std::nullopt;
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  if (kind == TargetKind::Bytes) return std::string(bytes.begin(), bytes.end());
  CCAR car;
  try {
    if (!car.Load(MemorySource(bytes), true).Loaded()) return "unloadable";
  } catch (const FileError&) {
    return "unloadable";
  }
  std::ostringstream text;
  text << TypeNumber(car.GetType()) << ' ' << bytes.size() << '\n';
  for (const CCARFile& file : car.Files()) {
    text << file.name << ' ' << file.size << ' ' << int(file.bank) << ' ' << int(file.status) << ' '
         << std::string(file.data.begin(), file.data.end()) << '\n';
  }
  return text.str();
}

std::optional<std::vector<std::uint8_t>> RawBytes(const std::string& path) {
  if (!std::filesystem::exists(path)) return std::nullopt;
  return ReadBytes(path);
}

// The number of file operations the injector counted, from its report at the program's end.
long CountedOperations(const std::string& err) {
  const std::string marker = "fault injection: ";
  const std::size_t at = err.rfind(marker);
  if (at == std::string::npos) return -1;
  return std::strtol(err.c_str() + at + marker.size(), nullptr, 10);
}

// The operation the injector failed, from the same report; empty when none failed.
std::string FailedOperation(const std::string& err) {
  const std::string marker = "one failed: ";
  const std::size_t at = err.rfind(marker);
  if (at == std::string::npos) return {};
  const std::size_t from = at + marker.size();
  return err.substr(from, err.find('\n', from) - from);
}

// What the system says of an injected error, as the command's message must carry it.
std::string Reason(const std::string& error) {
  return error == "EIO" ? "Input/output error" : "No space left on device";
}

// Whether the program wrote a message of its own, beside the injector's report and Qt's notes.
bool SaysSomething(const std::string& err) {
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.rfind("fault injection: ", 0) != 0 && line.rfind("QStandardPaths: ", 0) != 0) return true;
  }
  return false;
}

// The operations whose failure may leave a command successful: nothing of the output depends on
// them. Any other one failing must end in exit status 1.
bool MayFailUnseen(const std::string& operation) {
  // FolderNames: the look for temporaries that killed saves left, which a later save repeats.
  // FactsOfPath: a look at a path, links followed, that only compares files or reads a time.
  static const std::set<std::string> harmless{"Close", "FactsOfPath", "FolderNames"};
  return harmless.contains(operation);
}

ProgramRun RunScenario(const Scenario& scenario, const TempDir& dir, const Environment& faults) {
  return RunToolOrEditor(scenario.editor, scenario.args, dir.Path(), faults);
}

// Names the scenario in the test's output rather than its bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.what; }

class FaultInjection : public ::testing::TestWithParam<Scenario> {};

TEST_P(FaultInjection, LeavesEveryTargetOldOrCompleteAndTellsWhich) {
  const Scenario& scenario = GetParam();

  // The run without a fault: what the command promises, and how many operations it makes.
  std::vector<std::optional<std::string>> promised;
  long operations = 0;
  {
    TempDir dir;
    SetUpFolder(dir);
    const ProgramRun clean = RunScenario(scenario, dir, {{"KRV_FAULT_AT", "0"}});
    ASSERT_EQ(clean.status, scenario.refused ? 1 : 0) << clean.err;
    operations = CountedOperations(clean.err);
    ASSERT_GT(operations, 0) << clean.err;
    for (const Target& target : scenario.targets) promised.push_back(Content(dir.File(target.name), target.kind));
  }

  long tried = 0, unseen = 0;
  for (const char* error : {"EIO", "ENOSPC"}) {
    for (long n = 1; n <= operations; ++n) {
      SCOPED_TRACE(std::string(scenario.what) + ": operation " + std::to_string(n) + " fails with " + error);
      TempDir dir;
      SetUpFolder(dir);
      std::vector<std::optional<std::vector<std::uint8_t>>> old;
      for (const Target& target : scenario.targets) old.push_back(RawBytes(dir.File(target.name)));

      const ProgramRun run = RunScenario(scenario, dir, {{"KRV_FAULT_AT", std::to_string(n)}, {"KRV_FAULT_ERRNO", error}});
      ++tried;

      bool allAsPromised = true, allOld = true;
      for (std::size_t t = 0; t < scenario.targets.size(); ++t) {
        const Target& target = scenario.targets[t];
        const std::string path = dir.File(target.name);
        const bool isOld = RawBytes(path) == old[t];
        const std::optional<std::string> now = Content(path, target.kind);
        const bool asPromised = now == promised[t];
        allAsPromised = allAsPromised && asPromised;
        allOld = allOld && isOld;
        if (target.kind == TargetKind::Image) {
          EXPECT_TRUE(isOld || (now && *now != "unloadable")) << target.name << " is half written\n" << run.err;
        } else {
          EXPECT_TRUE(isOld || asPromised) << target.name << " is half written\n" << run.err;
        }
      }
      EXPECT_EQ(TemporariesIn(dir.Path()), std::vector<std::string>{}) << run.err;
      const std::string failed = FailedOperation(run.err);
      EXPECT_FALSE(failed.empty()) << "operation " << n << " was not reached\n" << run.err;
      // A failure the command reports says why, in the system's words, beside what it was doing.
      // The editor's batch passes over a PC file it cannot read without a word, as it always has.
      if (run.status != 0 && (!scenario.editor || SaysSomething(run.err))) {
        EXPECT_NE(run.err.find(Reason(error)), std::string::npos) << "the reason is lost\n" << run.err;
      }
      if (scenario.refused) {
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(allOld) << "a refused command wrote\n" << run.err;
      } else if (!allAsPromised) {
        EXPECT_EQ(run.status, 1) << "a failure reported as success\n" << run.err;
      } else if (run.status != 0) {
        // Everything in place, yet a failure: only a folder that could not be synced is one.
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("may not survive a power failure"), std::string::npos) << run.err;
      } else {
        EXPECT_TRUE(MayFailUnseen(failed)) << "a failed " << failed << " reported as success\n" << run.err;
        ++unseen;
      }
      if (HasFailure()) return;   // one clear report is enough; the rest would repeat it
    }
  }
  std::printf("fault injection: %s: %ld injection points tried (%ld operations, EIO and ENOSPC), %ld of them "
              "harmless (a close after the work, a stamp, the look for leftovers)\n",
              scenario.what, tried, operations, unseen);
}

std::vector<Scenario> Scenarios() {
  std::vector<Scenario> scenarios{
      {"insert", false, {"insert", "a.rom", "new.com"}, {{"a.rom", TargetKind::Image}}},
      {"insert -o", false, {"insert", "a.rom", "new.com", "-o", "out.rom"},
       {{"a.rom", TargetKind::Image}, {"out.rom", TargetKind::Image}}},
      {"rm", false, {"rm", "a.rom", "readme.txt"}, {{"a.rom", TargetKind::Image}}},
      {"edit", false, {"edit", "a.rom", "readme.txt", "--from", "text.txt"}, {{"a.rom", TargetKind::Image}}},
      {"build", false, {"build", "a.rom", "a.lst", "-o", "out.rom"},
       {{"a.rom", TargetKind::Image}, {"out.rom", TargetKind::Image}}},
      {"csv -o", false, {"csv", "a.rom", "-o", "list.csv"}, {{"list.csv", TargetKind::Bytes}}},
      // The listing named onto the image it lists is refused, and no failing disk may turn the
      // refusal into a listing written over the image.
      {"csv -o onto its image", false, {"csv", "a.rom", "-o", "a.rom"}, {{"a.rom", TargetKind::Image}}, true},
      {"extract", false, {"extract", "a.rom", "--all", "-d", "out"},
       {{"out/MENU.COM", TargetKind::Bytes}, {"out/CONFIG.SYS", TargetKind::Bytes}, {"out/README.TXT", TargetKind::Bytes}}},
      {"extract --force", false, {"extract", "a.rom", "--all", "-d", "old", "--force"},
       {{"old/MENU.COM", TargetKind::Bytes}, {"old/CONFIG.SYS", TargetKind::Bytes}, {"old/README.TXT", TargetKind::Bytes}}},
  };
#ifdef KRV_EDITOR_PATH
  scenarios.push_back({"editor batch", true, {"/I", "a.lst", "/O", "out.rom", "a.rom"},
                       {{"a.rom", TargetKind::Image}, {"out.rom", TargetKind::Image}}});
#endif
  return scenarios;
}

std::string ScenarioName(const ::testing::TestParamInfo<Scenario>& info) {
  std::string name;
  for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Commands, FaultInjection, ::testing::ValuesIn(Scenarios()), ScenarioName);
}  // namespace
