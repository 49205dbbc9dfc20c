// krvtool: KRV Imager's operations from the command line, without a display.
#include <malloc.h>

#include <string>
#include <vector>

#include "cli/Tool.h"

namespace {
// Image-sized buffers (2 MB at most) are taken from and given back to the heap rather than
// mapped and unmapped one by one, so that a command that checks an image and then opens it
// reuses the memory of the first reading instead of faulting in fresh pages for the second.
constexpr int kLargestMappedBuffer = 16 << 20;
constexpr int kHeapKeptOnFree = 64 << 20;
}  // namespace

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, kLargestMappedBuffer);
  mallopt(M_TRIM_THRESHOLD, kHeapKeptOnFree);
  return RunTool(std::vector<std::string>(argv + 1, argv + argc));
}
