// Line ends between the 8-bit machine (0x9B) and the PC (CR LF), and the editor's Reset and OK.
#include <gtest/gtest.h>

#include "document/TextConversion.h"
#include "document/TextEditorModel.h"

namespace {

TEST(EolToCrLf, TurnsEveryEndOfLineIntoCrLf) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"A\x9b" "B\x9b", "A\r\nB\r\n"},
      {"\x9b\x9b", "\r\n\r\n"},
      {"A\rB\nC\xff", "A\rB\nC\xff"},   // other bytes pass unchanged
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(EolToCrLf(in), out) << in;
}

TEST(EolToLf, TurnsEveryEndOfLineIntoALineFeedAndNothingElse) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"A\x9b" "B\x9b\x9b", "A\nB\n\n"},
      {std::string("A\r\nB\0\xff", 6), std::string("A\r\nB\0\xff", 6)},   // CR, LF, zero and 8-bit bytes pass
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(EolToLf(in), out) << testing::PrintToString(in);
}

TEST(CrLfToEol, TurnsCrLfPairsThenLoneLfIntoEndOfLineAndKeepsALoneCr) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"A\r\nB", "A\x9b" "B"},
      {"\n", "\x9b"},
      {"\r", "\r"},
      {"A\r", "A\r"},
      {"\r\r\n", "\r\x9b"},
      {"\r\n\n", "\x9b\x9b"},
      {"\n\r", "\x9b\r"},
      {"\r\n\r\n", "\x9b\x9b"},
      {"\n\r\n", "\x9b\x9b"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CrLfToEol(in), out) << testing::PrintToString(in);
}

TEST(TextEditorModel, OpensWithCrLfAndGivesBackTheStoredBytesUnchanged) {
  TextEditorModel editor("L1\x9bL2\x9b", "CONFIG  SYS");
  EXPECT_EQ(editor.Title(), "CONFIG  SYS");
  EXPECT_EQ(editor.Reset(), "L1\r\nL2\r\n");   // two lines and an empty third
  EXPECT_EQ(editor.Accept(editor.Text()), "L1\x9bL2\x9b");
}

TEST(TextEditorModel, ResetIsEnabledByAChangeAndRestoresTheOpeningText) {
  TextEditorModel editor("A\x9b", "CONFIG  SYS");
  const std::string opening = editor.Reset();
  EXPECT_FALSE(editor.ResetEnabled());
  editor.TextChanged();
  EXPECT_TRUE(editor.ResetEnabled());
  EXPECT_EQ(editor.Reset(), opening);   // the stored CR LF text: no 0x9B is left to convert
  EXPECT_FALSE(editor.ResetEnabled());
  EXPECT_EQ(editor.Accept("B\r\nC"), "B\x9b" "C");   // no final line end: the caller adds it
}

}  // namespace
