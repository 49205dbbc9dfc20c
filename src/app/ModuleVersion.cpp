#include "app/ModuleVersion.h"

#include "image/Format.h"
#include "platform/Files.h"

#ifndef KRV_VERSION_MAJOR
#error "the build gives the program its version numbers"
#endif

namespace {
constexpr std::uint32_t kStructureVersion = 0x00010000;
constexpr std::uint32_t Pack(std::uint32_t high, std::uint32_t low) { return (high << 16) | (low & 0xFFFF); }
}  // namespace

bool CModuleVersion::LoadVersionInfo(const std::string& modulePath) {
  static_cast<FixedFileInfo&>(*this) = FixedFileInfo{};
  if (!modulePath.empty() && !files::CanOpenForReading(modulePath)) return false;
  dwSignature = kVersionSignature;
  dwStrucVersion = kStructureVersion;
  dwFileVersionMS = dwProductVersionMS = Pack(KRV_VERSION_MAJOR, KRV_VERSION_MINOR);
  dwFileVersionLS = dwProductVersionLS = Pack(KRV_VERSION_PATCH, KRV_VERSION_TWEAK);
  return dwSignature == kVersionSignature;
}

std::string AboutVersionLine(const CModuleVersion* version) {
  std::string line;
  if (version) {
    line = Format("KRV Imager %u.%u.%u.%u", version->dwFileVersionMS >> 16, version->dwFileVersionMS & 0xFFFF,
                  version->dwFileVersionLS >> 16, version->dwFileVersionLS & 0xFFFF);
  }
  return line + " (User)";
}
