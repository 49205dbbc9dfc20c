#pragma once
// The Host of krvtool: every message of the core goes to standard error as one line,
// "krvtool: TEXT";
// questions are answered by the command's policy (or, where a command says so, from standard
// input), and the question and its answer are both printed, so a log shows what happened;
// dialogs are answered from the command's arguments, and a dialog without an argument to answer
// it is cancelled.
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Host.h"

class CliHost : public Host {
 public:
  explicit CliHost(std::ostream& err, std::istream& in);

  // The answer to every question with this id, and why (shown beside it, e.g. "--yes").
  void SetAnswer(MsgId id, Answer answer, std::string reason = {});
  // Questions with this id are put to the user on standard input ("y" or "yes" is Yes).
  void AskOnInput(MsgId id);
  // Replies read from an input that is not a terminal are printed after the prompt, so that a
  // log shows them as a terminal would.
  void SetEchoReplies(bool echo) { m_echoReplies = echo; }

  // Dialog answers taken from the arguments.
  void SetOpenFiles(FileDialogId id, std::vector<std::string> paths) { m_openFiles[id] = std::move(paths); }
  void SetHardware(HardwareChoice choice) { m_hardware = std::move(choice); }
  void SetBank(std::uint8_t bank) { m_bank = bank; }

  // krvtool's own lines, in the same form as the core's messages. Fail also counts as an error.
  void Note(const std::string& text);
  void Fail(const std::string& text);

  int ErrorCount() const { return m_errors; }
  // Whether every question with this id is answered Yes by the command's policy.
  bool AnswersYes(MsgId id) const;
  // The image the command works on, as given, for the messages about its files.
  void SetImagePath(std::string path) { m_imagePath = std::move(path); }
  const std::string& ImagePath() const { return m_imagePath; }
  // "IMAGE: ", the start of a message about the image; empty before one is opened.
  std::string About() const { return m_imagePath.empty() ? std::string() : m_imagePath + ": "; }
  // Whether a question with this id was answered so.
  bool Answered(MsgId id, Answer answer) const;

  Answer Ask(const Message& message) override;
  std::vector<std::string> ChooseOpenFiles(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override;
  std::optional<std::string> BrowseForFolder(const std::string& initialFolder) override;
  std::optional<HardwareChoice> ChooseHardware(int presetType) override;
  std::optional<std::uint8_t> ChooseBank(const CCAR& car, std::uint16_t requiredSize) override;

 private:
  // The reply read for `message`, and why it is what it is.
  std::pair<Answer, std::string> AnswerFromInput(const Message& message);
  void Print(const std::string& text);
  // The core's message as one line of krvtool's.
  static std::string OneLine(const Message& message);

  std::ostream& m_err;
  std::istream& m_in;
  std::map<MsgId, std::pair<Answer, std::string>> m_policy;
  std::set<MsgId> m_askOnInput;
  std::map<FileDialogId, std::vector<std::string>> m_openFiles;
  std::optional<HardwareChoice> m_hardware;
  std::optional<std::uint8_t> m_bank;
  std::vector<std::pair<MsgId, Answer>> m_answers;
  std::string m_imagePath;
  int m_errors = 0;
  bool m_echoReplies = false;
  bool m_repliesEnded = false;   // a reply was too long: no more are read
};
