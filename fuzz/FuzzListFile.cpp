// Reads list files with includes from an in-memory file system into an image. The input's
// pieces (cut at zero bytes) are the files "0", "1", ...: "0" is the list the build reads, and
// any piece can be a list to include or a PC file to insert. "d" is a folder. Afterwards every
// descriptor is closed again, the outcome agrees with what was read, too deep nesting was
// reported once, and the image round trips.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "batch/BatchBuild.h"
#include "document/KRVImageDoc.h"
#include "support/FuzzHost.h"
#include "support/ImageBuilder.h"
#include "support/MemoryFiles.h"
#include "support/Pieces.h"
#include "support/RoundTrip.h"

namespace {
constexpr std::size_t kMostFiles = 16;
// Lists that include each other several times each are read that often, as asked; past this many
// opens the disk fails, so that such an input ends soon.
constexpr long kOpenBudget = 2000;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "list file run: %s\n", what);
  std::abort();
}

// An image with a file to replace in a user bank and one in a kernel bank, as a build starts from.
const std::vector<std::uint8_t>& BaseImage() {
  static const std::vector<std::uint8_t> bytes =
      ImageBuilder(2).File("0       ", 20, 15).File("MENU    COM", 300, 16).File("K       SYS", 10, 0).Build();
  return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  std::vector<std::string> pieces = SplitAtZero(input);
  if (pieces.size() > kMostFiles) pieces.resize(kMostFiles);

  MemoryFiles disk;
  disk.Put("base.rom", BaseImage());
  disk.Put("d/inside", {});
  disk.SetOpenBudget(kOpenBudget);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    disk.Put(std::to_string(i), std::vector<std::uint8_t>(pieces[i].begin(), pieces[i].end()));
  }

  ByteCycle answers(input);
  FuzzHost host([&answers] { return answers.Next(); });
  CKRVImageDoc doc(host);
  if (!doc.OnOpenDocument("base.rom")) Fail("the base image did not open");

  const ListRun run = ProcessListFile(doc, "0");
  if (!run.listRead) Fail("the list that is there was not read");
  if (disk.OpenCount() != 0) Fail("a descriptor was left open");
  if (host.Shown(MsgId::ListNestingTooDeep) > 1) Fail("the nesting was reported too deep more than once");
  if (run.tooDeep != (host.Shown(MsgId::ListNestingTooDeep) == 1)) Fail("too deep nesting was not reported");
  for (const std::string& include : run.unreadableIncludes) {
    if (include.empty()) Fail("an empty include was counted as unreadable");
  }
  if (run.Succeeded() != (run.unreadableIncludes.empty() && !run.tooDeep && run.failedEntries == 0)) {
    Fail("the outcome disagrees with what was read");
  }
  CheckRoundTrip(doc.m_car);
  return 0;
}
