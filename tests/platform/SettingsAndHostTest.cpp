// The in-memory settings store, and the recording Host's own rules: an unexpected question or
// dialog fails the test and gets the safe answer; a scripted answer never used fails it too.
#include <gtest/gtest-spi.h>

#include "PlatformFixture.h"
#include "platform/SettingsStore.h"

// Pins down the rules that other tests rely on when they use MemorySettings and RecordingHost in
// place of real settings and dialogs. Settings are looked up by section and key, with a fallback
// when the value is absent or not a number. For the host, answers are scripted first and then
// consumed by questions, and breaking the script is itself a test failure. Those failures are
// caught with EXPECT_NONFATAL_FAILURE, so they count as passes here.
TEST(MemorySettings, ReadsBackWhatWasWrittenAndFallsBackOtherwise) {
  MemorySettings settings;
  EXPECT_EQ(settings.GetInt("Settings", "HPos", 100), 100);
  settings.WriteInt("Settings", "HPos", -20);
  settings.WriteString("Settings", "Name", "x7");
  settings.WriteString("Recent File List", "File1", "/a.rom");

  EXPECT_EQ(settings.GetInt("Settings", "HPos", 100), -20);
  EXPECT_EQ(settings.GetInt("Settings", "Name", 5), 5);   // not a number
  EXPECT_EQ(settings.GetString("Recent File List", "File1"), "/a.rom");
  EXPECT_EQ(settings.GetString("Settings", "File1"), std::nullopt);   // sections are apart

  settings.Remove("Settings", "HPos");
  EXPECT_EQ(settings.GetInt("Settings", "HPos", 100), 100);
}

TEST(RecordingHostRules, ScriptedAnswersGoByIdInOrder) {
  RecordingHost host;
  // Answers queue per id: ReplaceExisting gives Yes and then No, even though RemoveFiles was
  // scripted between them and is asked first.
  host.Answer(MsgId::ReplaceExisting, Answer::Yes).Answer(MsgId::RemoveFiles, Answer::No);
  host.Answer(MsgId::ReplaceExisting, Answer::No);

  EXPECT_EQ(host.Ask({MsgId::RemoveFiles, "r", Icon::Warning, Buttons::YesNo, Answer::No}), Answer::No);
  EXPECT_EQ(host.Ask({MsgId::ReplaceExisting, "a", Icon::Warning, Buttons::YesNo, Answer::No}), Answer::Yes);
  EXPECT_EQ(host.Ask({MsgId::ReplaceExisting, "b", Icon::Warning, Buttons::YesNo, Answer::No}), Answer::No);
  EXPECT_EQ(host.Error(MsgId::Other, "plain"), Answer::Ok);
  EXPECT_EQ(host.Texts(), (std::vector<std::string>{"r", "a", "b", "plain"}));
}

TEST(RecordingHostRules, AnUnexpectedQuestionFailsAndIsAnsweredSafely) {
  RecordingHost host;
  // Both start as Yes, and the questions below pass Yes as their last field too, so No and Cancel
  // can come only from the host's safe choice.
  Answer yesNo = Answer::Yes;
  Answer yesNoCancel = Answer::Yes;
  EXPECT_NONFATAL_FAILURE(yesNo = host.Ask({MsgId::RemoveFiles, "Remove?", Icon::Warning, Buttons::YesNo, Answer::Yes}),
                          "Remove?");
  EXPECT_NONFATAL_FAILURE(
      yesNoCancel = host.Ask({MsgId::SaveChanges, "Save?", Icon::Warning, Buttons::YesNoCancel, Answer::Yes}), "Save?");
  EXPECT_EQ(yesNo, Answer::No);
  EXPECT_EQ(yesNoCancel, Answer::Cancel);

  // The starting text tells a dialog that returned nothing from an assignment that did not happen.
  std::optional<std::string> saved = "not asked";
  EXPECT_NONFATAL_FAILURE(saved = host.ChooseSaveFile({}), "unexpected save dialog");
  EXPECT_EQ(saved, std::nullopt);
  EXPECT_EQ(host.fileDialogs.size(), 1u);
}

TEST(RecordingHostRules, AScriptLeftUnusedFailsTheTest) {
  // The host lives inside the block so that its destructor, which reports the leftover script,
  // runs while the macro is still collecting failures.
  EXPECT_NONFATAL_FAILURE(
      {
        RecordingHost host;
        host.Answer(MsgId::ReplaceNewer, Answer::Yes);
      },
      "never asked");
  EXPECT_NONFATAL_FAILURE(
      {
        RecordingHost host;
        host.Folder("/tmp");
      },
      "never shown");
}
