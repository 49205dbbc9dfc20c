// A sequence of document operations decoded from the input: insert a PC file, remove, rename,
// move to top, change bank, allocate, sort, edit text, kernel update, save and reload. Every
// save must give an image that reloads to the same directory and in which the check finds no
// error. Questions are answered from the input's bytes; the PC files and kernels live in an
// in-memory file system.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/BankSelectModel.h"
#include "document/FileCommands.h"
#include "document/FileProperties.h"
#include "document/ImageCheck.h"
#include "document/KRVImageDoc.h"
#include "image/ReadBack.h"
#include "support/ByteReader.h"
#include "support/FuzzHost.h"
#include "support/ImageBuilder.h"
#include "support/MemoryFiles.h"
#include "support/Pieces.h"

namespace {
constexpr std::size_t kMostOperations = 64;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "document operations: %s\n", what.c_str());
  std::abort();
}

// The document's own save steps, which its framework calls, opened to the fuzzer.
class FuzzDocument : public CKRVImageDoc {
 public:
  using CKRVImageDoc::CKRVImageDoc;
  using CKRVImageDoc::ConfirmSave;
  using CKRVImageDoc::LoadDocument;
  using CKRVImageDoc::StoreDocument;
};

const std::vector<std::uint8_t>& BaseImage() {
  static const std::vector<std::uint8_t> bytes = ImageBuilder(2)
                                                     .File("MENU    COM", 300, 15)
                                                     .File("CONFIG  SYS", 40, 2)
                                                     .File("README  TXT", 2000, 14)
                                                     .File("LATER   BIN", 500, 16)   // a bank the image lacks
                                                     .File("K       SYS", 100, 0)
                                                     .Build();
  return bytes;
}

// Kernels of each layout, with the markers where a kernel leaves room behind it, or none.
std::vector<std::uint8_t> KernelImage(ByteReader& in) {
  const int type = in.Byte() % 3;
  const std::uint8_t lastBank = type == 0 ? 0 : static_cast<std::uint8_t>(in.Byte() % 2 == 0 ? 0 : 31);
  ImageBuilder kernel(type, lastBank);
  kernel.Marker0(in.Byte() * 32).Marker3(in.Byte() * 32).NoDirectory();
  return kernel.Build();
}

const CCARFile* PickFile(CKRVImageDoc& doc, ByteReader& in) {
  if (doc.m_car.GetFileCount() == 0) return nullptr;
  return doc.m_car.GetFile(in.Byte() % doc.m_car.GetFileCount());
}

// The files a save writes, in the order it writes them: those with a bank of the image.
std::vector<const CCARFile*> PlacedFiles(const CCAR& car) {
  std::vector<const CCARFile*> placed;
  for (const CCARFile& file : car.Files()) {
    if (car.HasBank(file.bank)) placed.push_back(&file);
  }
  return placed;
}

void SaveAndReload(FuzzDocument& doc, Host& host) {
  if (!doc.ConfirmSave()) return;
  MemorySink sink;
  try {
    doc.StoreDocument(sink);
  } catch (const ArchiveError&) {
    return;   // a bank holds more than fits: the save is refused
  } catch (const ReadBackError&) {
    // Data that would make the image read as another layout (a file starting with the magic
    // where a type 2 image begins) is refused before it is written: the check, not a fault.
    return;
  }
  const std::vector<std::uint8_t>& bytes = sink.Bytes();
  const ImageCheckReport report = CheckImageFile(bytes);
  if (!report.readable) Fail("the saved image is not readable");
  for (const ImageProblem& problem : report.problems) {
    if (problem.severity == Severity::Error) Fail("check finds an error in the saved image: " + problem.text);
  }

  FuzzDocument again(host);
  again.LoadDocument(MemorySource(bytes));
  const std::vector<const CCARFile*> placed = PlacedFiles(doc.m_car);
  if (static_cast<int>(placed.size()) != again.m_car.GetFileCount()) Fail("the reloaded image has another file count");
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const CCARFile& before = *placed[i];
    const CCARFile& after = *again.m_car.GetFile(static_cast<int>(i));
    std::string name = before.name.substr(0, kDirectoryNameWidth);
    name.resize(kDirectoryNameWidth, ' ');
    const auto check = [&](bool same, const char* field) {
      if (!same) Fail("file " + std::to_string(i) + " (" + before.name + ") reloads with another " + field);
    };
    check(after.name == name, "name");
    check(after.bank == before.bank, "bank");
    check(after.size == (before.size & 0xFFFF), "size");
    // A file loaded from outside its image holds only the bytes that were there; the save writes
    // 0xFF for the rest, as the bank's empty bytes are.
    std::vector<std::uint8_t> data = before.data;
    data.resize(before.size & 0xFFFF, 0xFF);
    check(after.data == data, "data");
    check(after.status == before.status, "status");
    check(after.date == before.date && after.time == before.time, "date");
  }
}

void Operate(FuzzDocument& doc, MemoryFiles& disk, Host& host, ByteReader& in) {
  switch (in.Byte() % 10) {
    case 0: {   // insert a PC file, made here
      const std::string path = "p" + std::to_string(in.Byte() % 8);
      disk.Put(path, in.Bytes(in.Word() % 9000));
      std::optional<std::string> romName;
      if (in.Byte() % 2) romName = in.Text(in.Byte() % 14);
      doc.InsertFile(path, in.Byte() % 2 == 0, romName);
      break;
    }
    case 1:   // remove, where the Remove command would
      if (const CCARFile* file = PickFile(doc, in); file && CanRemoveFile(doc.m_car, *file)) doc.m_car.RemoveFile(file);
      break;
    case 2:   // rename through the file properties' rules
      if (const CCARFile* file = PickFile(doc, in)) {
        FileProperties properties(doc.m_car, *file);
        properties.SetName(in.Text(in.Byte() % 10));
        if (in.Byte() % 2) properties.SetExtension(in.Text(in.Byte() % 5));
        properties.Accept(host);
      }
      break;
    case 3:
      doc.m_car.MoveToTop(in.Byte() % (doc.m_car.GetFileCount() + 1));
      break;
    case 4:   // change bank to one the bank selection offers for the file
      if (const CCARFile* file = PickFile(doc, in)) {
        const CBankSelectModel model(doc.m_car, static_cast<std::uint16_t>(file->size));
        if (!model.Items().empty()) {
          doc.m_car.SetBank(*file, CBankSelectModel::BankOfItem(model.Items()[in.Byte() % model.Items().size()]));
        }
      }
      break;
    case 5:
      doc.OnAllocateBanks();
      break;
    case 6:
      doc.m_car.Sort(static_cast<SortKey>(in.Byte() % 3));
      break;
    case 7:   // edit text
      if (const CCARFile* file = PickFile(doc, in)) StoreEditedText(doc, *file, in.Text(in.Word() % 9000));
      break;
    case 8:
      disk.Put("kernel.rom", KernelImage(in));
      doc.UpdateKernel("kernel.rom", in.Byte() % 4 == 0 ? static_cast<std::uint8_t>(in.Byte()) : 0);
      break;
    case 9:
      SaveAndReload(doc, host);
      break;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader in(std::span<const std::uint8_t>(data, size));
  ByteCycle answers(std::span<const std::uint8_t>(data, size));
  FuzzHost host([&answers] { return answers.Next(); });
  MemoryFiles disk;
  disk.Put("base.rom", BaseImage());
  FuzzDocument doc(host);
  if (!doc.OnOpenDocument("base.rom")) Fail("the base image did not open");
  for (std::size_t step = 0; step < kMostOperations && !in.AtEnd(); ++step) {
    Operate(doc, disk, host, in);
  }
  SaveAndReload(doc, host);
  if (disk.OpenCount() != 0) Fail("a descriptor was left open");
  return 0;
}
