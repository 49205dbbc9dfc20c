// The process's start, standard streams and their names on Windows.
#include "platform/Process.h"

#include "platform/win32/Win32.h"

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "image/Clock.h"
#include "platform/Paths.h"

namespace {
// The local time of a moment by the system's time zone, as a C broken-down time: the C
// runtime's localtime would read the TZ variable by rules of its own.
std::tm SystemLocalTime(std::int64_t seconds) {
  std::tm parts{};
  win32::LocalSystemTime(seconds, parts);
  return parts;
}
}  // namespace

namespace process {

void StartTool() {
  // Text mode would turn every line feed of an image or a listing into CR LF.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // A console shows the UTF-8 of names and messages as it is written; the console's own code
  // page comes back when the program ends, for the programs run after it.
  static const UINT previous = ::GetConsoleOutputCP();
  if (previous != 0 && previous != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
    std::atexit([] { ::SetConsoleOutputCP(previous); });
  }
  SetLocalTimeConversion(SystemLocalTime);
}

void StartEditor() { SetLocalTimeConversion(SystemLocalTime); }

std::vector<std::string> Arguments(int, char**) {
  // The C runtime's argv went through the code page, which loses every character outside it.
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (wide == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(win32::Utf8(wide[i], wcslen(wide[i])));
  ::LocalFree(wide);
  return args;
}

bool StandardInputIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool StandardOutputIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool NamesStandardInput(const std::string& path) { return path == "-"; }

bool NamesADescriptor(const std::string& path) { return NamesStandardInput(path); }

bool StandardOutputIsFileOf(const std::string& path) {
  FileFacts output, input;
  if (!win32::FactsOf(::GetStdHandle(STD_OUTPUT_HANDLE), &output) || output.kind != FileFacts::Kind::Regular) {
    return false;
  }
  if (NamesStandardInput(path)) {
    if (!win32::FactsOf(::GetStdHandle(STD_INPUT_HANDLE), &input)) return false;
  } else if (!win32::FactsAt(win32::Wide(path), true, &input)) {
    return false;
  }
  return input.kind == FileFacts::Kind::Regular && input.identity == output.identity;
}

bool IsPipe(const std::string& path) { return win32::NamesPipe(win32::Wide(path)); }

const char* EndOfInputKey() { return "Ctrl+Z and Enter"; }

const char* PipeExample() { return "\\\\.\\pipe\\NAME"; }

const char* PipeNamesExample() { return "a named pipe such as \\\\.\\pipe\\NAME"; }

}  // namespace process

namespace files {

bool MayWrite(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(win32::ExtendedPath(win32::Wide(path)).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

std::string MakeScratchFolder(const std::string& prefix) {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return {};
  const std::string base = win32::Utf8(folder, length);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = base + prefix + std::to_string(::GetCurrentProcessId()) + "-" +
                             std::to_string(::GetTickCount64() + static_cast<unsigned>(attempt));
    if (::CreateDirectoryW(win32::Wide(path).c_str(), nullptr)) return path;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

}  // namespace files
