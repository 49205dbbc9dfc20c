// A PC file that a reading command writes its output to.
#include "cli/OutputFile.h"

#include "cli/Session.h"
#include "platform/Files.h"

bool WriteOutputFile(CliHost& host, const std::string& path, std::span<const std::uint8_t> bytes) {
  try {
    // The path was resolved when the command began: a link found there now is not followed.
    WriteOptions options;
    options.followLink = false;
    options.shownAs = path;
    files::WriteAtomically(ResolvedOutput(path), bytes, options);
  } catch (const NotDurableError& error) {
    host.Fail(path + ": " + error.what());
    return false;
  } catch (const FileError& error) {
    host.Fail(path + ": cannot create: " + error.what());
    return false;
  }
  return true;
}
