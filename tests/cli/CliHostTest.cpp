// krvtool's Host: what it prints, how it answers questions, and what it remembers of them.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/CliHost.h"
#include "image/CAR.h"
#include "support/ImageBuilder.h"

namespace {
// Both questions carry Answer::Yes in their last field, yet with no reply to read the tests below
// expect No for the first and Cancel for the second.
const Message kYesNo{MsgId::ReplaceExisting, "Replace?", Icon::Question, Buttons::YesNo, Answer::Yes};
const Message kYesNoCancel{MsgId::SaveChanges, "Save?", Icon::Warning, Buttons::YesNoCancel, Answer::Yes};

struct HostOnStreams {
  explicit HostOnStreams(const std::string& input = "") : in(input) {}
  std::ostringstream err;
  std::istringstream in;
  // Members are built in the order declared and destroyed in reverse, so both streams exist before
  // the host takes them and outlive it.
  CliHost host{err, in};
};

TEST(CliHostTest, MessagesArePrintedAndErrorsCounted) {
  HostOnStreams h;
  EXPECT_EQ(h.host.Inform(MsgId::FilesUpdated, "2 files updated"), Answer::Ok);
  EXPECT_EQ(h.host.ErrorCount(), 0);
  EXPECT_EQ(h.host.Error(MsgId::FileTooLarge, "too large\nsecond line"), Answer::Ok);
  h.host.Note("a note");
  h.host.Fail("a failure");
  // The line break inside the Error text comes out as a space, which keeps one message on one
  // line. Of the four calls, Error and Fail make up the count of 2.
  EXPECT_EQ(h.err.str(), "krvtool: 2 files updated\nkrvtool: too large second line\nkrvtool: a note\nkrvtool: a failure\n");
  EXPECT_EQ(h.host.ErrorCount(), 2);
}

TEST(CliHostTest, EveryMessageIsOneLineWithTheFileFirst) {
  // A FileError text is turned round to file, action, reason. In the second case the name itself
  // holds a line feed: that one is escaped as \x0A, and only the break after "b.rom." separates
  // the reason. Other messages keep their wording.
  const struct {
    Message message;
    const char* line;
  } cases[] = {
      {{MsgId::FileError, "Cannot save the file ro/d.rom.\nPermission denied"}, "ro/d.rom: cannot save: Permission denied"},
      {{MsgId::FileError, "Cannot read the file a\nb.rom.\nNo such file or directory"},
       "a\\x0Ab.rom: cannot read: No such file or directory"},
      {{MsgId::FileError, "Cannot read the file x.rom."}, "x.rom: cannot read"},
      {{MsgId::ReplaceExisting, "File A\x1B[2J.COM already exists !\nDo you want to replace it ?", Icon::Question,
        Buttons::YesNo, Answer::Yes},
       "File A\\x1B[2J.COM already exists ! Do you want to replace it ?"},
  };
  for (const auto& c : cases) {
    HostOnStreams h;
    h.host.Ask(c.message);
    // Ask goes on to print an answer line, so only the text up to the first line feed is compared.
    EXPECT_EQ(h.err.str().substr(0, h.err.str().find('\n')), std::string("krvtool: ") + c.line);
  }
}

TEST(CliHostTest, QuestionsTakeThePolicyOrTheSafeAnswer) {
  HostOnStreams h;
  h.host.SetAnswer(MsgId::ReplaceExisting, Answer::Yes, "--replace always");
  EXPECT_EQ(h.host.Ask(kYesNo), Answer::Yes);
  // The policy set above belongs to ReplaceExisting alone, so SaveChanges falls back to Cancel.
  EXPECT_EQ(h.host.Ask(kYesNoCancel), Answer::Cancel);
  EXPECT_EQ(h.err.str(),
            "krvtool: Replace?\nkrvtool: answer: Yes (--replace always)\n"
            "krvtool: Save?\nkrvtool: answer: Cancel (default)\n");
  // Answered needs both the question and the answer to match, and an answer given by default
  // counts too.
  EXPECT_TRUE(h.host.Answered(MsgId::ReplaceExisting, Answer::Yes));
  EXPECT_FALSE(h.host.Answered(MsgId::ReplaceExisting, Answer::No));
  EXPECT_TRUE(h.host.Answered(MsgId::SaveChanges, Answer::Cancel));
}

TEST(CliHostTest, RepliesReadFromInput) {
  const struct {
    const char* input;
    const Message& message;
    Answer answer;
    const char* reason;
  } cases[] = {
      {"y\n", kYesNo, Answer::Yes, "answered"},
      {"YES\n", kYesNo, Answer::Yes, "answered"},
      {"n\n", kYesNo, Answer::No, "answered"},
      {"maybe\n", kYesNo, Answer::No, "answered"},
      {"", kYesNo, Answer::No, "no reply"},
      {"No\n", kYesNoCancel, Answer::No, "answered"},
      {"c\n", kYesNoCancel, Answer::Cancel, "answered"},
      {"", kYesNoCancel, Answer::Cancel, "no reply"},
  };
  for (const auto& c : cases) {
    HostOnStreams h(c.input);
    h.host.AskOnInput(c.message.id);
    EXPECT_EQ(h.host.Ask(c.message), c.answer) << c.input;
    const std::string prompt = c.message.buttons == Buttons::YesNoCancel ? "[y/n/c] " : "[y/N] ";
    // Replies are not echoed here, so no line break follows the prompt and the answer line runs
    // straight on from it.
    EXPECT_NE(h.err.str().find("krvtool: " + prompt + "krvtool: answer: "), std::string::npos) << h.err.str();
    EXPECT_NE(h.err.str().find(std::string("(") + c.reason + ")\n"), std::string::npos) << h.err.str();
  }
}

TEST(CliHostTest, EchoedRepliesShowInTheLog) {
  HostOnStreams h("y\n");
  h.host.AskOnInput(MsgId::ReplaceExisting);
  h.host.SetEchoReplies(true);
  h.host.Ask(kYesNo);
  // With echoing on, the reply and its line break stand between the prompt and the answer line.
  EXPECT_EQ(h.err.str(), "krvtool: Replace?\nkrvtool: [y/N] y\nkrvtool: answer: Yes (answered)\n");
}

TEST(CliHostTest, DialogsAreAnsweredFromTheArgumentsOrCancelled) {
  FileDialogRequest kernel, insert;
  kernel.id = FileDialogId::KernelFile;
  insert.id = FileDialogId::InsertFiles;
  HostOnStreams h;
  EXPECT_TRUE(h.host.ChooseOpenFiles(kernel).empty());
  EXPECT_EQ(h.host.ChooseHardware(1), std::nullopt);
  EXPECT_EQ(h.host.ChooseSaveFile({}), std::nullopt);
  EXPECT_EQ(h.host.BrowseForFolder("/tmp"), std::nullopt);
  // Files are kept per dialog: these answer KernelFile, while InsertFiles still comes back empty
  // below.
  h.host.SetOpenFiles(FileDialogId::KernelFile, {"k.rom"});
  h.host.SetHardware({2, "256"});
  EXPECT_EQ(h.host.ChooseOpenFiles(kernel), std::vector<std::string>{"k.rom"});
  EXPECT_TRUE(h.host.ChooseOpenFiles(insert).empty());
  ASSERT_TRUE(h.host.ChooseHardware(1).has_value());
  EXPECT_EQ(h.host.ChooseHardware(1)->size, "256");
}

TEST(CliHostTest, ABankOutsideTheImageIsRefused) {
  CCAR car;
  ASSERT_TRUE(ImageBuilder(2).LoadInto(car));
  HostOnStreams h;
  EXPECT_EQ(h.host.ChooseBank(car, 100), std::nullopt);   // no bank given: cancelled
  h.host.SetBank(0x20);
  EXPECT_EQ(h.host.ChooseBank(car, 100), std::nullopt);
  // Banks are printed in hex, so 0x20 shows as 20 and the last of 16 banks as F. The cancelled
  // call before it printed nothing and counted no error.
  EXPECT_EQ(h.err.str(), "krvtool: bank 20 is not in the image (banks 0 to F)\n");
  EXPECT_EQ(h.host.ErrorCount(), 1);
  // kNoBank set on purpose is an answer and is returned as such, unlike a bank that was never set,
  // which gives nullopt.
  h.host.SetBank(kNoBank);
  EXPECT_EQ(h.host.ChooseBank(car, 100), kNoBank);
}
}  // namespace
