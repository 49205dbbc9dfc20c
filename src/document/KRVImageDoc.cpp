// The open image document: construction, new, the load step with its checks, saving, the CSV
// listing and auto sort mode.
#include "document/KRVImageDoc.h"

#include <algorithm>
#include <span>
#include <vector>

#include "image/Listing.h"
#include "platform/Files.h"

namespace {

// Whether the image model will recognise the file as one of its layouts: exactly 64 KB, or the
// magic at the start (forward layout) or in the last 8 KB bank (backward layout).
bool LooksLikeImage(const ByteSource& file) {
  const std::uint64_t length = file.Length();
  if (length == kType0ImageSize) return true;
  if (HasImageMagicAt(file, 0)) return true;
  return length >= kBankSize && HasImageMagicAt(file, length - kBankSize);
}

// What LooksLikeImage would say of the file a load ended so on: every load that gets past the
// layout has found the magic or the 64 KB length, and only a file without them ends as not an
// image, or, too short to hold the magic, in a read error.
bool LoadFoundLayout(LoadResult result) { return result != LoadResult::NotAnImage && result != LoadResult::FileError; }
}  // namespace

CKRVImageDoc::CKRVImageDoc(Host& host) : DocumentBase(host) { m_car.SetMessageSink(&host); }

bool CKRVImageDoc::OnNewDocument() {
  if (!DocumentBase::OnNewDocument()) return false;
  // Only the files go: layout, size, kernel and image date stay for the next insertions.
  m_car.RemoveAllFiles();
  return true;
}

void CKRVImageDoc::LoadDocument(const ByteSource& file) {
  // A file that is no image at all must not open under its own name: the next Save would
  // overwrite it with an image. A file with the magic but no directory does open, with its
  // kernel and an empty list, which is how a kernel-only image gets its files. An image loaded
  // already has been looked at: its magic is not read again.
  if (m_loaded ? !LoadFoundLayout(m_loadedResult) : !LooksLikeImage(file)) {
    m_car.RemoveAllFiles();
    UpdateAllViews();
    throw ArchiveError();
  }
  // A file that would need more banks than an image can number fails before its directory is
  // read, like a file without the magic.
  LoadResult result = m_loadedResult;
  if (m_loaded) {
    // A load refused as too large changed nothing, here as in the image it was loaded into.
    if (result != LoadResult::TooLarge) m_car.TakeContents(*m_loaded);
  } else {
    const LoadOutcome outcome = m_car.Load(file, true);
    // Reported as any other read error of the open, with the system's reason.
    if (outcome.readError) throw *outcome.readError;
    result = outcome.result;
  }
  const bool tooLarge = result == LoadResult::TooLarge;
  if (tooLarge && !m_loaded) GetHost().Error(MsgId::ImageTooLarge, kImageTooLargeText);
  if (tooLarge || ImageDateKey(m_car.Header()) < kImageDateGate) {
    m_car.RemoveAllFiles();
    UpdateAllViews();
    throw ArchiveError();
  }
}

bool CKRVImageDoc::OpenLoadedImage(CCAR& loaded, LoadResult result, const ByteSource& file, const std::string& path,
                                   std::optional<FileStamp> stamp) {
  struct Handover {
    CKRVImageDoc& doc;
    ~Handover() { doc.m_loaded = nullptr; }
  } handover{*this};
  m_loaded = &loaded;
  m_loadedResult = result;
  return OpenDocumentFrom(file, path, stamp);
}

namespace {
// Hands the image on and keeps the directory header it carries: the date a save gives it.
class HeaderTap : public ByteSink {
 public:
  HeaderTap(ByteSink& sink, std::size_t headerOffset) : m_sink(sink), m_offset(headerOffset) {}
  void Write(std::span<const std::uint8_t> bytes) override {
    Look(bytes);
    m_sink.Write(bytes);
  }
  void Adopt(std::vector<std::uint8_t>&& bytes) override {
    Look(bytes);
    m_sink.Adopt(std::move(bytes));
  }
  std::uint64_t Length() const override { return m_sink.Length(); }
  const std::optional<CCARFile>& Header() const { return m_header; }

 private:
  void Look(std::span<const std::uint8_t> bytes) {
    // The image is written in one piece; a piece that does not begin it holds no header.
    if (m_sink.Length() != 0 || bytes.size() < m_offset + kEntrySize) return;
    CCARFile header;
    CCAR::ParseEntry(bytes.data() + m_offset, header);
    m_header = header;
  }

  ByteSink& m_sink;
  std::size_t m_offset;
  std::optional<CCARFile> m_header;
};
}  // namespace

void CKRVImageDoc::StoreDocument(ByteSink& sink) {
  HeaderTap tap(sink, m_car.DirectoryOffset());
  if (!m_car.Save(tap) || sink.Length() != m_car.GetImageSize()) throw ArchiveError();
  m_storedHeader = tap.Header();
}

bool SaveDrops(const CCAR& car, const CCARFile& file) { return file.bank == kNoBank || file.bank > car.GetLastBank(); }

bool SaveAsksBeforeDropping(const CCAR& car) {
  const auto files = car.Files();
  return std::any_of(files.begin(), files.end(), [&car](const CCARFile& file) {
    return SaveDrops(car, file) && (file.bank != kNoBank || file.size > 0);
  });
}

bool CKRVImageDoc::ConfirmSave() {
  if (SaveAsksBeforeDropping(m_car)) {
    const Answer answer = GetHost().Ask({MsgId::UnallocatedWillBeLost,
                                         "Unallocated files will be lost. Do you want to continue?", Icon::Question,
                                         Buttons::YesNo, Answer::No});
    if (answer != Answer::Yes) return false;
  }
  // The directory is always stored in name order, whatever the sort mode.
  m_car.Sort(SortKey::Name);
  return true;
}

bool CKRVImageDoc::OnSaveDocument(const std::string& path) {
  m_storedHeader.reset();
  if (!DocumentBase::OnSaveDocument(path)) return false;
  // The image now dates from this save, as the file says; the next one dates it again.
  if (m_storedHeader) m_car.SetHeader(*m_storedHeader);
  m_history.MarkSaved(m_car);
  return true;
}

void CKRVImageDoc::OnSaveListing() {
  FileDialogRequest request;
  request.id = FileDialogId::SaveListing;
  request.defaultExt = "csv";
  request.filters = {{"CSV files", "*.csv"}, kAllFilesFilter};
  request.overwritePrompt = true;
  const std::optional<std::string> path = GetHost().ChooseSaveFile(request);
  if (!path) return;
  WriteListing(*path);   // a listing that cannot be created is dropped without a word
}

std::string ListingBytes(const CCAR& car) {
  std::string bytes;
  for (const CCARFile& file : car.Files()) {
    for (const char c : CsvLine(file)) {
      if (c == '\n') bytes += '\r';   // stored as CR LF, as a text-mode file on the PC is
      bytes += c;
    }
  }
  return bytes;
}

bool CKRVImageDoc::WriteListing(const std::string& path) const {
  const std::string bytes = ListingBytes(m_car);
  try {
    files::WriteAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  } catch (const NotDurableError&) {
    return true;   // the listing is complete; only the folder's sync failed
  } catch (const FileError&) {
    return false;
  }
  return true;
}

void CKRVImageDoc::OnAutoSort() {
  m_bAutoSort = m_bAutoSort ? 0 : 1;
  if (m_bAutoSort) m_car.Sort(SortKey::Name);
}
