// A save ended by SIGINT, SIGTERM or SIGHUP leaves no temporary file behind, nor the folders a
// front end asked to have removed: the handlers remove them, then the signal ends the process
// as it would have.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "PlatformFixture.h"
#include "platform/FileOps.h"
#include "platform/Files.h"
#include "platform/Signals.h"

namespace {
// Sends the process `signal` when the save syncs its temporary file: the file is whole then,
// and the rename not yet done.
class SignalDuringSave : public FaultInjector {
 public:
  explicit SignalDuringSave(int signal)
      : FaultInjector(SystemFileOps(), 0, InjectedFault::InputOutput), m_signal(signal) {}
  bool Sync(FileHandle file) override {
    ::kill(::getpid(), m_signal);
    return SystemFileOps().Sync(file);
  }

 private:
  int m_signal;
};
}  // namespace

TEST(Signals, ASaveEndedByASignalLeavesNoTemporaryAndTheExportFolderGoes) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchFolder dir;
    const std::string image = dir.Write("image.rom", "old");
    const std::string exports = dir.File("exports");
    std::filesystem::create_directories(exports + "/1/deeper");
    dir.Write("exports/1/MENU.COM", "copied");
    dir.Write("exports/1/deeper/NOTE.TXT", "copied");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      files::RemoveTemporariesOnSignals();
      files::RemoveOnSignal(exports);
      SignalDuringSave ops(signal);
      SetFileOps(&ops);
      try {
        files::WriteAtomically(image, BytesOf("new"));
      } catch (...) {
      }
      ::_exit(0);   // reached only when the signal did not end the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal << ", status " << status;
    EXPECT_EQ(dir.Read("image.rom"), BytesOf("old")) << signal;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"image.rom"}) << "signal " << signal;
  }
}

TEST(Signals, ASignalIgnoredAtTheStartStaysIgnored) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGHUP, SIG_IGN);
    files::RemoveTemporariesOnSignals();
    ::kill(::getpid(), SIGHUP);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
