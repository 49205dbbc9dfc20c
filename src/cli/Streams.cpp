// Telling streams from files, and standard input taken once.
#include "cli/Streams.h"

#include <sys/stat.h>

bool IsStandardInput(const std::string& path) {
  return path == "-" || path == "/dev/stdin" || path == "/dev/fd/0" || path == "/proc/self/fd/0";
}

bool IsStream(const std::string& path) {
  // The name alone decides here. Other paths go through stat, which follows links, and one it
  // cannot examine counts as no stream.
  if (path == "-") return true;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

bool NamesADescriptor(const std::string& path) {
  // rfind with position 0 can match only at the start, making this a prefix test.
  return IsStandardInput(path) || path.rfind("/dev/fd/", 0) == 0 || path.rfind("/proc/self/fd/", 0) == 0;
}

void StandardInputUse::ClaimIf(const std::string& path, const std::string& what) {
  if (IsStandardInput(path)) Claim(what);
}

void StandardInputUse::Claim(const std::string& what) {
  // The list never grows past one entry, the claim that the message names first.
  if (!m_users.empty()) {
    throw UsageError("standard input can give one thing only, not both " + m_users.front() + " and " + what);
  }
  m_users.push_back(what);
}
