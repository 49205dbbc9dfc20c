#pragma once
// A Host for tests: answers from a script, records every message with its icon and buttons and
// every dialog request, and fails the test on a question it was not told to expect — so tests
// assert exact texts and nothing ever blocks.
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Host.h"
#include "support/MessagePrint.h"

class RecordingHost : public Host {
 public:
  ~RecordingHost() override;

  // The next question with this id gets `answer`. Questions are messages with more than an OK
  // button; plain OK messages are recorded and need no script.
  RecordingHost& Answer(MsgId id, ::Answer answer);
  RecordingHost& OpenFiles(std::vector<std::string> paths);          // next open dialog
  RecordingHost& SaveFile(std::optional<std::string> path);          // next save dialog
  RecordingHost& Folder(std::optional<std::string> folder);          // next folder browser
  RecordingHost& Hardware(std::optional<HardwareChoice> choice);     // next hardware dialog
  RecordingHost& Bank(std::optional<std::uint8_t> bank);             // next bank dialog

  // What was shown, in order.
  std::vector<Message> messages;
  std::vector<FileDialogRequest> fileDialogs;
  std::vector<std::string> folderRequests;   // initial folders of the browser
  std::vector<int> hardwarePresets;
  std::vector<std::uint16_t> bankRequests;

  // The texts of all messages, in order.
  std::vector<std::string> Texts() const;
  // Clears what was recorded (the script stays).
  void ClearRecord();

  ::Answer Ask(const Message& message) override;
  std::vector<std::string> ChooseOpenFiles(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override;
  std::optional<std::string> BrowseForFolder(const std::string& initialFolder) override;
  std::optional<HardwareChoice> ChooseHardware(int presetType) override;
  std::optional<std::uint8_t> ChooseBank(const CCAR& car, std::uint16_t requiredSize) override;

 private:
  std::deque<std::pair<MsgId, ::Answer>> m_answers;
  std::deque<std::vector<std::string>> m_openFiles;
  std::deque<std::optional<std::string>> m_saveFiles;
  std::deque<std::optional<std::string>> m_folders;
  std::deque<std::optional<HardwareChoice>> m_hardware;
  std::deque<std::optional<std::uint8_t>> m_banks;
};
