// Starting the built programs with an environment of the test's choosing.
#include "Programs.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "support/ChildProcess.h"

// Runs a built program as a child process and hands back its status and error text.
// RunToolOrEditor picks the program and its environment, RunProgram waits for the end and gathers
// the result, and both start the child through StartProgram. TemporariesIn is separate: it
// searches the disk after a run.
ChildProcess StartProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                          const Environment& environment, const std::string& errPath) {
  return ChildProcess::Start(program, args, folder, {.error = errPath}, environment);
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                      const Environment& environment) {
  // Beside the folder, not in it: "/tmp/a" gives "/tmp/a.stderr", so the file is not among what
  // the program finds there. Runs at the same time need different folders.
  const std::string errPath = folder + ".stderr";
  ProgramRun run;
  ChildProcess child = StartProgram(program, args, folder, environment, errPath);
  // Far longer than any run here takes: a program that hangs fails its test instead of holding
  // up the whole run.
  run.status = child.Wait(std::chrono::minutes(2));
  {
    // Closed before the file goes: Windows removes no file that is open.
    std::ifstream in(files::PathOf(errPath), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.err = text.str();
  }
  std::filesystem::remove(files::PathOf(errPath));
  if (child.TimedOut()) run.err += "(still running after 2 minutes: ended by the test)\n";
  if (!child.Started()) run.err += "(not started: system error " + std::to_string(child.StartError()) + ")\n";
  return run;
}

ProgramRun RunToolOrEditor(bool editor, const std::vector<std::string>& args, const std::string& folder,
                           const Environment& environment) {
  if (!editor) return RunProgram(KRV_TOOL_PATH, args, folder, environment);
#ifdef KRV_EDITOR_PATH
  // A copy, since the caller's map is const; the settings below replace entries of the same name,
  // and others, such as KRV_FAULT_AT, pass through.
  Environment editorEnvironment = environment;
  editorEnvironment["QT_QPA_PLATFORM"] = "offscreen";
  editorEnvironment["KRV_UNATTENDED"] = "1";
  editorEnvironment["KRV_EXIT_AFTER_STARTUP"] = "1";
  editorEnvironment["XDG_CONFIG_HOME"] = folder + "/config";
  return RunProgram(KRV_EDITOR_PATH, args, folder, editorEnvironment);
#else
  // Nothing ran: status stays -1 and err is empty.
  return {};
#endif
}

std::vector<std::string> TemporariesIn(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception; a failure while advancing still throws.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(files::PathOf(folder), error)) {
    const std::string name = files::TextOf(entry.path().filename());
    if (files::IsTemporaryName(name)) found.push_back(files::TextOf(entry.path()));
  }
  return found;
}
