// The process's start, standard streams and their names on Linux.
#include "platform/Process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
// After a standard header, which tells whether the C library is glibc.
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/Paths.h"

#ifdef __GLIBC__
namespace {
// glibc maps every buffer above 128 KB on its own and unmaps it when it is freed, so each
// image-sized buffer of a command (the image read, the bytes assembled for the save, a listing's
// text: 2 MB at most) would fault in fresh pages. Kept on the heap instead, a buffer freed is
// reused by the next one.
constexpr int kLargestMappedBuffer = 16 << 20;
constexpr int kHeapKeptOnFree = 64 << 20;
}  // namespace
#endif

namespace process {

void StartTool() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, kLargestMappedBuffer);
  mallopt(M_TRIM_THRESHOLD, kHeapKeptOnFree);
#endif
}

void StartEditor() {}

std::vector<std::string> Arguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

bool StandardInputIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) != 0; }

bool NamesStandardInput(const std::string& path) {
  return path == "-" || path == "/dev/stdin" || path == "/dev/fd/0" || path == "/proc/self/fd/0";
}

bool NamesADescriptor(const std::string& path) {
  return NamesStandardInput(path) || path.rfind("/dev/fd/", 0) == 0 || path.rfind("/proc/self/fd/", 0) == 0;
}

bool StandardOutputIsFileOf(const std::string& path) {
  struct stat output {};
  if (::fstat(STDOUT_FILENO, &output) != 0 || !S_ISREG(output.st_mode)) return false;
  struct stat input {};
  const int found = NamesStandardInput(path) ? ::fstat(STDIN_FILENO, &input) : ::stat(path.c_str(), &input);
  return found == 0 && input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}

bool IsPipe(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

const char* EndOfInputKey() { return "Ctrl+D"; }

const char* PipeExample() { return "<(gen-list)"; }

const char* PipeNamesExample() { return "a process substitution such as <(gen-list), /dev/stdin"; }

}  // namespace process

namespace files {

bool MayWrite(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

std::string MakeScratchFolder(const std::string& prefix) {
  std::error_code error;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (error) return {};
  std::string pattern = (temporary / (prefix + "XXXXXX")).string();
  return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

}  // namespace files
