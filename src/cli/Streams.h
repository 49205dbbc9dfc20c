#pragma once
// Inputs that are streams: "-" for standard input, /dev/stdin, a pipe or a process substitution.
// A stream can be read once only, so at most one thing a command reads may come from standard
// input; a file really named "-" is reached as "./-".
#include <string>
#include <vector>

#include "cli/Options.h"

// Whether `path` is standard input: "-", or a name of the process's descriptor 0.
bool IsStandardInput(const std::string& path);
// Whether `path` is read as a stream: standard input, or a path that names a pipe.
bool IsStream(const std::string& path);
// Whether `path` names an open descriptor rather than a file (/dev/fd/63 of a process
// substitution, /dev/stdin): its name says nothing of what it holds.
bool NamesADescriptor(const std::string& path);
// Whether -o names standard output.
inline bool IsStandardOutput(const std::string& path) { return path == "-"; }
// Whether standard output is a regular file and the very file `path` names (for standard input's
// names, the file on descriptor 0): what the command writes would land in what it reads, as
// `cat a >> a` would. Descriptors are compared by device and inode, as cat(1) compares them.
bool StandardOutputIs(const std::string& path);

// What a command takes from standard input. Each use is named ("the image", "the list"); a
// second one is a usage error (exit 2), since the first would have read it all.
class StandardInputUse {
 public:
  // Claims standard input for `what` when `path` is standard input.
  void ClaimIf(const std::string& path, const std::string& what);
  // Claims it unconditionally (edit's text without --from, --replace ask's answers).
  void Claim(const std::string& what);

 private:
  std::vector<std::string> m_users;
};
