// The command-line parser of a batch build: value switches /I, /K, /O and the standard handling
// that decides between a new and an opened image.
#include "batch/CmdLine.h"

#include <cctype>

#include "platform/Files.h"

namespace {
constexpr char kListSwitch = 'I';
constexpr char kKernelSwitch = 'K';
constexpr char kOutputSwitch = 'O';

bool TakesValue(char letter) { return letter == kListSwitch || letter == kKernelSwitch || letter == kOutputSwitch; }
}  // namespace

void CKRVCmdLine::ParseParam(const std::string& param, bool isSwitch, bool isLast) {
  if (isSwitch) {
    // A switch ends any value still expected: "/I /O out.rom" leaves /I without a value.
    m_pendingSwitch = 0;
    m_valueExpected = false;
    // Only the first letter counts, so /i, -I and /Input are the same switch.
    const char letter = param.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(param[0])));
    if (TakesValue(letter)) {
      m_pendingSwitch = letter;
      m_valueExpected = true;
      return;
    }
  } else if (m_valueExpected) {
    if (m_pendingSwitch == kListSwitch) m_strListFile = param;
    if (m_pendingSwitch == kOutputSwitch) m_strOutputFile = param;
    // /K's value is consumed so that it never becomes the image name.
    m_pendingSwitch = 0;
    m_valueExpected = false;
    return;
  }
  ParseStandard(param, isSwitch, isLast);
}

void CKRVCmdLine::ParseStandard(const std::string& param, bool isSwitch, bool isLast) {
  if (isSwitch) {
    m_otherSwitches.push_back(param);
  } else if (m_strFileName.empty()) {
    m_strFileName = param;
  }
  // Only a parameter that reaches this step as the last one turns a named image into the open
  // command; a line ending in a value switch or its value keeps the new, empty image.
  if (isLast && m_nShellCommand == Command::FileNew && !m_strFileName.empty()) m_nShellCommand = Command::FileOpen;
}

void CKRVCmdLine::ParseArguments(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A "/" starts a switch only when no further "/" follows: "/O" and "/Input" are switches,
    // "/home/user/base.rom" (what a desktop hands over for a double-clicked image) is a path.
    const bool dashSwitch = !arg.empty() && arg[0] == '-';
    const bool slashSwitch = !arg.empty() && arg[0] == '/' && arg.find('/', 1) == std::string::npos;
    const bool isSwitch = dashSwitch || slashSwitch;
    ParseParam(isSwitch ? arg.substr(1) : arg, isSwitch, i + 1 == args.size());
  }
}

void ApplyMostRecentFile(CKRVCmdLine& cmdLine, const std::optional<std::string>& mostRecent) {
  if (!cmdLine.m_strFileName.empty() || !mostRecent || mostRecent->empty()) return;
  if (files::CanOpenForReading(*mostRecent)) {
    cmdLine.m_strFileName = *mostRecent;
    cmdLine.m_nShellCommand = CKRVCmdLine::Command::FileOpen;
  } else {
    cmdLine.m_nShellCommand = CKRVCmdLine::Command::FileNew;
  }
}
