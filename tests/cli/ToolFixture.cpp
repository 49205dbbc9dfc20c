// Running the built krvtool from the tests.
#include "ToolFixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/ChildProcess.h"

namespace {
// The krvtool this test program was built with; KRVTOOL overrides.
std::string ToolPath() {
  if (const char* path = std::getenv("KRVTOOL")) return path;
  return KRV_TOOL_PATH;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

RunningTool ToolTest::Start(const std::vector<std::string>& args, const std::string& input, int inputFd) const {
  RunningTool running;
  const TempDir& io = *running.io;
  const std::string in = io.Write("stdin", input), out = io.File("stdout"), err = io.File("stderr");
  const std::string tool = ToolPath();
  const pid_t child = StartChild(tool, args, dir.Path(), {.input = in, .inputFd = inputFd, .output = out, .error = err});
  running.pid = child;
  return running;
}

ToolResult ToolTest::Finish(RunningTool& running) {
  ToolResult result;
  int status = 0;
  if (running.pid > 0 && waitpid(running.pid, &status, 0) == running.pid && WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  }
  running.pid = -1;
  result.out = ReadText(running.io->File("stdout"));
  result.err = ReadText(running.io->File("stderr"));
  return result;
}

ToolResult ToolTest::RunPiped(const std::vector<std::string>& args, const std::string& input) const {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  // A tool that stops reading early closes the pipe: that is no failure of the test program.
  signal(SIGPIPE, SIG_IGN);
  RunningTool running = Start(args, "", fds[0]);
  close(fds[0]);
  std::size_t written = 0;
  while (written < input.size()) {
    const ssize_t n = write(fds[1], input.data() + written, input.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(fds[1]);
  return Finish(running);
}

ToolResult ToolTest::Run(const std::vector<std::string>& args, const std::string& input) const {
  RunningTool running = Start(args, input);
  return Finish(running);
}

ToolResult ToolTest::RunWithin(std::size_t megabytes, const std::vector<std::string>& args) const {
  RunningTool running;
  const TempDir& io = *running.io;
  const std::string in = io.Write("stdin", ""), out = io.File("stdout"), err = io.File("stderr");
  std::vector<std::string> shellArgs{"-c", "ulimit -v " + std::to_string(megabytes * 1024) + " && exec \"$0\" \"$@\"",
                                     ToolPath()};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  running.pid = StartChild("/bin/sh", shellArgs, dir.Path(), {.input = in, .output = out, .error = err});
  return Finish(running);
}

bool ToolTest::Exists(const std::string& name) const { return std::filesystem::exists(dir.File(name)); }

std::unique_ptr<CCAR> ToolTest::Load(const std::string& name) const {
  auto car = std::make_unique<CCAR>();
  const std::vector<std::uint8_t> bytes = Bytes(name);
  EXPECT_TRUE(car->Load(MemorySource(bytes), true).Loaded()) << name;
  return car;
}

std::vector<std::string> ToolTest::Names(const std::string& image) const {
  std::vector<std::string> names;
  const auto car = Load(image);
  for (const CCARFile& file : car->Files()) names.push_back(file.name);
  return names;
}

std::vector<std::string> ToolTest::HelpCommands() const {
  std::istringstream help(Run({"--help"}).out);
  std::vector<std::string> names;
  bool inList = false;
  for (std::string line; std::getline(help, line);) {
    if (line == "Commands:") {
      inList = true;
    } else if (inList && line.empty()) {
      break;
    } else if (inList) {
      names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  return names;
}

ImageBuilder StandardImage() {
  return ImageBuilder()
      .File("MENU    COM", 1234, 15)
      .File("CONFIG  SYS", 20, 15)
      .File("README  TXT", 300, 15)
      .File("GAME    XEX", 2000, 15)
      .File("KERN    SYS", 100, 0);
}
