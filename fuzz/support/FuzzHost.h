#pragma once
// A Host for fuzzers: shows nothing, and answers every question from the fuzzer's bytes (Yes or
// No, OK or Cancel, a bank of the image or none), so that a run explores both sides of each
// question. Dialogs that choose files or folders are cancelled.
#include <cstdint>
#include <functional>
#include <map>

#include "image/CAR.h"
#include "platform/Host.h"

class FuzzHost : public Host {
 public:
  // `nextByte` gives the byte that decides the next answer.
  explicit FuzzHost(std::function<std::uint8_t()> nextByte) : m_nextByte(std::move(nextByte)) {}

  Answer Ask(const Message& message) override {
    ++m_shown[message.id];
    const bool first = (m_nextByte() & 1) == 0;
    switch (message.buttons) {
      case Buttons::Ok: return Answer::Ok;
      case Buttons::OkCancel: return first ? Answer::Ok : Answer::Cancel;
      case Buttons::YesNo: return first ? Answer::Yes : Answer::No;
      case Buttons::YesNoCancel: return first ? Answer::Yes : (m_nextByte() & 1) ? Answer::No : Answer::Cancel;
    }
    return Answer::Cancel;
  }
  // How often a message of this kind was shown.
  int Shown(MsgId id) const {
    const auto it = m_shown.find(id);
    return it == m_shown.end() ? 0 : it->second;
  }

  std::vector<std::string> ChooseOpenFiles(const FileDialogRequest&) override { return {}; }
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> BrowseForFolder(const std::string&) override { return std::nullopt; }
  std::optional<HardwareChoice> ChooseHardware(int presetType) override { return HardwareChoice{presetType, "128"}; }
  std::optional<std::uint8_t> ChooseBank(const CCAR&, std::uint16_t) override { return m_nextByte(); }

 private:
  std::function<std::uint8_t()> m_nextByte;
  std::map<MsgId, int> m_shown;
};
