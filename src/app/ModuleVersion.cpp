/*
 * Gives the program's build-time version numbers and formats them for display; a null version
 * leaves only the suffix.
 */
#include "app/ModuleVersion.h"

#include "image/Format.h"
#include "platform/Files.h"

#ifndef KRV_VERSION_MAJOR
#error "the build gives the program its version numbers"
#endif

bool CModuleVersion::LoadVersionInfo(const std::string& modulePath) {
  // Cleared first, so a failed open does not leave numbers from an earlier call.
  m_numbers = {};
  if (!modulePath.empty() && !files::CanOpenForReading(modulePath)) return false;
  m_numbers = {KRV_VERSION_MAJOR, KRV_VERSION_MINOR, KRV_VERSION_PATCH, KRV_VERSION_TWEAK};
  return true;
}

std::string AboutVersionLine(const CModuleVersion* version) {
  std::string line;
  if (version) {
    const auto& n = version->m_numbers;
    line = Format("KRV Imager %u.%u.%u.%u", n[0], n[1], n[2], n[3]);
  }
  return line + " (User)";
}
