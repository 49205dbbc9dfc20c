#pragma once
// krvtool as a function: what the program does with its arguments, on the process's standard
// streams, returning the exit status (0 success, 1 failed or refused, 2 usage error).
#include <string>
#include <vector>

// `args` are the arguments after the program name.
int RunTool(const std::vector<std::string>& args);
