// krvtool: KRV Imager's operations from the command line, without a display.
#include <string>
#include <vector>
// After a standard header, which tells whether the C library is glibc.
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "cli/Tool.h"
#include "platform/Signals.h"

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

int main(int argc, char** argv) {
  files::RemoveTemporariesOnSignals();   // an interrupted save leaves no temporary behind
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, kLargestMappedBuffer);
  mallopt(M_TRIM_THRESHOLD, kHeapKeptOnFree);
#endif
  return RunTool(std::vector<std::string>(argv + 1, argv + argc));
}
