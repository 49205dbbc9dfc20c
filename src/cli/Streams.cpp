// Telling streams from files, and standard input taken once.
#include "cli/Streams.h"

#include "platform/Process.h"

bool IsStandardInput(const std::string& path) { return process::NamesStandardInput(path); }

// Of the names of standard input only "-" counts by itself; the others are streams only if IsPipe
// says so.
bool IsStream(const std::string& path) { return path == "-" || process::IsPipe(path); }

bool NamesADescriptor(const std::string& path) { return process::NamesADescriptor(path); }

bool StandardOutputIs(const std::string& path) { return process::StandardOutputIsFileOf(path); }

void StandardInputUse::ClaimIf(const std::string& path, const std::string& what) {
  if (IsStandardInput(path)) Claim(what);
}

void StandardInputUse::Claim(const std::string& what) {
  // Throwing before the push keeps at most one entry, so front() is the earlier use the message
  // names.
  if (!m_users.empty()) {
    throw UsageError("standard input can give one thing only, not both " + m_users.front() + " and " + what);
  }
  m_users.push_back(what);
}
