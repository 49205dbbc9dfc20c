// A sequence of document operations decoded from the input, two bytes each (the operation and
// its argument): insert, remove, rename, move to top, change bank, allocate, sort, edit text,
// kernel update, and save and reload. After every save the bytes must reload to the directory
// that was saved, and a check of them must find no error.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/FileCommands.h"
#include "document/ImageCheck.h"
#include "document/KRVImageDoc.h"
#include "image/ReadBack.h"
#include "support/FuzzHost.h"
#include "support/ImageBuilder.h"
#include "support/MemoryFiles.h"
#include "support/Pieces.h"

namespace {
constexpr int kPcFiles = 8;
constexpr int kKernels = 3;
// A session of this many operations explores as much as a longer one, and keeps runs short.
constexpr std::size_t kMostOperations = 64;

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "document operations: %s %s\n", what, detail.c_str());
  std::abort();
}

// PC files of several sizes, and kernels of three layouts, for the in-memory disk.
void PutFiles(MemoryFiles& disk) {
  static const std::vector<std::uint8_t> kernels[kKernels] = {
      ImageBuilder(1).Marker0(4000).NoDirectory().Build(), ImageBuilder(2).NoDirectory().Build(),
      ImageBuilder(2, 31).Marker3(3000).NoDirectory().Build()};
  const std::size_t sizes[kPcFiles] = {0, 1, 100, 2000, 4000, 8000, 8176, 9000};
  for (int i = 0; i < kPcFiles; ++i) {
    disk.Put("pc" + std::to_string(i) + ".bin", std::vector<std::uint8_t>(sizes[i], static_cast<std::uint8_t>('a' + i)));
  }
  for (int i = 0; i < kKernels; ++i) disk.Put("kernel" + std::to_string(i) + ".rom", kernels[i]);
}

const std::vector<std::uint8_t>& StartImage() {
  static const std::vector<std::uint8_t> bytes =
      ImageBuilder(1).File("MENU    COM", 300, 15).File("CONFIG  SYS", 40, 15).File("TEXT    TXT", 100, 16).Build();
  return bytes;
}

CCARFile* Pick(CKRVImageDoc& doc, std::uint8_t argument) {
  if (doc.m_car.GetFileCount() == 0) return nullptr;
  return doc.m_car.GetFile(argument % doc.m_car.GetFileCount());
}

// Saves as the document does (name order), reloads, and compares.
void SaveAndReload(CKRVImageDoc& doc) {
  doc.m_car.Sort(CCAR::kSortByName);
  MemorySink sink;
  try {
    if (!doc.m_car.Save(sink)) return;   // a bank holds more than fits: refused
  } catch (const ReadBackError&) {
    return;   // refused before the write, which is the check doing its work
  }
  const std::vector<std::uint8_t>& bytes = sink.Bytes();
  CCAR again;
  if (!again.Load(MemorySource(bytes), true)) Fail("the saved image does not load");
  int reread = 0;
  for (const auto& file : doc.m_car.files) {
    if (!doc.m_car.HasBank(file->bank)) continue;
    const CCARFile* after = again.GetFile(reread++);
    if (after == nullptr) Fail("an entry is missing", file->name);
    if (after->name != file->name.substr(0, 11) || after->bank != file->bank || after->size != file->size)
      Fail("an entry changed", file->name);
  }
  if (reread != again.GetFileCount()) Fail("the file count changed");
  const ImageCheckReport report = CheckImageFile(bytes);
  if (!report.readable) Fail("check cannot read the saved image");
  for (const ImageProblem& problem : report.problems) {
    if (problem.severity == Severity::Error) Fail("check finds an error:", problem.text);
  }
  if (!doc.m_car.Load(MemorySource(bytes), true)) Fail("the reload failed");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryFiles disk;
  PutFiles(disk);
  // The questions are answered by the operations' bytes, over and over.
  ByteCycle answers(std::span<const std::uint8_t>(data, size));
  FuzzHost host([&answers] { return answers.Next(); });
  CKRVImageDoc doc(host);
  if (!doc.m_car.Load(MemorySource(StartImage()), true)) Fail("the start image does not load");

  for (std::size_t i = 0; i + 1 < size && i < 2 * kMostOperations; i += 2) {
    const std::uint8_t argument = data[i + 1];
    switch (data[i] % 10) {
      case 0:
        doc.InsertFileWithOutcome("pc" + std::to_string(argument % kPcFiles) + ".bin", argument & 0x80);
        break;
      case 1:
        if (CCARFile* file = Pick(doc, argument); file && CanRemoveFile(doc.m_car, *file)) doc.m_car.RemoveFile(file);
        break;
      case 2:
        if (CCARFile* file = Pick(doc, argument)) {
          const std::string name = MakeRomName("R" + std::to_string(argument) + ".X" + std::to_string(argument % 7));
          if (!doc.m_car.FindFile(name)) file->name = name;   // the properties refuse a name in use
        }
        break;
      case 3:
        doc.m_car.MoveToTop(argument % (doc.m_car.GetFileCount() + 1));
        break;
      case 4:
        if (CCARFile* file = Pick(doc, argument); file && CanRemoveFile(doc.m_car, *file)) {
          // The bank dialog offers the user banks, and "None".
          const int banks = doc.m_car.GetLastBank() - kFirstUserBank + 1;
          const int choice = (argument >> 3) % (banks + 1);
          file->bank = choice == banks ? kNoBank : static_cast<std::uint8_t>(kFirstUserBank + choice);
        }
        break;
      case 5:
        if (doc.CanAllocateBanks()) {
          doc.m_car.AllocateBanks(static_cast<std::uint8_t>(kFirstUserBank + argument % 4));
        }
        break;
      case 6:
        doc.m_car.Sort(argument % 3);
        break;
      case 7:
        if (CCARFile* file = Pick(doc, argument)) {
          StoreEditedText(doc, *file, std::string(argument * 40u, static_cast<char>('t' + argument % 3)));
        }
        break;
      case 8:
        doc.UpdateKernel("kernel" + std::to_string(argument % kKernels) + ".rom",
                         argument & 0x80 ? static_cast<std::uint8_t>(15 + argument % 20) : 0);
        break;
      case 9:
        SaveAndReload(doc);
        break;
    }
  }
  SaveAndReload(doc);
  if (disk.OpenCount() != 0) Fail("a descriptor was left open");
  return 0;
}
