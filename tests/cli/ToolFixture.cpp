// Running the built krvtool from the tests.
#include "ToolFixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Paths.h"

namespace {
// Binary mode keeps line ends as the tool wrote them, so comparisons see the real bytes. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

// The environment is asked on every call, and a set KRVTOOL wins over the path compiled in, even
// when it is empty.
std::string ToolTest::ToolPath() {
  if (const char* path = std::getenv("KRVTOOL")) return path;
  return KRV_TOOL_PATH;
}

// The stream files lie in the run's own folder rather than in dir, so a test that lists dir does
// not find them there.
RunningTool ToolTest::Start(const std::vector<std::string>& args, const std::string& input) const {
  RunningTool running;
  const TempDir& io = *running.io;
  running.process = ChildProcess::Start(ToolPath(), args, dir.Path(),
                                        {.input = io.Write("stdin", input), .output = io.File("stdout"), .error = io.File("stderr")});
  return running;
}

// inputPath is passed on as it stands, not looked up in dir, so a device such as a terminal can be
// named.
RunningTool ToolTest::StartReading(const std::vector<std::string>& args, const std::string& inputPath) const {
  RunningTool running;
  const TempDir& io = *running.io;
  running.process = ChildProcess::Start(ToolPath(), args, dir.Path(),
                                        {.input = inputPath, .output = io.File("stdout"), .error = io.File("stderr")});
  return running;
}

// The pipe stays with the caller, who must close its writing end before Finish if the tool reads
// to the end of its input.
RunningTool ToolTest::Start(const std::vector<std::string>& args, ChildPipe& pipe) const {
  RunningTool running;
  const TempDir& io = *running.io;
  running.process = ChildProcess::Start(ToolPath(), args, dir.Path(),
                                        {.inputPipe = &pipe, .output = io.File("stdout"), .error = io.File("stderr")});
  return running;
}

ToolResult ToolTest::Finish(RunningTool& running) {
  // Far longer than any command here takes: a program that hangs fails its test instead of
  // holding up the whole run.
  constexpr std::chrono::minutes kLongestRun{2};
  ToolResult result;
  // The wait comes first: the output files are complete only once the process has ended.
  result.status = running.process.Wait(kLongestRun);
  result.out = ReadText(running.io->File("stdout"));
  result.err = ReadText(running.io->File("stderr"));
  // Both notes go into err, where a test that prints or compares it shows why the run went wrong.
  if (running.process.TimedOut()) result.err += "(still running after 2 minutes: ended by the test)\n";
  if (!running.process.Started()) {
    result.err += "(not started: system error " + std::to_string(running.process.StartError()) + ")\n";
  }
  return result;
}

ToolResult ToolTest::RunPiped(const std::vector<std::string>& args, const std::string& input) const {
  ChildPipe pipe;
  if (!pipe.Made()) return {};
  RunningTool running = Start(args, pipe);
  // Output goes to files, not pipes, so the tool cannot block on unread output while this write is
  // still feeding it.
  pipe.Write(input);   // a tool that stops reading early closes the pipe: no failure of the test
  pipe.CloseWriting();
  return Finish(running);
}

ToolResult ToolTest::Run(const std::vector<std::string>& args, const std::string& input) const {
  RunningTool running = Start(args, input);
  return Finish(running);
}

ToolResult ToolTest::RunWithin(std::size_t megabytes, const std::vector<std::string>& args) const {
#ifdef _WIN32
  // Windows has no ulimit, and Wine does not hold a job object to its memory limit: the program
  // runs unbounded there, and the test still sees what it says and writes.
  (void)megabytes;
  return Run(args);
#else
  RunningTool running;
  const TempDir& io = *running.io;
  // ulimit -v counts in KiB, so 64 megabytes become 65536. The tool's path arrives as $0 and args
  // as "$@", quoted so that spaces survive. exec puts the tool in the shell's place, so the status
  // waited for is the tool's own.
  std::vector<std::string> shellArgs{"-c", "ulimit -v " + std::to_string(megabytes * 1024) + " && exec \"$0\" \"$@\"",
                                     ToolPath()};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  running.process = ChildProcess::Start("/bin/sh", shellArgs, dir.Path(),
                                        {.input = io.Write("stdin", ""), .output = io.File("stdout"), .error = io.File("stderr")});
  return Finish(running);
#endif
}

bool ToolTest::Exists(const std::string& name) const { return std::filesystem::exists(dir.File(name)); }

// A failed load is recorded as a test failure, yet the pointer returned is never null.
std::unique_ptr<CCAR> ToolTest::Load(const std::string& name) const {
  auto car = std::make_unique<CCAR>();
  const std::vector<std::uint8_t> bytes = Bytes(name);
  EXPECT_TRUE(car->Load(MemorySource(bytes), true).Loaded()) << name;
  return car;
}

std::vector<std::string> ToolTest::Names(const std::string& image) const {
  std::vector<std::string> names;
  // Held in a local so that the image outlives the loop over its files.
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
      // Names start at column 2 and end at the next space: in "  insert  Add" that space is at 8,
      // so 6 characters are taken. Without one, the rest of the line is the name.
      names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  return names;
}

std::string InFolder(const std::string& folder, const std::string& name) {
#ifdef _WIN32
  return folder + "\\" + name;
#else
  return folder + "/" + name;
#endif
}

std::string FullName(const TempDir& dir, const std::string& name) { return files::AbsolutePath(dir.File(name)); }

// Only backslash and quote are escaped, so C:\a becomes C:\\a; control characters pass through
// unchanged.
std::string InJson(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '\\' || c == '"') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// Tests rely on these names and sizes, such as the 300 bytes that cat writes for README, and
// compare saved images with a fresh Build().
ImageBuilder StandardImage() {
  return ImageBuilder()
      .File("MENU    COM", 1234, 15)
      .File("CONFIG  SYS", 20, 15)
      .File("README  TXT", 300, 15)
      .File("GAME    XEX", 2000, 15)
      .File("KERN    SYS", 100, 0);
}
