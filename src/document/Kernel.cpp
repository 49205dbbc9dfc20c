// Kernel update (kernel banks 0, 1 and 3 from another image) and Copy to a new image (another
// hardware type and size for the same content).
#include <algorithm>
#include <array>
#include <charconv>

#include "document/KRVImageDoc.h"
#include "platform/Files.h"

namespace {
constexpr std::uint8_t kKernelBank0 = 0, kKernelBank1 = 1, kKernelBank3 = 3;
constexpr std::array<std::uint8_t, 3> kKernelBanks = {kKernelBank0, kKernelBank1, kKernelBank3};
constexpr int kFirstHardwareType = 1, kLastHardwareType = 4;
constexpr int kKilobytesPerBank = static_cast<int>(kBankSize / 1024);
constexpr std::uint8_t kErasedByte = 0xFF;
constexpr const char* kConfigSysPcName = "CONFIG.SYS";
// 16 banks: the smallest image of type 1 or 2 whose length does not read as type 0.
constexpr std::uint8_t kLeastLastBankOfTypes1And2 = 15;

// Copies `count` bytes of `bank` from `from` to `to`, each at its own layout's offset; `to`
// grows to receive the bank, and bytes `from` does not hold are left alone.
void CopyBank(const CCAR& from, CCAR& to, std::uint8_t bank, std::size_t count) {
  const std::size_t source = from.BankOffset(bank);
  const std::size_t target = to.BankOffset(bank);
  std::vector<std::uint8_t> image = to.Image();
  if (image.size() < target + kBankSize) image.resize(target + kBankSize, kErasedByte);
  if (source < from.Image().size()) {
    const std::size_t available = std::min({count, kBankSize, from.Image().size() - source});
    std::copy_n(from.Image().begin() + static_cast<std::ptrdiff_t>(source), available,
                image.begin() + static_cast<std::ptrdiff_t>(target));
  }
  to.SetImage(std::move(image));
}

// The kernel part of bank 0 or 3 is the bank less its free bytes behind the kernel.
std::size_t KernelPart(std::uint16_t freeBehindKernel) {
  return freeBehindKernel >= kBankSize ? 0 : kBankSize - freeBehindKernel;
}

// Files beyond the last bank would have nowhere to go; files without a bank (255) are among them.
void RemoveFilesBeyond(CCAR& car, std::uint8_t lastBank) {
  car.RemoveFilesIf([lastBank](const CCARFile& file) { return file.bank > lastBank; });
}

// The whole kernel banks of an image as they lie now, to be put back after a change of layout.
struct KernelBanks {
  std::array<std::vector<std::uint8_t>, 3> bytes;   // empty where the image holds no such bank
};

KernelBanks TakeKernelBanks(const CCAR& car) {
  KernelBanks banks;
  for (std::size_t i = 0; i < kKernelBanks.size(); ++i) {
    const std::size_t offset = car.BankOffset(kKernelBanks[i]);
    if (offset + kBankSize > car.Image().size()) continue;
    const auto begin = car.Image().begin() + static_cast<std::ptrdiff_t>(offset);
    banks.bytes[i].assign(begin, begin + static_cast<std::ptrdiff_t>(kBankSize));
  }
  return banks;
}

// Rebuilds the raw bytes for the current layout and size with the kernel banks at their new offsets,
// so that an image whose kernel is not replaced afterwards still carries its old kernel.
void PutKernelBanks(CCAR& car, const KernelBanks& banks) {
  if (std::all_of(banks.bytes.begin(), banks.bytes.end(), [](const auto& bank) { return bank.empty(); })) return;
  std::vector<std::uint8_t> image(car.GetImageSize(), kErasedByte);
  for (std::size_t i = 0; i < kKernelBanks.size(); ++i) {
    if (banks.bytes[i].empty()) continue;
    std::copy(banks.bytes[i].begin(), banks.bytes[i].end(),
              image.begin() + static_cast<std::ptrdiff_t>(car.BankOffset(kKernelBanks[i])));
  }
  car.SetImage(std::move(image));
}

// The size list's text in kB as the last bank of that many 8 KB banks; none when it names no
// size an image can have.
std::optional<std::uint8_t> LastBankForSize(const std::string& kilobytes) {
  int value = 0;
  const auto [end, error] = std::from_chars(kilobytes.data(), kilobytes.data() + kilobytes.size(), value);
  if (error != std::errc() || end != kilobytes.data() + kilobytes.size()) return std::nullopt;
  const int lastBank = value / kKilobytesPerBank - 1;
  if (lastBank < 1 || lastBank >= kNoBank) return std::nullopt;
  return static_cast<std::uint8_t>(lastBank);
}

Message Question(MsgId id, std::string text) { return {id, std::move(text), Icon::Question, Buttons::YesNo, Answer::Yes}; }
}  // namespace

int CKRVImageDoc::UpdateKernel(const std::string& path, std::uint8_t lastBankOverride) {
  Host& host = GetHost();
  std::unique_ptr<InputFile> file;
  try {
    file = std::make_unique<InputFile>(path, kernelFileInput);
  } catch (const FileError&) {
    host.Error(MsgId::ErrorOpeningKernel, "Error opening kernel file " + path + "!");
    return 0;
  }

  // A kernel file that is no image (too short to have its magic where it should be included)
  // is refused before anything of the open image changes.
  CCAR kernel;
  LayoutType layout = LayoutType::Type2;
  bool loaded = false;
  try {
    if (HasImageMagicAt(*file, 0)) layout = LayoutType::Type1;
    loaded = kernel.Load(*file, false).result == LoadResult::Loaded;
  } catch (const FileError&) {
    loaded = false;   // the file could not be read
  }
  if (!loaded) {
    host.Error(MsgId::BadKernel, "Bad kernel file !");
    return 0;
  }

  // The open image's own files in banks 0 and 3 must still fit behind the new kernel.
  const auto usedBehindKernel = [this](std::uint8_t bank) { return m_car.BankCapacity(bank) - m_car.BankFree(bank); };
  if (kernel.BankCapacity(kKernelBank0) < usedBehindKernel(kKernelBank0)) {
    host.Error(MsgId::KernelBank0DoesNotFit, "Kernel bank 0 does not fit !");
    return 0;
  }
  if (kernel.BankCapacity(kKernelBank3) < usedBehindKernel(kKernelBank3)) {
    host.Error(MsgId::KernelBank3DoesNotFit, "Kernel bank 3 does not fit !");
    return 0;
  }

  m_car.SetType(layout, true);
  m_car.SetLastBank(lastBankOverride != 0 ? lastBankOverride : kernel.GetLastBank());
  RemoveFilesBeyond(m_car, m_car.GetLastBank());

  CopyBank(kernel, m_car, kKernelBank0, KernelPart(kernel.kernelFree0));
  m_car.kernelFree0 = kernel.kernelFree0;
  CopyBank(kernel, m_car, kKernelBank1, kBankSize);
  CopyBank(kernel, m_car, kKernelBank3, KernelPart(kernel.kernelFree3));
  m_car.kernelFree3 = kernel.kernelFree3;
  return 1;
}

bool CKRVImageDoc::ChooseAndUpdateKernel() {
  FileDialogRequest request;
  request.id = FileDialogId::KernelFile;
  request.title = "Update KRV kernel";
  request.filters = ImageFileFilters();
  const std::vector<std::string> paths = GetHost().ChooseOpenFiles(request);
  if (paths.empty()) return false;
  // The open image keeps its size (the one Copy to a new image has just chosen, for instance),
  // but never fewer than 16 banks: the kernel file makes it type 1 or 2, and 8 banks of those
  // would be 65536 bytes on disk, which reads back as type 0 and no image at all.
  const std::uint8_t lastBank = std::max(m_car.GetLastBank(), kLeastLastBankOfTypes1And2);
  if (UpdateKernel(paths.front(), lastBank) == 0) return false;
  SetModifiedFlag(true);
  UpdateAllViews();
  return true;
}

void CKRVImageDoc::OnUpdateKernel() { ChooseAndUpdateKernel(); }

void CKRVImageDoc::CopyToNewImage() {
  if (!SaveModified()) return;
  Host& host = GetHost();
  const std::optional<HardwareChoice> choice = host.ChooseHardware(TypeNumber(m_car.GetType()));
  // Type 0 has a fixed geometry of eight banks that no size of the list gives: the dialog needs
  // a hardware selection, and a choice without one is taken as cancelled.
  if (!choice || choice->type < kFirstHardwareType || choice->type > kLastHardwareType) return;
  const std::optional<std::uint8_t> newLast = LastBankForSize(choice->size);
  if (!newLast) return;

  if (*newLast < m_car.GetLastBank()) {
    if (host.Ask(Question(MsgId::SomeFilesMayBeLost, "Some files may be lost. Do you want to proceed ?")) != Answer::Yes) {
      return;
    }
    RemoveFilesBeyond(m_car, *newLast);
  }

  const KernelBanks kernel = TakeKernelBanks(m_car);
  m_car.SetType(static_cast<LayoutType>(choice->type), false);
  m_car.SetLastBank(*newLast);
  PutKernelBanks(m_car, kernel);
  // The copy exists only here, in memory: closing the window must ask before it is lost, even
  // when no kernel is imported into it.
  SetModifiedFlag(true);

  host.Inform(MsgId::ChooseKernel, "Choose apropriate kernel file.");
  // The copy is a new image: the next Save asks for its name, and the source file stays as it is.
  ClearPathName();
  SetDefaultTitle();
  // Undone, the copy is still untitled: no state of it is on disk, so none clears the flag.
  m_history.ForgetSaved();
  ChooseAndUpdateKernel();

  if (host.Ask(Question(MsgId::SelectNewConfigSys, "Do you want to select a new CONFIG.SYS ?")) == Answer::Yes) {
    FileDialogRequest request;
    request.id = FileDialogId::ConfigSys;
    request.initialName = kConfigSysPcName;
    request.filters = {kAllFilesFilter};
    request.multiSelect = true;
    for (const std::string& path : host.ChooseOpenFiles(request)) {
      InsertFile(RepairRootPath(path), false, std::string(kConfigSysPcName));
    }
  }
  UpdateAllViews();
}
