#pragma once
// The fixed version information of a program file. Linux programs carry no version resource,
// so the numbers are those the build gave this program (the project version); reading them
// for a file that cannot be opened fails as a missing resource would.
#include <cstdint>
#include <string>

inline constexpr std::uint32_t kVersionSignature = 0xFEEF04BD;

struct FixedFileInfo {
  std::uint32_t dwSignature = 0;
  std::uint32_t dwStrucVersion = 0;
  std::uint32_t dwFileVersionMS = 0;
  std::uint32_t dwFileVersionLS = 0;
  std::uint32_t dwProductVersionMS = 0;
  std::uint32_t dwProductVersionLS = 0;
  std::uint32_t dwFileFlagsMask = 0;
  std::uint32_t dwFileFlags = 0;
  std::uint32_t dwFileOS = 0;
  std::uint32_t dwFileType = 0;
  std::uint32_t dwFileSubtype = 0;
  std::uint32_t dwFileDateMS = 0;
  std::uint32_t dwFileDateLS = 0;
};

class CModuleVersion : public FixedFileInfo {
 public:
  virtual ~CModuleVersion() = default;
  // Fills the fixed information for the program file at `modulePath` (empty: this program).
  // True when it was found and carries the standard signature.
  bool LoadVersionInfo(const std::string& modulePath);
};

// The About box's version line: "KRV Imager a.b.c.d (User)", or " (User)" alone when the
// version could not be read.
std::string AboutVersionLine(const CModuleVersion* version);
