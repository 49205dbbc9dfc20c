#pragma once
// End-to-end tests of the built krvtool: each test runs the program in a temporary folder that
// holds images from the test builder, with its standard input, output and error in files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "image/CAR.h"
#include "support/ImageBuilder.h"

struct ToolResult {
  int status = -1;
  std::string out;
  std::string err;
};

// A krvtool started and not yet waited for; its standard streams are files of its own folder.
struct RunningTool {
  std::unique_ptr<TempDir> io = std::make_unique<TempDir>();
  int pid = -1;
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
  // `inputFd`, when given, is the child's standard input in place of `input`.
  RunningTool Start(const std::vector<std::string>& args, const std::string& input = "", int inputFd = -1) const;
  static ToolResult Finish(RunningTool& running);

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

// A small image for most tests: four user files in bank 15 (CONFIG  SYS among them, 3554 bytes
// in all, leaving 4622 free) and one file in kernel bank 0.
ImageBuilder StandardImage();
