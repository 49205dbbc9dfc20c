#pragma once
// A batch build in a temporary folder that is the current directory for the time of the test,
// as list files and command lines name their paths relative to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchBuild.h"
#include "document/KRVImageDoc.h"
#include "support/ImageBuilder.h"
#include "support/RecordingHost.h"

// A command line cut at its blanks, as a shell passes it.
inline std::vector<std::string> SplitArgs(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> args;
  for (std::string arg; in >> arg;) args.push_back(arg);
  return args;
}

class BatchTest : public ::testing::Test {
 protected:
  BatchTest() { std::filesystem::current_path(dir.Path()); }
  ~BatchTest() override { std::filesystem::current_path(m_previousDir); }

  // A PC file of `size` bytes at a path relative to the folder; its folders are created.
  std::string WritePc(const std::string& relativePath, std::size_t size = 10, std::uint8_t fill = 0x41) const {
    const std::filesystem::path parent = std::filesystem::path(relativePath).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(dir.File(parent.string()));
    dir.Write(relativePath, std::vector<std::uint8_t>(size, fill));
    return relativePath;
  }
  std::string WriteText(const std::string& relativePath, const std::string& text) const {
    const std::filesystem::path parent = std::filesystem::path(relativePath).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(dir.File(parent.string()));
    dir.Write(relativePath, text);
    return relativePath;
  }

  // Parses the arguments and runs the start-up command on the test's document.
  BatchOutcome Run(const std::vector<std::string>& args) {
    CKRVCmdLine cmdLine;
    cmdLine.ParseArguments(args);
    return ExecuteCommandLine(doc, cmdLine);
  }

  std::vector<std::string> Names() const { return ::Names(doc.m_car); }
  bool Exists(const std::string& relativePath) const { return std::filesystem::exists(dir.File(relativePath)); }

 private:
  std::filesystem::path m_previousDir = std::filesystem::current_path();

 protected:
  TempDir dir;
  RecordingHost host;
  CKRVImageDoc doc{host};
};
