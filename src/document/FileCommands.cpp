#include "document/FileCommands.h"

#include <algorithm>

#include "document/KRVImageDoc.h"
#include "image/DirectoryName.h"
#include "platform/Paths.h"

namespace {
std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// A name of an image is outside input: a separator in it must not lead the proposed PC name
// into another folder, nor a colon on Windows to a stream of another file or a drive, nor any
// other character Windows refuses in a name make a name no file can have there.
void ReplacePathSeparators(std::string& name) {
  std::replace_if(
      name.begin(), name.end(),
      [](char c) { return c == '/' || c == '\\' || c == '\0' || files::LeadsToStream(c) || files::ForbiddenInName(c); },
      '_');
}
}  // namespace

bool IsConfigSys(const CCARFile& file) { return file.name == kConfigSysName; }

bool CanRemoveFile(const CCAR& car, const CCARFile& file) { return !IsConfigSys(file) && car.IsUserBank(file.bank); }

std::string StoredExtractName(const CCARFile& file) {
  // A stored name shorter than 8 + 3 characters is read as if blank padded.
  const DirectoryName name = DirectoryName(file.name).Padded();
  std::string result = Trim(name.Base()) + "." + Trim(name.Extension());
  ReplacePathSeparators(result);
  return files::NameAsStored(result);
}

std::string DefaultExtractName(const CCARFile& file) {
  // A name of the image must not turn a write into a write to a device. The "_" before it is
  // the mark a name of nothing but dots gets too; "_CON.TXT" is no device on any system.
  std::string name = StoredExtractName(file);
  if (files::IsDeviceName(name)) name.insert(0, "_");
  return name;
}

bool IsSafePcName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\'; });
}

std::string TextForEditing(const CCARFile& file) {
  const std::size_t length = std::min<std::size_t>(file.size, file.data.size());
  const auto begin = file.data.begin();
  const auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(length), std::uint8_t{0});
  return std::string(begin, end);
}

EditOutcome StoreEditedText(CKRVImageDoc& doc, const CCARFile& file, std::string text) {
  if (text.empty() || static_cast<std::uint8_t>(text.back()) != kEndOfLine) text += static_cast<char>(kEndOfLine);
  const auto newSize = static_cast<std::uint32_t>(text.size());

  // RefitFile answers 255 for an unplaced file both when the text fits the room counted for
  // unplaced files (silently) and when no bank can take it (with its message). The first case
  // is a success: the file stays unplaced with its new text.
  const bool fitsUnplaced =
      file.bank == kNoBank && static_cast<std::int64_t>(doc.m_car.BankFree(kNoBank)) + file.size >= newSize;
  const std::uint8_t bank = doc.RefitFile(file, newSize);
  if (bank == kNoBank && !fitsUnplaced) return EditOutcome::NoRoom;

  doc.m_car.SetData(file, std::vector<std::uint8_t>(text.begin(), text.end()));
  return EditOutcome::Stored;
}
