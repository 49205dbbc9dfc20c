// Starting a built program from the tests as a child process.
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

pid_t StartChild(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                 const ChildStreams& streams, const std::map<std::string, std::string>& environment) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    const int in = streams.inputFd >= 0 ? streams.inputFd : open(streams.input.c_str(), O_RDONLY);
    const int out = open(streams.output.c_str(), O_WRONLY | O_CREAT | (streams.appendOutput ? O_APPEND : O_TRUNC), 0600);
    const int err = open(streams.error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(program.c_str(), pointers.data());
    _exit(127);
  }
  return child;
}
