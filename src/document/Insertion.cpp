// Bringing PC files into the image: InsertFile with its naming, limits, replacement questions
// and placement; RefitFile for a file about to grow; the Insert new file command.
#include <memory>
#include <optional>
#include <utility>

#include "document/KRVImageDoc.h"
#include "platform/Files.h"

namespace {
constexpr std::uint8_t kInsertedStatus = 8;   // the in-use bit

std::string NoRoomInUserBank(const std::string& name) { return "No room for file " + name + " in user bank !"; }

Message ReplaceQuestion(MsgId id, std::string text) {
  return {id, std::move(text), Icon::Warning, Buttons::YesNo, Answer::Yes};
}

// Each insertion counts the banks' use once (`used`), and its checks and its placement read that
// count: counting anew for each would walk every file several times per insertion.

// The PC file as the image would take it: named, dated and read, or the reason it cannot be.
struct Candidate {
  std::unique_ptr<CCARFile> file;
  InsertResult failure = InsertResult::Refused;   // when there is no file
  std::optional<FileError> readError = std::nullopt;   // why an Unreadable file could not be read
};

Candidate Failed(InsertResult why) { return {nullptr, why, std::nullopt}; }
Candidate Unreadable(FileError why) { return {nullptr, InsertResult::Unreadable, std::move(why)}; }

bool HasDirectoryRoom(const CCAR& car, Host& host, const CCAR::BankBytes& used) {
  if (car.BankFree(kDirectoryBank, used) >= kEntrySize) return true;
  host.Error(MsgId::NoRoomForDirectoryEntry, "No room for directory entry !");
  return false;
}

// The limits of the bytes, read from a PC file or pasted: CONFIG.SYS ends in its end-of-line
// byte (the DOS reads its configuration up to it), and the size fits a bank body and the image.
bool WithinSizeLimits(const CCAR& car, Host& host, CCARFile& file, const CCAR::BankBytes& used) {
  if (file.name == kConfigSysName && (file.data.empty() || file.data.back() != kEndOfLine)) {
    file.data.push_back(kEndOfLine);
  }
  file.size = static_cast<std::uint32_t>(file.data.size());
  // An image already over-full (negative total) does not trigger the total limit.
  const std::int64_t totalFree = car.TotalFree(used);
  if (file.size > static_cast<std::uint32_t>(kBankBody) ||
      (totalFree >= 0 && static_cast<std::int64_t>(file.size) > totalFree)) {
    host.Error(MsgId::FileTooLarge, "File " + file.name + " is too large !");
    return false;
  }
  return true;
}

// The limits: a directory entry free, a readable PC file, and a size that fits a bank body and
// the image. Each refusal says why; an unreadable file is passed over without a word.
Candidate ReadWithinLimits(const CKRVImageDoc& doc, const CCAR& car, Host& host, const std::string& path,
                           const std::optional<std::string>& romName, const CCAR::BankBytes& used) {
  if (!HasDirectoryRoom(car, host, used)) return Failed(InsertResult::Refused);

  // A PC file that cannot be opened or read (a folder among them) is passed over without a word.
  // One open gives its length, its time and its bytes, so they are all of the same file.
  std::optional<InputFile> input;
  try {
    if (!path.empty()) input.emplace(path, doc.pcFileInput);
  } catch (const FileError& error) {
    return Unreadable(error);
  }
  if (!input) return Failed(InsertResult::Unreadable);
  // What comes from standard input is dated as it arrives, whatever stands behind it.
  const bool undated = input->IsStream() || path == kStandardInputPath;
  if (!undated && !input->LastWrite()) return Unreadable(FileError(path, "the file has no date"));
  const std::uint64_t length = input->Length();
  const LocalTime written = undated ? doc.streamDate.value_or(CurrentLocalTime()) : *input->LastWrite();

  auto file = std::make_unique<CCARFile>();
  file->status = kInsertedStatus;
  file->name = MakeRomName(romName ? std::string_view(*romName) : std::string_view(path));
  file->offset = 0;
  StampEntry(*file, written);

  const std::string tooLarge = "File " + file->name + " is too large !";
  // No bank takes more than its body, so a longer file is refused before it is read at all.
  if (length > static_cast<std::uint64_t>(kBankBody)) {
    host.Error(MsgId::FileTooLarge, tooLarge);
    return Failed(InsertResult::Refused);
  }
  try {
    file->data = input->ReadAll();
  } catch (const FileError& error) {
    return Unreadable(error);
  }
  if (!WithinSizeLimits(car, host, *file, used)) return Failed(InsertResult::Refused);
  return {std::move(file), InsertResult::Refused};
}

// The existing file of the same name: none when the candidate may replace it, else why not.
// Quietly, a file as new as the PC file or newer is kept without a question.
std::optional<InsertResult> ReasonToKeepExisting(const CCAR& car, Host& host, const CCARFile& candidate,
                                                 const CCARFile& existing, bool quiet) {
  if (!car.IsUserBank(existing.bank)) {
    host.Error(MsgId::FileAlreadyExists, "File already exists !");
    return InsertResult::Refused;
  }
  if (!quiet && host.Ask(ReplaceQuestion(MsgId::ReplaceExisting, "File " + candidate.name +
                                                                  " already exists !\nDo you want to replace it ?")) !=
                    Answer::Yes) {
    return InsertResult::Declined;
  }
  if (!IsNewerEntry(candidate, existing)) {
    if (quiet) return InsertResult::SkippedNotNewer;
    if (host.Ask(ReplaceQuestion(MsgId::ReplaceNewer, "Do you want to replace the newer file " + candidate.name +
                                                          " ?")) != Answer::Yes) {
      return InsertResult::Declined;
    }
  }
  return std::nullopt;
}

// A file being replaced is taken out of the list but kept until the new one has a bank, so
// that a replacement without room leaves the image exactly as it was.
struct ReplacedFile {
  std::unique_ptr<CCARFile> file;
  int index;
};

ReplacedFile TakeOut(CCAR& car, const CCARFile& existing) {
  const int index = car.IndexOf(&existing);
  return {car.TakeFile(index), index};
}

// The placement: the first user bank with room. The replaced file's space is free again here,
// so its own bank may take the new data; without room it goes back where it was.
bool PlaceInUserBank(CCAR& car, Host& host, CCARFile& file, std::optional<ReplacedFile>& replaced,
                     const CCAR::BankBytes& used) {
  file.bank = car.FirstUserBankWithRoom(file.size, used);
  if (file.bank != kNoBank) return true;
  if (replaced) car.InsertFileAt(replaced->index, std::move(replaced->file));
  host.Error(MsgId::NoRoomInUserBank, NoRoomInUserBank(file.name));
  return false;
}
}  // namespace

InsertOutcome CKRVImageDoc::InsertFile(const std::string& path, bool quiet, const std::optional<std::string>& romName) {
  CCAR::BankBytes used = m_car.BankUsage();
  Candidate candidate = ReadWithinLimits(*this, m_car, GetHost(), path, romName, used);
  if (!candidate.file) return {candidate.failure, nullptr, std::move(candidate.readError)};
  return Admit(std::move(candidate.file), quiet, false, used);
}

InsertOutcome CKRVImageDoc::InsertEntry(std::unique_ptr<CCARFile> file, bool quiet, bool keepStatus) {
  Host& host = GetHost();
  CCAR::BankBytes used = m_car.BankUsage();
  if (!HasDirectoryRoom(m_car, host, used) || !WithinSizeLimits(m_car, host, *file, used)) {
    return {InsertResult::Refused, nullptr};
  }
  file->offset = 0;
  return Admit(std::move(file), quiet, keepStatus, used);
}

InsertOutcome CKRVImageDoc::Admit(std::unique_ptr<CCARFile> file, bool quiet, bool keepStatus, CCAR::BankBytes& used) {
  Host& host = GetHost();
  std::optional<ReplacedFile> replaced;
  const CCARFile* const existing = FindForInsertion(file->name);
  if (existing) {
    if (const auto kept = ReasonToKeepExisting(m_car, host, *file, *existing, quiet)) return {*kept, nullptr};
    if (!keepStatus) file->status = existing->status;
    used[existing->bank] -= existing->size;   // its space is free for the new data
    replaced = TakeOut(m_car, *existing);
  }
  if (!PlaceInUserBank(m_car, host, *file, replaced, used)) return {InsertResult::Refused, nullptr};
  const InsertResult result = replaced ? InsertResult::Replaced : InsertResult::Inserted;
  // The replaced file is gone for good once the new one has its bank.
  if (replaced) {
    replaced.reset();
    SetModifiedFlag(true);
  }

  const CCARFile& inserted = PutInList(std::move(file));
  if (ViewsHeldBack()) m_runNames.Added(m_car, inserted.name);
  UpdateAllViews();
  SelectInAllViews(&inserted);
  return {result, &inserted};
}

// Outside a run the file goes to its place in the list at once. Held back, a run appends its
// files and makes one sort at its end (or before its next message). Appending every file and sorting once
// gives the order that sorting after each append gives: the stable sort keeps files of equal
// names in the order they came, and the first "MENU    COM" goes to the front either way.
const CCARFile* CKRVImageDoc::FindForInsertion(std::string_view name) {
  // A run asks for name after name of a list that only it changes: its index answers most of
  // them without a walk of the list.
  return ViewsHeldBack() ? m_runNames.Find(m_car, name) : m_car.FindFile(name);
}

const CCARFile& CKRVImageDoc::PutInList(std::unique_ptr<CCARFile> file) {
  if (!m_bAutoSort) return m_car.AppendFile(std::move(file));
  if (!ViewsHeldBack()) return m_car.AppendFileSorted(std::move(file), SortKey::Name);
  m_nameSortHeldBack = true;
  return m_car.AppendFile(std::move(file));
}

void CKRVImageDoc::CompleteHeldChanges() {
  if (std::exchange(m_nameSortHeldBack, false)) m_car.Sort(SortKey::Name);
  m_runNames.Clear();
}

std::uint8_t CKRVImageDoc::RefitFile(const CCARFile& file, std::uint32_t newSize) {
  if (newSize == 0) newSize = file.size;
  // The file's own bytes count as free: it may grow in place while the bank has room.
  if (static_cast<std::int64_t>(m_car.BankFree(file.bank)) + file.size >= static_cast<std::int64_t>(newSize)) {
    return file.bank;
  }
  // Elsewhere the file's own bytes are not counted in its present bank.
  CCAR::BankBytes used = m_car.BankUsage();
  used[file.bank] -= file.size;
  const std::uint8_t bank = m_car.FirstUserBankWithRoom(newSize, used);
  if (bank == kNoBank) {
    GetHost().Error(MsgId::NoRoomInUserBank, NoRoomInUserBank(file.name));
    return kNoBank;
  }
  m_car.SetBank(file, bank);
  return bank;
}

void CKRVImageDoc::OnInsertNewFile() {
  FileDialogRequest request;
  request.id = FileDialogId::InsertFiles;
  request.filters = {kAllFilesFilter};
  request.multiSelect = true;
  const std::vector<std::string> paths = GetHost().ChooseOpenFiles(request);
  if (paths.empty()) return;
  const ViewUpdateBatch batch(*this);
  // The first file that does not go in ends the command; the user has seen why.
  for (const std::string& path : paths) {
    if (!InsertFile(RepairRootPath(path), false).file) break;
  }
  SetModifiedFlag(true);
}
