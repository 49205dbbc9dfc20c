#pragma once
// Running the built programs from the fault-injection and kill tests: in a folder of their own,
// with extra environment variables, their standard output and error captured in files.
#include <map>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

struct ProgramRun {
  int status = -1;   // the exit status; -1 when the program did not end normally
  std::string err;
};

using Environment = std::map<std::string, std::string>;

// Starts `program` with `args` in `folder`; `environment` is added to this process's.
ChildProcess StartProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                   const Environment& environment, const std::string& errPath);
// Runs it to its end.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                      const Environment& environment = {});

// Runs krvtool, or with `editor` the editor (offscreen, unattended, ending after its start-up,
// with a settings folder inside `folder`), with `args` in `folder`.
ProgramRun RunToolOrEditor(bool editor, const std::vector<std::string>& args, const std::string& folder,
                           const Environment& environment);

// The temporaries of the atomic write left in `folder`.
std::vector<std::string> TemporariesIn(const std::string& folder);
