/*
 * Joins base and extension into one blank-padded text and takes it apart again by position;
 * padding and cutting work on copies, so the held name stays as it was.
 */
#include "image/DirectoryName.h"

#include <algorithm>

namespace {
std::string_view WithoutTrailingBlanks(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);   // npos + 1 == 0 for all blanks
}

void PadTo(std::string& text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
}
}  // namespace

// A base over 8 characters pushes the extension back: "LONGNAME1" and "TXT" give 12 characters.
DirectoryName DirectoryName::FromParts(std::string_view base, std::string_view extension) {
  std::string paddedBase(base);
  PadTo(paddedBase, kNameBaseWidth);
  std::string paddedExtension(extension);
  PadTo(paddedExtension, kNameExtensionWidth);
  return DirectoryName(paddedBase + paddedExtension);
}

// The view points into m_text, so it must not outlive this object.
std::string_view DirectoryName::Base() const { return std::string_view(m_text).substr(0, kNameBaseWidth); }

std::string_view DirectoryName::Extension() const {
  // Counting from the end still finds "TXT" in "LONGNAME1TXT"; the min stops the start wrapping
  // below zero for texts under 3 characters.
  return std::string_view(m_text).substr(m_text.size() - std::min(m_text.size(), kNameExtensionWidth));
}

DirectoryName DirectoryName::Padded() const {
  std::string text = m_text;
  PadTo(text, kDirectoryNameWidth);
  return DirectoryName(std::move(text));
}

std::string DirectoryName::EntryForm() const {
  // An overlong name loses its tail here: "LONGNAME1TXT" becomes "LONGNAME1TX".
  std::string text = m_text.substr(0, kDirectoryNameWidth);
  PadTo(text, kDirectoryNameWidth);
  return text;
}

std::string DirectoryName::WithDot() const {
  return std::string(WithoutTrailingBlanks(Base())) + "." + std::string(WithoutTrailingBlanks(Extension()));
}

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }
