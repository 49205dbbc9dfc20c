/*
 * Turns image files into a byte list and back, writes them as PC files, and inserts entries or PC
 * files into a document. EncodeEntries and DecodeEntries must agree on field order and widths, so
 * a change to one needs the same change in the other and a new version byte. Export goes from
 * ExportNames, which settles the names of the whole selection, to WriteExportFiles, which writes
 * the bytes under them. Both directions out of the image take file data through StoredBytes. Both
 * insert functions leave the placing to the document and stop at the first refusal, keeping what
 * went in before it.
 */
#include "document/EntryTransfer.h"

#include <algorithm>
#include <set>
#include <span>

#include "document/FileCommands.h"
#include "document/FileProperties.h"
#include "document/KRVImageDoc.h"
#include "image/Ascii.h"
#include "platform/Files.h"

namespace {
// "KRVE", a version byte, then per entry: status, name length (16 bits), name, date (3),
// time (3), data length (32 bits), data. Numbers are little-endian.
constexpr std::uint8_t kMagic[] = {'K', 'R', 'V', 'E'};
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kMaxEntries = 4096;   // far more than a directory bank holds

// Low byte first: 0x1234 in two bytes becomes 0x34, 0x12.
void PutNumber(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Reads from a byte list and remembers when a read went past its end.
class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
  bool Take(std::size_t count, const std::uint8_t*& at) {
    // Comparing with the bytes left, not with m_pos + count, means a huge length from the input
    // cannot overflow the sum. m_pos never passes the size, so the subtraction cannot wrap. A
    // refused read leaves the position and `at` unchanged.
    if (m_bytes.size() - m_pos < count) return false;
    at = m_bytes.data() + m_pos;
    m_pos += count;
    return true;
  }
  bool Number(int bytes, std::uint64_t& value) {
    const std::uint8_t* at = nullptr;
    if (!Take(static_cast<std::size_t>(bytes), at)) return false;
    value = 0;
    // Starts at the last byte, the highest one: 0x34, 0x12 gives 0x12 first, then 0x1234.
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
    return true;
  }
  bool AtEnd() const { return m_pos == m_bytes.size(); }

 private:
  const std::vector<std::uint8_t>& m_bytes;
  std::size_t m_pos = 0;
};

// The recorded size and the data held may differ, so the shorter one counts. The span points into
// the file's own data and is valid only while that stays unchanged.
std::span<const std::uint8_t> StoredBytes(const CCARFile& file) {
  return {file.data.data(), std::min<std::size_t>(file.size, file.data.size())};
}

std::string SafePcName(std::string name) {
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  // An empty name passes this test as well and becomes "_".
  if (name.find_first_not_of('.') == std::string::npos) name = "_" + name;
  return name;
}

std::string Lower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(AsciiLower(static_cast<std::uint8_t>(c)));
  return lower;
}
}  // namespace

std::vector<std::uint8_t> EncodeEntries(const std::vector<const CCARFile*>& files) {
  std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
  out.push_back(kVersion);
  PutNumber(out, files.size(), 4);
  for (const CCARFile* file : files) {
    out.push_back(file->status);
    PutNumber(out, file->name.size(), 2);
    out.insert(out.end(), file->name.begin(), file->name.end());
    out.insert(out.end(), file->date.begin(), file->date.end());
    out.insert(out.end(), file->time.begin(), file->time.end());
    // The length written is that of the bytes that follow, not file->size, so the reader stays in
    // step when the two differ. The bank is not written, as it has a meaning only in the source
    // image.
    const auto bytes = StoredBytes(*file);
    PutNumber(out, bytes.size(), 4);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

std::optional<std::vector<CCARFile>> DecodeEntries(const std::vector<std::uint8_t>& bytes) {
  Reader in(bytes);
  const std::uint8_t* at = nullptr;
  if (!in.Take(sizeof kMagic, at) || !std::equal(at, at + sizeof kMagic, kMagic)) return std::nullopt;
  std::uint64_t version = 0, count = 0;
  if (!in.Number(1, version) || version != kVersion || !in.Number(4, count) || count > kMaxEntries) return std::nullopt;
  std::vector<CCARFile> entries;
  for (std::uint64_t i = 0; i < count; ++i) {
    CCARFile file;
    std::uint64_t status = 0, nameLength = 0, dataLength = 0;
    // Each length is read before the bytes it covers, and Take checks it against the input before
    // anything is copied. A name length of 0 is accepted.
    if (!in.Number(1, status) || !in.Number(2, nameLength) || !in.Take(nameLength, at)) return std::nullopt;
    file.status = static_cast<std::uint8_t>(status);
    file.name.assign(at, at + nameLength);
    if (!in.Take(3, at)) return std::nullopt;
    std::copy(at, at + 3, file.date.begin());
    if (!in.Take(3, at)) return std::nullopt;
    std::copy(at, at + 3, file.time.begin());
    if (!in.Number(4, dataLength) || !in.Take(dataLength, at)) return std::nullopt;
    file.data.assign(at, at + dataLength);
    file.size = static_cast<std::uint32_t>(dataLength);
    entries.push_back(std::move(file));
  }
  // Bytes left over after the last entry reject the whole list, just as missing ones do.
  if (!in.AtEnd()) return std::nullopt;
  return entries;
}

std::vector<std::string> ExportNames(const std::vector<const CCARFile*>& files) {
  std::vector<std::string> names;
  std::set<std::string> taken;   // lower case: a file manager's folder may ignore case
  for (const CCARFile* file : files) {
    const std::string base = SafePcName(DefaultExtractName(*file));
    std::string name = base;
    const std::size_t dot = base.rfind('.');
    const std::string stem = dot == std::string::npos ? base : base.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : base.substr(dot);
    // The number is added to the base name, not to the last attempt, and counts on until a name is
    // free: with "MENU.COM" and "MENU-2.COM" taken, another "MENU.COM" becomes "MENU-3.COM". The
    // case of the name itself is kept; only the comparison uses lower case.
    for (int n = 2; taken.count(Lower(name)); ++n) name = stem + "-" + std::to_string(n) + extension;
    taken.insert(Lower(name));
    names.push_back(std::move(name));
  }
  return names;
}

std::optional<FileTime> EntryFileTime(const CCARFile& file) {
  const std::optional<CalendarDate> date = StoredDate(file.date);
  const std::optional<ClockTime> time = StoredTime(file.time);
  // Both parts must be valid; a good date with a bad time gives no moment at all.
  if (!date || !time) return std::nullopt;
  return FileTimeOf(LocalTime{date->year, date->month, date->day, time->hour, time->minute, time->second});
}

std::vector<std::string> WriteExportFiles(const std::string& folder, const std::vector<const CCARFile*>& files) {
  // Names are made unique within this selection only; the folder's present contents are not
  // consulted.
  const std::vector<std::string> names = ExportNames(files);
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string path = folder + "/" + names[i];
    files::WriteAtomically(path, StoredBytes(*files[i]), EntryFileTime(*files[i]));
    paths.push_back(path);
  }
  return paths;
}

int InsertEntries(CKRVImageDoc& doc, const std::vector<CCARFile>& entries) {
  const ViewUpdateBatch batch(doc);   // the rows are rebuilt once, after the last entry
  int inserted = 0;
  for (const CCARFile& entry : entries) {
    // The document takes ownership of what it is given, so it gets a copy and the caller's list
    // stays intact.
    if (!doc.InsertEntry(std::make_unique<CCARFile>(entry), false, true).file) break;
    ++inserted;
  }
  if (inserted > 0) doc.SetModifiedFlag(true);
  return inserted;
}

int InsertPcFiles(CKRVImageDoc& doc, const std::vector<std::string>& paths) {
  const ViewUpdateBatch batch(doc);
  int inserted = 0;
  for (const std::string& path : paths) {
    if (!doc.InsertFile(path, false).file) break;
    ++inserted;
  }
  // The flag is set while the batch is still open, because the batch ends only when the function
  // returns. If nothing went in, the document's modified state is left alone.
  if (inserted > 0) doc.SetModifiedFlag(true);
  return inserted;
}
