#pragma once
// The version numbers of a program file, for the About box's version line. Program files here
// carry no version resource, so the numbers are the project version the build gave this
// program; reading them fails only when the named program file cannot be opened.
#include <array>
#include <string>

class CModuleVersion {
 public:
  // Takes the numbers for the program file at `modulePath` (empty: this program). False, with
  // every number 0, when that file cannot be opened.
  bool LoadVersionInfo(const std::string& modulePath);

  std::array<unsigned, 4> m_numbers{};   // major, minor, patch, tweak
};

// The About box's version line: "KRV Imager a.b.c.d (User)", or " (User)" alone when the
// version could not be read.
std::string AboutVersionLine(const CModuleVersion* version);
