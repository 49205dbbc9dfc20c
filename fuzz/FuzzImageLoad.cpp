// Loads arbitrary bytes as a cartridge image with its directory. An image that
// loads is saved and loaded again, and its directory must come back: the name, size, bank, date,
// time and data of every file that was placed. Any difference aborts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "image/Car.h"
#include "image/ReadBack.h"

namespace {

class SilentSink : public MessageSink {
 public:
  Answer Ask(const Message&) override { return Answer::Ok; }
};

[[noreturn]] void Fail(const char* what, int index) {
  std::fprintf(stderr, "round trip lost %s (file %d)\n", what, index);
  std::abort();
}

// Loads, or tells why not: false also for a read past the end of the bytes.
bool TryLoad(CCAR& car, std::span<const std::uint8_t> bytes) {
  MemorySource source(bytes);
  try {
    return car.Load(source, true);
  } catch (const FileError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SilentSink sink;
  const std::span<const std::uint8_t> input(data, size);

  // One load with the directory: a load without it runs the same layout and kernel steps and
  // stops there, so a second load would only repeat them.
  CCAR car;
  car.SetMessageSink(&sink);
  if (!TryLoad(car, input)) return 0;
  // Touch what the document asks of every loaded image.
  (void)car.TotalFree();
  (void)car.UserAreaFree();
  car.Sort(0);

  MemorySink saved;
  try {
    if (!car.Save(saved)) return 0;   // a bank holds more than fits: refused, and that is all
  } catch (const ReadBackError&) {
    // Bytes that would load as another image (data that starts with the magic where a type 2
    // image has bank 15, say) are refused before they are written: the check, not a fault.
    return 0;
  }
  const std::vector<std::uint8_t>& bytes = saved.Bytes();
  if (bytes.size() != car.GetImageSize()) Fail("the image size", -1);

  CCAR again;
  again.SetMessageSink(&sink);
  if (!TryLoad(again, bytes)) Fail("the image", -1);
  if (again.GetType() != car.GetType() || again.GetLastBank() != car.GetLastBank()) Fail("the layout", -1);

  int reread = 0;
  for (int i = 0; i < car.GetFileCount(); ++i) {
    const CCARFile& before = *car.GetFile(i);
    if (!car.HasBank(before.bank)) continue;   // files without a bank are not written
    const CCARFile* after = again.GetFile(reread++);
    if (!after) Fail("an entry", i);
    if (after->name != before.name.substr(0, kDirectoryNameWidth)) Fail("the name", i);
    if (after->size != (before.size & 0xFFFF)) Fail("the size", i);
    if (after->bank != before.bank) Fail("the bank", i);
    if (after->date != before.date || after->time != before.time) Fail("the date", i);
    if (after->status != before.status) Fail("the status", i);
    // A loaded file holds only its bytes inside the image and its bank; the save writes 0xFF for
    // the rest, as the bank's empty bytes are.
    std::vector<std::uint8_t> expected = before.data;
    expected.resize(before.size & 0xFFFF, 0xFF);
    if (after->data != expected) Fail("the data", i);
  }
  if (reread != again.GetFileCount()) Fail("the file count", reread);
  return 0;
}
