#pragma once
// The command line of a batch build: image path, /I list file, /K (consumed), /O output image,
// /X, with "/" or "-"; and the start-up command it leads to.
#include <optional>
#include <string>
#include <vector>

class CKRVCmdLine {
 public:
  enum class Command { FileNew, FileOpen, Other };

  // The framework's per-parameter hook; `param` without its "/" or "-" when `isSwitch`.
  void ParseParam(const std::string& param, bool isSwitch, bool isLast);
  // Feeds every argument (argv[1..]) through ParseParam as the framework does; a "/" followed by
  // another "/" is a path, not a switch.
  void ParseArguments(const std::vector<std::string>& args);

  Command m_nShellCommand = Command::FileNew;
  std::string m_strFileName;     // the image to open
  std::string m_strOutputFile;   // /O
  std::string m_strListFile;     // /I
  std::vector<std::string> m_otherSwitches;   // switches handed to the standard handling

 private:
  void ParseStandard(const std::string& param, bool isSwitch, bool isLast);
  char m_pendingSwitch = 0;
  bool m_valueExpected = false;
};

// Start-up without an image name: the most recent image is opened when it can be read, and a
// new image is started when it cannot (the entry stays in the recent-file list). An empty or
// missing entry leaves the parsed command as it is.
void ApplyMostRecentFile(CKRVCmdLine& cmdLine, const std::optional<std::string>& mostRecent);

// The text to print, instead of starting, for the one argument --help or --version (two dashes,
// which no switch uses); nothing for any other command line, so that every switch stays as it was.
std::optional<std::string> CommandLineInformation(const std::vector<std::string>& args);
