// Tells the one quiet refusal of InsertFile that is not a failure of a batch build: the image
// already holds that file, as new as the PC file or newer.
#include <cstdint>
#include <filesystem>

#include "batch/BatchBuild.h"
#include "document/KRVImageDoc.h"
#include "platform/Files.h"

namespace {
// The size InsertFile gives the file: its length, plus the end byte that CONFIG.SYS gets when
// it does not end with one.
std::uint64_t InsertedSize(const std::string& path, const std::string& name) {
  const std::uint64_t length = std::filesystem::file_size(path);
  // Longer than a bank body is too large whatever its last byte: no need to read it.
  if (name != kConfigSysName || length > static_cast<std::uint64_t>(kBankBody)) return length;
  const std::vector<std::uint8_t> data = files::ReadAll(path);
  return data.size() + ((data.empty() || data.back() != kEndOfLine) ? 1 : 0);
}

// InsertFile refuses these before it looks at the age; they are failures with a message.
bool PassesChecksBeforeAge(const CCAR& car, std::uint64_t size) {
  if (car.BankFree(kDirectoryBank) < kEntrySize) return false;
  const std::int64_t totalFree = car.TotalFree();
  if (size > static_cast<std::uint64_t>(kBankBody)) return false;
  return totalFree < 0 || size <= static_cast<std::uint64_t>(totalFree);
}
}  // namespace

bool IsQuietAgeSkip(const CKRVImageDoc& doc, const std::string& path, const std::optional<std::string>& romName) {
  if (path.empty() || !files::CanOpenForReading(path)) return false;
  const std::string name = MakeRomName(romName ? *romName : path);
  const CCARFile* existing = doc.m_car.FindFile(name);
  if (!existing || !doc.m_car.IsUserBank(existing->bank)) return false;
  const std::optional<LocalTime> written = files::LastWriteTime(path);
  if (!written) return false;

  CCARFile candidate;
  StampEntry(candidate, *written);
  if (IsNewerEntry(candidate, *existing)) return false;

  try {
    return PassesChecksBeforeAge(doc.m_car, InsertedSize(path, name));
  } catch (const std::exception&) {
    return false;   // a file that cannot be measured will not be inserted either: a failure
  }
}
