// Telling streams from files, and standard input taken once.
#include "cli/Streams.h"

#include <sys/stat.h>
#include <unistd.h>

bool IsStandardInput(const std::string& path) {
  return path == "-" || path == "/dev/stdin" || path == "/dev/fd/0" || path == "/proc/self/fd/0";
}

bool IsStream(const std::string& path) {
  if (path == "-") return true;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

bool NamesADescriptor(const std::string& path) {
  return IsStandardInput(path) || path.rfind("/dev/fd/", 0) == 0 || path.rfind("/proc/self/fd/", 0) == 0;
}

bool StandardOutputIs(const std::string& path) {
  struct stat output {};
  if (::fstat(STDOUT_FILENO, &output) != 0 || !S_ISREG(output.st_mode)) return false;
  struct stat input {};
  const int found = IsStandardInput(path) ? ::fstat(STDIN_FILENO, &input) : ::stat(path.c_str(), &input);
  return found == 0 && input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}

void StandardInputUse::ClaimIf(const std::string& path, const std::string& what) {
  if (IsStandardInput(path)) Claim(what);
}

void StandardInputUse::Claim(const std::string& what) {
  if (!m_users.empty()) {
    throw UsageError("standard input can give one thing only, not both " + m_users.front() + " and " + what);
  }
  m_users.push_back(what);
}
