// Loads arbitrary bytes as a cartridge image with its directory. An image that loads is
// assembled and loaded again, and its directory must come back (support/RoundTrip.h).
#include <cstdint>
#include <span>

#include "image/Car.h"
#include "support/RoundTrip.h"

namespace {
class SilentSink : public MessageSink {
 public:
  Answer Ask(const Message&) override { return Answer::Ok; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SilentSink sink;
  // One load with the directory: a load without it runs the same layout and kernel steps and
  // stops there, so a second load would only repeat them.
  CCAR car;
  car.SetMessageSink(&sink);
  const MemorySource source(std::span<const std::uint8_t>(data, size));
  if (car.TryLoad(source, true) != LoadResult::Loaded) return 0;
  // Touch what the document asks of every loaded image.
  (void)car.TotalFree();
  (void)car.UserAreaFree();
  car.Sort(CCAR::kSortByName);
  CheckRoundTrip(car);
  return 0;
}
