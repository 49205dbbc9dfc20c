#include "RoundTrip.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/ReadBack.h"

namespace {
[[noreturn]] void Fail(const char* what, int index) {
  std::fprintf(stderr, "round trip lost %s (file %d)\n", what, index);
  std::abort();
}
}  // namespace

bool CheckRoundTrip(CCAR& car) {
  MemorySink saved;
  try {
    if (!car.Save(saved)) return false;   // a bank holds more than fits: refused, and that is all
  } catch (const ReadBackError&) {
    // Bytes that would load as another image (data that starts with the magic where a type 2
    // image has bank 15, say) are refused before they are written: the check, not a fault.
    return false;
  }
  const std::vector<std::uint8_t>& bytes = saved.Bytes();
  if (bytes.size() != car.GetImageSize()) Fail("the image size", -1);

  CCAR again;
  const MemorySource source(bytes);
  if (again.Load(source, true).result != LoadResult::Loaded) Fail("the image", -1);
  if (again.GetType() != car.GetType() || again.GetLastBank() != car.GetLastBank()) Fail("the layout", -1);

  int reread = 0;
  for (int i = 0; i < car.GetFileCount(); ++i) {
    const CCARFile& before = *car.GetFile(i);
    if (!car.HasBank(before.bank)) continue;   // files without a bank are not written
    const CCARFile* after = again.GetFile(reread++);
    if (!after) Fail("an entry", i);
    // A longer name is cut, a shorter one padded with blanks, as every entry stores it.
    std::string name = before.name.substr(0, kDirectoryNameWidth);
    name.resize(kDirectoryNameWidth, ' ');
    if (after->name != name) Fail("the name", i);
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
  return true;
}
