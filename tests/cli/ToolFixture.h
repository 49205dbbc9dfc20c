#pragma once
// End-to-end tests of the built krvtool: each test runs the program in a temporary folder that
// holds images from the test builder, with its standard input, output and error in files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "image/CAR.h"
#include "support/ChildProcess.h"
#include "support/ImageBuilder.h"

struct ToolResult {
  int status = -1;
  std::string out;
  std::string err;
};

// A krvtool started and not yet waited for; its standard streams are files of its own folder.
struct RunningTool {
  std::unique_ptr<TempDir> io = std::make_unique<TempDir>();
  ChildProcess process;
};

class ToolTest : public ::testing::Test {
 protected:
  // Runs krvtool with `args` in the test's folder, `input` on its standard input.
  ToolResult Run(const std::vector<std::string>& args, const std::string& input = "") const;
  // The same with `input` coming down a pipe, as from another program.
  ToolResult RunPiped(const std::vector<std::string>& args, const std::string& input) const;
  // The same with the address space of the program bounded to `megabytes`, so that a read that
  // should never happen fails at once instead of filling the machine's memory.
  ToolResult RunWithin(std::size_t megabytes, const std::vector<std::string>& args) const;
  // The same in two steps, so that several may run at once.
  RunningTool Start(const std::vector<std::string>& args, const std::string& input = "") const;
  // Started with standard input from the pipe, which the test writes to, or from a file or
  // device by its name.
  RunningTool Start(const std::vector<std::string>& args, ChildPipe& pipe) const;
  RunningTool StartReading(const std::vector<std::string>& args, const std::string& inputPath) const;
  static ToolResult Finish(RunningTool& running);
  // The krvtool the tests run: this build's, or the one KRVTOOL names.
  static std::string ToolPath();

  // Writes an image into the folder and returns its name there.
  std::string Image(const std::string& name, const ImageBuilder& builder) const {
    builder.WriteTo(dir.File(name));
    return name;
  }
  std::string PcFile(const std::string& name, const std::string& text) const {
    dir.Write(name, text);
    return name;
  }
  std::vector<std::uint8_t> Bytes(const std::string& name) const { return ReadBytes(dir.File(name)); }
  bool Exists(const std::string& name) const;
  // Loads an image of the folder with its directory, as an open does.
  std::unique_ptr<CCAR> Load(const std::string& name) const;
  std::vector<std::string> Names(const std::string& image) const;
  // The commands that krvtool --help lists, in its order.
  std::vector<std::string> HelpCommands() const;

  TempDir dir;
};

// A name in `folder` as krvtool shows a path it made by joining them: the folder as it was given,
// the system's separator ("/", "\\"), the name.
std::string InFolder(const std::string& folder, const std::string& name);
// The PC name extract gives an entry without an extension ("MAIN       "): the name and the dot,
// but on Windows, where no name ends in a dot, the name alone.
#ifdef _WIN32
inline constexpr const char* kMainPcName = "MAIN";
#else
inline constexpr const char* kMainPcName = "MAIN.";
#endif
// A file of the test's folder by its full name, as krvtool shows an image's full name: from the
// root, with the system's separators.
std::string FullName(const TempDir& dir, const std::string& name);
// `text` as a JSON string holds it: backslashes and quotes escaped.
std::string InJson(const std::string& text);

// A small image for most tests: four user files in bank 15 (CONFIG  SYS among them, 3554 bytes
// in all, leaving 4622 free) and one file in kernel bank 0.
ImageBuilder StandardImage();
