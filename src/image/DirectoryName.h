#pragma once
// The 8 + 3 name of a directory entry. The image stores a base of 8 and an extension of 3
// characters, each padded with blanks and no dot between. A name held in memory may be shorter
// (it reads as blank padded) or, after an insertion of a long PC name, longer: it is cut to 11
// characters only when its entry is written.
#include <string>
#include <string_view>
#include <utility>

#include "image/Layout.h"

class DirectoryName {
 public:
  // A name as a file holds it, kept exactly.
  explicit DirectoryName(std::string text) : m_text(std::move(text)) {}
  // The two parts, each padded to its width and never cut.
  static DirectoryName FromParts(std::string_view base, std::string_view extension);

  const std::string& Text() const { return m_text; }
  // The first 8 characters and the last 3; a shorter name gives what it has.
  std::string_view Base() const;
  std::string_view Extension() const;
  // Blank padded to at least 11 characters, as a shorter stored name reads; never cut.
  DirectoryName Padded() const;
  // The 11 characters an entry holds: cut or blank padded.
  std::string EntryForm() const;
  // Base and extension without their trailing blanks, joined by a dot: "MENU.COM", "MAIN.".
  std::string WithDot() const;

 private:
  std::string m_text;
};

// A name as messages show it, in double quotes so that its blanks can be seen.
std::string Quoted(std::string_view name);
