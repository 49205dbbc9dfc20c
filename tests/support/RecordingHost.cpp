// The scripted Host of the tests: answers what it was told to, records everything, and fails the
// test on a question nobody expected or an expected one that never came.
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Takes the oldest scripted entry, or nullopt when the script has run out. For queues whose
// elements are themselves optional the result is nested: the outer level tells whether an entry
// existed, the inner one is the scripted reply. After SaveFile(std::nullopt) the outer optional is
// engaged and holds an empty one, which differs from an empty queue.
template <typename T>
std::optional<T> TakeFront(std::deque<T>& queue) {
  if (queue.empty()) return std::nullopt;
  // Moved out first, because pop_front destroys the element that front refers to.
  T front = std::move(queue.front());
  queue.pop_front();
  return front;
}
}  // namespace

// Only at the end of the host's life is it certain that a scripted entry was not used. ADD_FAILURE
// does not stop the test, so one run reports leftovers of all kinds. The host has to be destroyed
// while its test is still running for these failures to count against it.
RecordingHost::~RecordingHost() {
  for (const auto& [id, answer] : m_answers) {
    ADD_FAILURE() << "scripted answer " << static_cast<int>(answer) << " for message id " << static_cast<int>(id)
                  << " was never asked for";
  }
  if (!m_openFiles.empty()) ADD_FAILURE() << m_openFiles.size() << " scripted open dialog(s) never shown";
  if (!m_saveFiles.empty()) ADD_FAILURE() << m_saveFiles.size() << " scripted save dialog(s) never shown";
  if (!m_folders.empty()) ADD_FAILURE() << m_folders.size() << " scripted folder browser(s) never shown";
  if (!m_hardware.empty()) ADD_FAILURE() << m_hardware.size() << " scripted hardware dialog(s) never shown";
  if (!m_banks.empty()) ADD_FAILURE() << m_banks.size() << " scripted bank dialog(s) never shown";
}

RecordingHost& RecordingHost::Answer(MsgId id, ::Answer answer) {
  // An id may be scripted repeatedly; Ask searches from the front, so its answers are used in the
  // order they were added.
  m_answers.emplace_back(id, answer);
  return *this;
}
RecordingHost& RecordingHost::OpenFiles(std::vector<std::string> paths) {
  m_openFiles.push_back(std::move(paths));
  return *this;
}
RecordingHost& RecordingHost::SaveFile(std::optional<std::string> path) {
  // An empty optional is a valid entry: the dialog then returns no path and the test does not
  // fail.
  m_saveFiles.push_back(std::move(path));
  return *this;
}
RecordingHost& RecordingHost::Folder(std::optional<std::string> folder) {
  m_folders.push_back(std::move(folder));
  return *this;
}
RecordingHost& RecordingHost::Hardware(std::optional<HardwareChoice> choice) {
  m_hardware.push_back(std::move(choice));
  return *this;
}
RecordingHost& RecordingHost::Bank(std::optional<std::uint8_t> bank) {
  m_banks.push_back(bank);
  return *this;
}

std::vector<std::string> RecordingHost::Texts() const {
  std::vector<std::string> texts;
  for (const Message& message : messages) texts.push_back(message.text);
  return texts;
}

// Pending script entries remain due, so the destructor still reports them if they are not used
// afterwards.
void RecordingHost::ClearRecord() {
  messages.clear();
  fileDialogs.clear();
  folderRequests.clear();
  hardwarePresets.clear();
  bankRequests.clear();
}

::Answer RecordingHost::Ask(const Message& message) {
  // Recorded before the lookup, so an unexpected question also shows up in messages and Texts().
  messages.push_back(message);
  // The first scripted answer for this id, wherever it stands: questions of different kinds
  // may come in any order.
  const auto scripted = std::find_if(m_answers.begin(), m_answers.end(),
                                     [&](const auto& entry) { return entry.first == message.id; });
  if (scripted != m_answers.end()) {
    // Copied before the erase, which invalidates the iterator.
    const ::Answer answer = scripted->second;
    m_answers.erase(scripted);
    return answer;
  }
  // Reached only without a scripted answer. An answer scripted for an OK message is consumed above
  // like any other.
  if (message.buttons != Buttons::Ok) {
    ADD_FAILURE() << "unexpected question (id " << static_cast<int>(message.id) << "): \"" << message.text << "\"";
  }
  // The failure above is not fatal, so the caller still needs an answer to carry on with.
  return SafeAnswer(message.buttons);
}

std::vector<std::string> RecordingHost::ChooseOpenFiles(const FileDialogRequest& request) {
  fileDialogs.push_back(request);
  std::optional<std::vector<std::string>> paths = TakeFront(m_openFiles);
  // Tests for a missing entry, not for an empty list: OpenFiles({}) returns no paths without a
  // failure.
  if (!paths) {
    ADD_FAILURE() << "unexpected open dialog \"" << request.title << "\"";
    return {};
  }
  return *paths;
}

std::optional<std::string> RecordingHost::ChooseSaveFile(const FileDialogRequest& request) {
  fileDialogs.push_back(request);
  std::optional<std::optional<std::string>> path = TakeFront(m_saveFiles);
  if (!path) {
    ADD_FAILURE() << "unexpected save dialog \"" << request.title << "\"";
    return std::nullopt;
  }
  return *path;
}

std::optional<std::string> RecordingHost::BrowseForFolder(const std::string& initialFolder) {
  folderRequests.push_back(initialFolder);
  std::optional<std::optional<std::string>> folder = TakeFront(m_folders);
  if (!folder) {
    ADD_FAILURE() << "unexpected folder browser at \"" << initialFolder << "\"";
    return std::nullopt;
  }
  return *folder;
}

std::optional<HardwareChoice> RecordingHost::ChooseHardware(int presetType) {
  hardwarePresets.push_back(presetType);
  std::optional<std::optional<HardwareChoice>> choice = TakeFront(m_hardware);
  // Checks the outer level only; a scripted nullopt passes through the return below.
  if (!choice) {
    ADD_FAILURE() << "unexpected hardware dialog (preset " << presetType << ")";
    return std::nullopt;
  }
  return *choice;
}

std::optional<std::uint8_t> RecordingHost::ChooseBank(const CCAR& car, std::uint16_t requiredSize) {
  (void)car;
  bankRequests.push_back(requiredSize);
  std::optional<std::optional<std::uint8_t>> bank = TakeFront(m_banks);
  if (!bank) {
    ADD_FAILURE() << "unexpected bank dialog (size " << requiredSize << ")";
    return std::nullopt;
  }
  // Returned as scripted, without comparing it with the car or the required size.
  return *bank;
}
