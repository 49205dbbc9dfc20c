// The batch command line run end to end against the built krvimage, in a temporary folder with
// relative names. The editor runs unattended (messages printed, answered the safe way) and,
// where it would show its window, reports the window's title and ends.
#include <gtest/gtest.h>

#include <QProcess>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "GuiTestSupport.h"
#include "image/CAR.h"

namespace {
struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class Batch : public testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    ImageBuilder().File("MENU    COM", 100).WriteTo(m_dir.File("base.rom"));
    m_dir.Write("NEW.COM", std::string(40, 'n'));
    m_dir.Write("a.lst", "NEW.COM\n");
  }

  RunResult Editor(const QStringList& args) const {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(m_dir.Path()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KRV_UNATTENDED", "1");
    env.insert("KRV_EXIT_AFTER_STARTUP", "1");
    // Settings of its own, so that no recent file of the user's comes in.
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(m_dir.File("config")));
    process.setProcessEnvironment(env);
    process.start(KRV_EDITOR_PATH, args);
    RunResult run;
    if (!process.waitForFinished(60000)) {
      process.kill();
      ADD_FAILURE() << "krvimage did not end";
      return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
  }

  // The names in an image written by the run; none when there is no such file.
  std::optional<std::vector<std::string>> NamesIn(const std::string& name) const {
    if (!std::filesystem::exists(m_dir.File(name))) return std::nullopt;
    const std::vector<std::uint8_t> bytes = ReadBytes(m_dir.File(name));
    CCAR car;
    MemorySource source(bytes);
    if (!car.Load(source, true).Loaded()) return std::vector<std::string>{"(not an image)"};
    std::vector<std::string> names;
    for (const CCARFile& file : car.Files()) names.push_back(file.name);
    return names;
  }

  TempDir m_dir;
};

const std::vector<std::string> kBuilt{"MENU    COM", "NEW     COM"};

struct Line {
  QStringList args;
  std::string windowTitle;   // empty: the program ended after the batch run
  std::optional<std::vector<std::string>> written;
  int rows = -1;
};

TEST_F(Batch, CommandLineTable) {
  const std::vector<Line> lines{
      // The last parameter is a value: a new empty image, nothing read or written.
      {{"base.rom", "/I", "a.lst", "/O", "out.rom"}, "Untitled - KRV Imager", std::nullopt, 0},
      {{"base.rom", "/I", "a.lst"}, "Untitled - KRV Imager", std::nullopt, 0},
      {{"base.rom", "/I"}, "Untitled - KRV Imager", std::nullopt, 0},
      // Opened, filled, saved, ended.
      {{"/I", "a.lst", "/O", "out.rom", "base.rom"}, "", kBuilt},
      {{"base.rom", "/I", "a.lst", "/O", "out.rom", "/X"}, "", kBuilt},
      {{"-i", "a.lst", "-o", "out.rom", "base.rom"}, "", kBuilt},
      // /I without a value, /O with one: saved without insertions.
      {{"base.rom", "/I", "/O", "out.rom", "/X"}, "", std::vector<std::string>{"MENU    COM"}},
      // Opened and filled; the window stays with the unsaved result.
      {{"/I", "a.lst", "base.rom"}, "base.rom - KRV Imager", std::nullopt, 2},
      {{"/Input", "a.lst", "base.rom"}, "base.rom - KRV Imager", std::nullopt, 2},
  };
  for (const Line& line : lines) {
    std::filesystem::remove(m_dir.File("out.rom"));
    const RunResult run = Editor(line.args);
    const std::string what = line.args.join(' ').toStdString();
    EXPECT_EQ(run.exitCode, 0) << what << "\n" << run.err;
    if (line.windowTitle.empty()) {
      EXPECT_EQ(run.out, "") << what;
    } else {
      EXPECT_NE(run.out.find("title: " + line.windowTitle + "\n"), std::string::npos) << what << "\n" << run.out;
      EXPECT_NE(run.out.find("rows: " + std::to_string(line.rows) + "\n"), std::string::npos) << what << "\n" << run.out;
    }
    EXPECT_EQ(NamesIn("out.rom"), line.written) << what;
  }
}

TEST_F(Batch, VersionAndHelpNeedNoDisplay) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  process.setProcessEnvironment(env);
  process.start(KRV_EDITOR_PATH, {"--version"});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_EQ(process.readAllStandardOutput().toStdString(), std::string("KRV Imager ") + KRV_VERSION + "\n");
  process.start(KRV_EDITOR_PATH, {"--help"});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_EQ(process.readAllStandardOutput().left(24).toStdString(), "usage: krvimage [IMAGE]\n");
  // Text that never reached standard output is a failure.
  for (const char* option : {"--version", "--help"}) {
    process.setStandardOutputFile("/dev/full");
    process.start(KRV_EDITOR_PATH, {option});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1) << option;
    EXPECT_EQ(process.readAllStandardError().toStdString(),
              "KRV Imager: standard output: cannot write: " + std::string(std::strerror(ENOSPC)) + "\n");
  }
}

TEST_F(Batch, AnImageThatCannotBeOpenedEndsWithAFailureAndWritesNothing) {
  m_dir.Write("bad.rom", std::string(9000, 'x'));
  const RunResult run = Editor({"bad.rom", "/I", "a.lst", "/O", "out.rom", "/X"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("KRV Imager: Unexpected file format."), std::string::npos) << run.err;
  EXPECT_EQ(NamesIn("out.rom"), std::nullopt);
}

TEST_F(Batch, AMessageShowsTheControlBytesOfAPathItQuotes) {
  const RunResult run = Editor({QString::fromLatin1("no\x1B[31mne.rom"), "/O", "out.rom", "/X"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("no\\x1B[31mne.rom"), std::string::npos) << run.err;
}

TEST_F(Batch, SaveQuestionIsAnsweredNoWhenNobodyIsThere) {
  // A file without a bank makes the save ask whether it may be lost; unattended, the answer is
  // No, so nothing is written and the run reports failure.
  TestFile lost;
  lost.name = "LOST    DAT";
  lost.data.assign(10, 1);
  lost.bank = kNoBank;
  ImageBuilder().File("MENU    COM", 100).File(lost).WriteTo(m_dir.File("base.rom"));
  const RunResult run = Editor({"base.rom", "/O", "out.rom", "/X"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("Unallocated files will be lost. Do you want to continue?"), std::string::npos) << run.err;
  EXPECT_EQ(NamesIn("out.rom"), std::nullopt);
}
}  // namespace
