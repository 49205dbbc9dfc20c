#pragma once
// The open image document: one CCAR for the life of the program, the open and save checks,
// and every operation that brings outside files into the image.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "document/UndoHistory.h"
#include "image/CAR.h"
#include "image/NameIndex.h"
#include "platform/DocumentBase.h"

struct LocalTime;

// The image date gate: images dated before 5 September 2010 (year 10, month 9, day 5) are refused.
inline constexpr int kImageDateGate = 0x0A0905;

// How an insertion ended. Only Inserted and Replaced put a file into the image; every refusal has
// shown its message, while a decline, an age skip and an unreadable PC file show none.
enum class InsertResult {
  Inserted,          // a new name
  Replaced,          // took the place of the file of the same name
  SkippedNotNewer,   // quiet: the image's file of that name is as new as the PC file or newer
  Declined,          // the user answered No to a replacement question
  Refused,           // a limit or rule said no: no directory room, too large, no bank, not a user file
  Unreadable,        // the PC file could not be opened, dated or read
};

struct InsertOutcome {
  InsertResult result = InsertResult::Refused;
  const CCARFile* file = nullptr;   // the file in the image when it went in (Inserted, Replaced)
  // With Unreadable: what the open or the read said, the file and the system's reason, so that a
  // front end that names the failure needs no second open to find out why.
  std::optional<FileError> readError = std::nullopt;
};

class CKRVImageDoc : public DocumentBase {
 public:
  explicit CKRVImageDoc(Host& host);

  CCAR m_car;
  int m_bAutoSort = 1;
  // How PC files are read for insertion: regular files only, unless a front end allows streams
  // (pipes, "-" for standard input), which carry no date of their own and get `streamDate`, or
  // the current local time when it is not set. No more than a bank's body is read of either.
  InputRules pcFileInput{false, kBankBody};
  // How the image a kernel is taken from is read: a file, unless a front end allows streams.
  InputRules kernelFileInput{false, kMaxImageSize};
  std::optional<LocalTime> streamDate;

  // --- open, save, listing, auto sort (KRVImageDoc.cpp) ---
  bool OnNewDocument() override;
  // Opens an image its caller has already loaded from `file` with its directory (to check it;
  // `result` is how that load ended): the open of OpenDocumentFrom, with the load step's own
  // checks, taking `loaded` over instead of reading the file again. `loaded` is left empty.
  bool OpenLoadedImage(CCAR& loaded, LoadResult result, const ByteSource& file, const std::string& path,
                       std::optional<FileStamp> stamp);
  // A completed save marks the state saved as the one the undo history comes back to unmodified.
  bool OnSaveDocument(const std::string& path) override;
  void OnFileNew() {}                       // 57600: accepted, does nothing
  void OnSaveListing();                     // 32773
  bool WriteListing(const std::string& path) const;   // the CSV bytes, CR LF; false when not created
  void OnAutoSort();                        // 32794
  bool IsAutoSortChecked() const { return m_bAutoSort != 0; }

  // --- insertion (Insertion.cpp) ---
  // The one way a PC file enters the image: how it ended, with the file when it went in.
  InsertOutcome InsertFile(const std::string& path, bool quiet, const std::optional<std::string>& romName = std::nullopt);
  // An entry already read, a pasted one, which brings its own name, data, date, time and
  // status: by InsertFile's limits, replacement questions and placement. A replaced file passes
  // its status on unless `keepStatus`.
  InsertOutcome InsertEntry(std::unique_ptr<CCARFile> file, bool quiet, bool keepStatus = false);
  // Keeps or finds a user bank for `file` before its data grows to `newSize`; 255 = no room.
  std::uint8_t RefitFile(const CCARFile& file, std::uint32_t newSize);
  void OnInsertNewFile();                   // 32780

  // --- synchronisation (Synchronize.cpp) ---
  void OnSyncDirectory();                   // 32797: folder browser, then SyncFromFolder
  // Replaces every file of the image that has a newer copy in `folder`; shows and returns
  // "Files updated: %d."'s count, or -1 when the folder cannot be listed.
  int SyncFromFolder(const std::string& folder);

  // --- kernel update and copy (Kernel.cpp) ---
  int UpdateKernel(const std::string& path, std::uint8_t lastBankOverride);   // 1 or 0
  void OnUpdateKernel();                    // 32772
  // The Update KRV kernel command's dialog and import; true when a kernel was imported.
  bool ChooseAndUpdateKernel();
  void CopyToNewImage();                    // 32801

  // --- bank allocation (Allocate.cpp) ---
  void OnAllocateBanks();                   // 32785
  bool CanAllocateBanks() const { return m_car.UnallocatedBytes() != 0; }

  // --- undo history (History.cpp) ---
  // One editor operation as one undo step, for the life of the object: the step is made when
  // it ends, and only when the image changed. Nested steps make one.
  class HistoryStep {
   public:
    explicit HistoryStep(CKRVImageDoc& doc);
    ~HistoryStep();
    HistoryStep(const HistoryStep&) = delete;
    HistoryStep& operator=(const HistoryStep&) = delete;

   private:
    CKRVImageDoc& m_doc;
  };
  bool CanUndo() const { return m_history.CanUndo(); }
  bool CanRedo() const { return m_history.CanRedo(); }
  // Restore the state before the last step (after the last undo), rebuild the views, and set
  // the modified flag, or clear it when that state is the one last opened or saved.
  void OnEditUndo();
  void OnEditRedo();
  const UndoHistory& History() const { return m_history; }
  // Called whenever what undo and redo can do may have changed: after every outermost step,
  // whatever made it (a command, a drop, a double click), after an undo or a redo, and when an
  // open or a new image starts a history of its own. The front end updates its commands here.
  std::function<void()> onHistoryChanged;

 protected:
  // An open or a new image starts a history of its own.
  void DeleteContents() override {
    m_history.Clear();
    HistoryChanged();
  }
  void LoadDocument(const ByteSource& file) override;
  void StoreDocument(ByteSink& sink) override;
  // "Unallocated files will be lost. Do you want to continue?" when a file has no bank, or lies
  // beyond the last bank (lost the same way), then the directory in name order, as it is always
  // stored.
  bool ConfirmSave() override;
  // The name sort held back during a run of insertions, made once.
  void CompleteHeldChanges() override;

 private:
  // The existing file of the same name, then the placement: what every insertion ends with.
  // `used` is the banks' use as the insertion found it (CCAR::BankUsage).
  InsertOutcome Admit(std::unique_ptr<CCARFile> file, bool quiet, bool keepStatus, CCAR::BankBytes& used);
  // Adds a placed file to the list: in name order when auto sort is on, the sort itself held
  // back while the views are.
  const CCARFile& PutInList(std::unique_ptr<CCARFile> file);
  // FindFile for the insertion of `name`; in a run of insertions through the run's index.
  const CCARFile* FindForInsertion(std::string_view name);
  void AfterHistoryMove();
  void HistoryChanged() const {
    if (onHistoryChanged) onHistoryChanged();
  }

  UndoHistory m_history;
  // During OpenLoadedImage: the image the load step takes over, and how its load ended.
  CCAR* m_loaded = nullptr;
  LoadResult m_loadedResult = LoadResult::Loaded;
  bool m_nameSortHeldBack = false;   // files were appended unsorted during a held run
  std::optional<CCARFile> m_storedHeader;   // the directory header the last store wrote
  NameIndex m_runNames;              // the names of the list during a held run
};

// The CSV listing's bytes: CsvLine of every file in list order, each line end as CR LF.
std::string ListingBytes(const CCAR& car);
// Image date key of a header date: year * 65536 + month * 256 + day, the stored year unchanged.
int ImageDateKey(const CCARFile& header);
// Whether a save leaves the file out of the image it writes: a file without a bank, or one in a
// bank beyond the last bank (as an image read one bank short leaves its last bank's files).
bool SaveDrops(const CCAR& car, const CCARFile& file);
// Whether the save asks "Unallocated files will be lost. Do you want to continue?": for files
// without a bank that hold bytes, and for any file beyond the last bank. A file of no bytes
// without a bank goes without the question.
bool SaveAsksBeforeDropping(const CCAR& car);
// Whether `candidate` is newer than `existing`: a later date, or the same date and a later time.
// Two-digit years 00-69 count as later than 70-99 (2000-2069 after 1970-1999).
bool IsNewerEntry(const CCARFile& candidate, const CCARFile& existing);
// Dates and times an entry as a PC file's last write (the year modulo 100).
void StampEntry(CCARFile& file, const LocalTime& written);
// The 8 + 3 directory name of a PC path ("c:\\work\\menu.com" gives "MENU    COM").
std::string MakeRomName(std::string_view text);
// Removes the doubled backslash that multiple selection gives files in a drive's root.
std::string RepairRootPath(std::string path);
// Whether the three bytes at `offset` of `file` are the image magic "KRV" (false past the end).
bool HasImageMagicAt(const ByteSource& file, std::uint64_t offset);
// A folder path for a one-line status: at most 35 characters, then "...".
std::string ShortenPath(std::string_view path);
