// The 8 + 3 directory name: its parts, its padded and entry forms, and the form with a dot.
#include <gtest/gtest.h>

#include "image/DirectoryName.h"

namespace {

TEST(DirectoryName, GivesItsPartsAndForms) {
  const struct {
    const char* text;
    const char* base;
    const char* extension;
    const char* entry;
    const char* withDot;
  } cases[] = {
      {"MENU    COM", "MENU    ", "COM", "MENU    COM", "MENU.COM"},
      {"MAIN       ", "MAIN    ", "   ", "MAIN       ", "MAIN."},
      // Insertion keeps a long PC name whole; its ends are the parts, the entry cuts it.
      {"LONGERNAME  TXT", "LONGERNA", "TXT", "LONGERNAME ", "LONGERNA.TXT"},
      // A short stored name gives what it has until it is padded.
      {"AB", "AB", "AB", "AB         ", "AB.AB"},
      {"", "", "", "           ", "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const DirectoryName name{std::string(c.text)};
    EXPECT_EQ(name.Base(), c.base);
    EXPECT_EQ(name.Extension(), c.extension);
    EXPECT_EQ(name.EntryForm(), c.entry);
    EXPECT_EQ(name.WithDot(), c.withDot);
    EXPECT_EQ(name.Text(), c.text);
  }
}

TEST(DirectoryName, PaddingNeverCuts) {
  EXPECT_EQ(DirectoryName("AB").Padded().Text(), "AB         ");
  EXPECT_EQ(DirectoryName("AB").Padded().Extension(), "   ");
  EXPECT_EQ(DirectoryName("LONGERNAME  TXT").Padded().Text(), "LONGERNAME  TXT");
  EXPECT_EQ(DirectoryName::FromParts("MENU", "COM").Text(), "MENU    COM");
  EXPECT_EQ(DirectoryName::FromParts("AUTORUNNER", "SYSX").Text(), "AUTORUNNERSYSX");
  EXPECT_EQ(DirectoryName::FromParts("", "").Text(), "           ");
  EXPECT_EQ(Quoted("MENU    COM"), "\"MENU    COM\"");
}

}  // namespace
