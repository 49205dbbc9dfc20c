#pragma once
// Starting a built program from the tests as a child process: in a folder of the test's choosing,
// with extra environment variables, its standard streams read from and written to files.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

struct ChildStreams {
  std::string input = "/dev/null";    // read as standard input
  int inputFd = -1;                   // when given, standard input in place of `input`
  std::string output = "/dev/null";   // standard output, created or emptied
  bool appendOutput = false;          // standard output opened to append to, as ">>" opens it
  std::string error = "/dev/null";    // standard error, created or emptied
};

// Starts `program` with `args` in `folder`; `environment` is added to this process's. Returns the
// child's id (not waited for); the child exits with 127 when it cannot set up or start.
pid_t StartChild(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                 const ChildStreams& streams, const std::map<std::string, std::string>& environment = {});
