// A PC file that a reading command writes its output to.
#include "cli/OutputFile.h"

#include "platform/Files.h"

bool WriteOutputFile(CliHost& host, const std::string& path, std::span<const std::uint8_t> bytes) {
  try {
    files::WriteAtomically(path, bytes);
  } catch (const NotDurableError& error) {
    host.Fail(path + ": " + error.what());
    return false;
  } catch (const FileError& error) {
    host.Fail(path + ": cannot create: " + error.what());
    return false;
  }
  return true;
}
