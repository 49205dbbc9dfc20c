// Loads arbitrary bytes as a cartridge image with its directory. An image that loads is
// assembled and loaded again, and its directory must come back (support/RoundTrip.h). The
// listing's load, which reads only banks 0, 2 and 3, must end as the whole load does and give
// the same layout, kernel space, header and entries.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <tuple>

#include "image/CAR.h"
#include "support/RoundTrip.h"

namespace {
class SilentSink : public MessageSink {
 public:
  Answer Ask(const Message&) override { return Answer::Ok; }
};

[[noreturn]] void Fail(const char* what, int index) {
  std::fprintf(stderr, "the listing's load differs in %s (file %d)\n", what, index);
  std::abort();
}

auto EntryFields(const CCARFile& file) {
  return std::tie(file.status, file.name, file.offset, file.size, file.bank, file.date, file.time);
}

void CheckListingLoad(const MemorySource& source, const CCAR& whole, LoadResult result) {
  SilentSink sink;
  CCAR listed;
  listed.SetMessageSink(&sink);
  if (listed.Load(source, true, FileBytes::LeftOut).result != result) Fail("the result", -1);
  if (result != LoadResult::Loaded && result != LoadResult::NoFiles && result != LoadResult::NoDirectory) return;
  if (listed.GetType() != whole.GetType() || listed.GetLastBank() != whole.GetLastBank()) Fail("the layout", -1);
  if (listed.kernelFree0 != whole.kernelFree0 || listed.kernelFree3 != whole.kernelFree3) Fail("the kernel space", -1);
  if (result == LoadResult::NoDirectory) return;
  if (EntryFields(listed.Header()) != EntryFields(whole.Header())) Fail("the header", -1);
  if (listed.GetFileCount() != whole.GetFileCount()) Fail("the number of files", -1);
  for (int i = 0; i < whole.GetFileCount(); ++i) {
    if (EntryFields(*listed.GetFile(i)) != EntryFields(*whole.GetFile(i))) Fail("an entry", i);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SilentSink sink;
  // One load with the directory: a load without it runs the same layout and kernel steps and
  // stops there, so a second load would only repeat them.
  CCAR car;
  car.SetMessageSink(&sink);
  const MemorySource source(std::span<const std::uint8_t>(data, size));
  const LoadResult result = car.Load(source, true).result;
  CheckListingLoad(source, car, result);
  if (result != LoadResult::Loaded) return 0;
  // Touch what the document asks of every loaded image.
  (void)car.TotalFree();
  (void)car.UserAreaFree();
  car.Sort(SortKey::Name);
  CheckRoundTrip(car);
  return 0;
}
