// Messages printed to standard error, questions answered by policy, dialogs by arguments.
#include "cli/CliHost.h"

#include <algorithm>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>

#include "cli/Names.h"
#include "document/BankSelectModel.h"
#include "image/Ascii.h"
#include "image/Format.h"
#include "platform/Paths.h"

namespace {
constexpr const char* kPrefix = "krvtool: ";

// Splits the messages in Ask: a question gets an answer that is chosen and recorded, any other
// message is only printed and acknowledged with Ok.
bool IsQuestion(const Message& message) {
  return message.buttons == Buttons::YesNo || message.buttons == Buttons::YesNoCancel;
}


// The longest reply read to a question; "yes" needs three characters.
constexpr std::size_t kMaxReplyLength = 64;

// The core's messages about the image that do not name it: krvtool puts the image first. The
// others name their file themselves (a save's failure, a lock, a kernel file).
bool IsAboutTheImage(MsgId id) {
  switch (id) {
    case MsgId::NoDirectory:
    case MsgId::NoFilesInImage:
    case MsgId::ImageTooLarge:
    case MsgId::UnexpectedFormat:
    case MsgId::UnallocatedWillBeLost:
    case MsgId::NoRoomForDirectoryEntry:
    case MsgId::FileTooLarge:
    case MsgId::FileAlreadyExists:
    case MsgId::ReplaceExisting:
    case MsgId::ReplaceNewer:
    case MsgId::NoRoomInUserBank:
    case MsgId::FilesUpdated:
    case MsgId::KernelBank0DoesNotFit:
    case MsgId::KernelBank3DoesNotFit:
    case MsgId::SomeFilesMayBeLost:
    case MsgId::SelectNewConfigSys:
    case MsgId::NoBankToFit:
    case MsgId::CannotRemove:
    case MsgId::NameAlreadyExists:
      return true;
    default:
      return false;
  }
}

const char* AnswerName(Answer answer) {
  switch (answer) {
    case Answer::Ok: return "OK";
    case Answer::Cancel: return "Cancel";
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
  }
  return "";
}
}  // namespace

CliHost::CliHost(std::ostream& err, std::istream& in) : m_err(err), m_in(in) {}

// A second call for the same id replaces the first. Ask looks here before it considers standard
// input, so a policy also overrides AskOnInput.
void CliHost::SetAnswer(MsgId id, Answer answer, std::string reason) { m_policy[id] = {answer, std::move(reason)}; }

void CliHost::AskOnInput(MsgId id) { m_askOnInput.insert(id); }

void CliHost::Print(const std::string& text) {
  // Every message is one line: the names and paths in it come from images and the command line,
  // so their control bytes, line feeds among them, are shown, not obeyed.
  m_err << kPrefix << Printable(text) << '\n' << std::flush;
}

namespace {
constexpr std::string_view kCannotSave = "Cannot save the file ";
constexpr std::string_view kCannotRead = "Cannot read the file ";

// A save makes its new file beside the old one: when the file may be written but its folder
// may not, it is the folder that refused, and the reason says so.
std::string SaveReason(const std::string& path, const std::string& reason) {
  const std::filesystem::path parent = files::PathOf(path).parent_path();
  const std::string folder = parent.empty() ? "." : files::TextOf(parent);
  if (files::MayWrite(path) && !files::MayWrite(folder)) {
    return "its folder " + folder + " is not writable: " + reason;
  }
  return reason;
}
}  // namespace

std::string CliHost::OneLine(const Message& message) {
  const std::string& text = message.text;
  // The core's line break stands before its last line (a question, the system's reason); any
  // earlier one belongs to a name or a path the text quotes.
  const std::size_t lastBreak = text.rfind('\n');
  if (message.id == MsgId::FileError) {
    // "Cannot save the file PATH.\nREASON" in krvtool's order: the file first, then what failed.
    const bool saving = text.rfind(kCannotSave, 0) == 0;
    if (saving || text.rfind(kCannotRead, 0) == 0) {
      const std::size_t pathStart = (saving ? kCannotSave : kCannotRead).size();
      const std::size_t pathEnd = lastBreak == std::string::npos ? text.size() : lastBreak;
      std::string path = text.substr(pathStart, pathEnd - pathStart);
      if (!path.empty() && path.back() == '.') path.pop_back();
      std::string line = path + (saving ? ": cannot save" : ": cannot read");
      if (lastBreak != std::string::npos) {
        const std::string reason = text.substr(lastBreak + 1);
        line += ": " + (saving ? SaveReason(path, reason) : reason);
      }
      return line;
    }
  }
  if (lastBreak == std::string::npos) return text;
  return text.substr(0, lastBreak) + " " + text.substr(lastBreak + 1);
}

void CliHost::Note(const std::string& text) { Print(text); }

void CliHost::Fail(const std::string& text) {
  Print(text);
  ++m_errors;
}

bool CliHost::AnswersYes(MsgId id) const {
  const auto policy = m_policy.find(id);
  return policy != m_policy.end() && policy->second.first == Answer::Yes;
}

// Searches every recorded answer, not just the latest, so one match among repeated questions is
// enough.
bool CliHost::Answered(MsgId id, Answer answer) const {
  return std::any_of(m_answers.begin(), m_answers.end(),
                     [&](const auto& entry) { return entry.first == id && entry.second == answer; });
}

namespace {
// Reads one line of at most kMaxReplyLength characters, without its line end. None at the end of
// the input; a longer line is cut there, and `tooLong` is set.
std::optional<std::string> ReadReply(std::istream& in, bool& tooLong) {
  std::string line;
  tooLong = false;
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    if (c == '\n') return line;
    if (line.size() == kMaxReplyLength) {
      tooLong = true;
      return line;
    }
    line += static_cast<char>(c);
  }
  if (line.empty()) return std::nullopt;
  return line;
}
}  // namespace

std::pair<Answer, std::string> CliHost::AnswerFromInput(const Message& message) {
  m_err << kPrefix << (message.buttons == Buttons::YesNoCancel ? "[y/n/c] " : "[y/N] ") << std::flush;
  // A reply longer than any answer is no answer, and what follows it on the input is no reply
  // to a later question either: nothing more is read.
  bool tooLong = false;
  const std::optional<std::string> reply = m_repliesEnded ? std::nullopt : ReadReply(m_in, tooLong);
  std::string line = reply.value_or("");
  if (m_echoReplies) m_err << Printable(line) << (tooLong ? "..." : "") << '\n' << std::flush;
  if (tooLong) {
    m_repliesEnded = true;
    return {SafeAnswer(message.buttons), "reply too long"};
  }
  if (!reply) return {SafeAnswer(message.buttons), "no reply"};
  std::transform(line.begin(), line.end(), line.begin(),
                 [](char c) { return static_cast<char>(AsciiLower(static_cast<std::uint8_t>(c))); });
  if (line == "y" || line == "yes") return {Answer::Yes, "answered"};
  if (message.buttons == Buttons::YesNoCancel && (line == "n" || line == "no")) return {Answer::No, "answered"};
  return {SafeAnswer(message.buttons), "answered"};
}

Answer CliHost::Ask(const Message& message) {
  Print((IsAboutTheImage(message.id) ? About() : std::string()) + OneLine(message));
  if (!IsQuestion(message)) {
    if (message.icon == Icon::Error) ++m_errors;
    return Answer::Ok;
  }

  Answer answer = SafeAnswer(message.buttons);
  std::string reason = "default";
  if (const auto policy = m_policy.find(message.id); policy != m_policy.end()) {
    answer = policy->second.first;
    reason = policy->second.second;
  } else if (m_askOnInput.count(message.id)) {
    std::tie(answer, reason) = AnswerFromInput(message);
  }
  m_answers.emplace_back(message.id, answer);
  Print(std::string("answer: ") + AnswerName(answer) + (reason.empty() ? "" : " (" + reason + ")"));
  return answer;
}

std::vector<std::string> CliHost::ChooseOpenFiles(const FileDialogRequest& request) {
  const auto it = m_openFiles.find(request.id);
  return it == m_openFiles.end() ? std::vector<std::string>{} : it->second;
}

std::optional<std::string> CliHost::ChooseSaveFile(const FileDialogRequest&) { return std::nullopt; }

std::optional<std::string> CliHost::BrowseForFolder(const std::string&) { return std::nullopt; }

std::optional<HardwareChoice> CliHost::ChooseHardware(int) { return m_hardware; }

// The bank selection dialog's rules decide what may be chosen: the bank given on the command
// line is taken only when the dialog would list it.
std::optional<std::uint8_t> CliHost::ChooseBank(const CCAR& car, std::uint16_t requiredSize) {
  const CBankSelectModel model(car, requiredSize);
  if (model.NoBankFits()) Error(MsgId::NoBankToFit, kNoBankToFit);
  if (!m_bank) return std::nullopt;
  const std::uint8_t bank = *m_bank;
  if (bank != kNoBank && bank > car.GetLastBank()) {
    Fail(About() + Format("bank %X is not in the image (banks 0 to %X)", bank, car.GetLastBank()));
    return std::nullopt;
  }
  const int item = model.ItemOfBank(bank);
  if (item < 0) {
    Fail(About() + Format("bank %X has no room left and is not offered (%d bytes free)", bank, car.BankFree(bank)));
    return std::nullopt;
  }
  Note("Bank selection: " + model.Items()[static_cast<std::size_t>(item)]);
  return bank;
}
