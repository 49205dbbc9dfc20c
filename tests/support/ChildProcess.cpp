// Starting a built program from the tests as a child process.
#include "support/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "support/WideText.h"

#include <cwctype>
#include <mutex>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// Starts programs as child processes, follows them to their end and cleans up after them, once
// with the Windows API and once with POSIX calls behind the same interface. Start wires the three
// standard streams and records either a process value or an error; Wait and Ended go through Reap,
// which stores the outcome once and sets m_ended. From then on the process is neither waited for
// nor killed again. Release ends and reaps a child that is still running before its value is
// dropped, so destruction and move assignment can block briefly. A ChildPipe feeds standard input,
// and Start closes its reading end.
ChildProcess::~ChildProcess() { Release(); }

// The members' defaults already leave m_process at kNone, so the Release inside the assignment
// finds nothing to end.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept { *this = std::move(other); }

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    // A child this object already holds is killed and reaped before its fields are overwritten.
    Release();
    // The source is left at kNone, so its destructor does not end the child that has just moved
    // here.
    m_process = std::exchange(other.m_process, kNone);
    m_id = other.m_id;
    m_startError = other.m_startError;
    m_ended = other.m_ended;
    m_killed = other.m_killed;
    m_timedOut = other.m_timedOut;
    m_status = other.m_status;
    m_signal = other.m_signal;
  }
  return *this;
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  if (!Started()) return -1;
  // A negative timeout, as kNoTimeout is, skips the bounded wait and leaves the blocking Reap
  // below to wait without limit. A timeout of zero checks once and kills a child that is still
  // running.
  if (timeout.count() >= 0 && !WaitUntilEnded(timeout)) {
    m_timedOut = true;
    Kill();
  }
  // Needed after a kill too: Kill only asks for the end, and Reap waits for it and sets m_ended. A
  // later Wait then returns the same result at once.
  Reap(true);
  return m_killed ? -1 : m_status;
}

// An end seen here is recorded by Reap, so the status is kept for the next Wait.
bool ChildProcess::Ended() { return Started() && Reap(false); }

#ifdef _WIN32
namespace {
HANDLE AsHandle(long long value) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(value)); }
long long AsValue(HANDLE handle) { return static_cast<long long>(reinterpret_cast<std::intptr_t>(handle)); }

// One argument as CommandLineToArgvW and the C runtime split the command line: in quotes when
// it holds a blank or a quote (or is empty), a quote escaped by a backslash, and the backslashes
// before a quote, or before the closing one, doubled.
std::wstring Quoted(const std::wstring& arg) {
  // Arguments with nothing to protect go through unchanged, even with backslashes in them, since
  // those are special only before a quote.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  for (auto at = arg.begin();; ++at) {
    std::size_t backslashes = 0;
    for (; at != arg.end() && *at == L'\\'; ++at) ++backslashes;
    if (at == arg.end()) {
      quoted.append(backslashes * 2, L'\\');
      break;
    }
    if (*at == L'"') {
      // Twice the run plus one: a"b has no backslashes before its quote and gives "a\"b", while
      // one backslash before the quote becomes three.
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    quoted.push_back(*at);
  }
  quoted.push_back(L'"');
  return quoted;
}

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// This process's environment with `added` set over it, as the block CreateProcessW takes:
// NAME=VALUE strings sorted by name regardless of case, each ended by a NUL, then one more.
std::wstring EnvironmentBlock(const std::map<std::string, std::string>& added) {
  // The upper-cased key makes Path and PATH one entry, so an added variable replaces the existing
  // one whatever its case, and walking the map gives the sorted order.
  std::map<std::wstring, std::wstring> entries;   // by the upper-cased name
  if (wchar_t* strings = ::GetEnvironmentStringsW()) {
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
      const std::wstring text(entry);
      // Names begin after the first character, for the "=C:=C:\folder" entries of the drives.
      const std::size_t equals = text.find(L'=', 1);
      entries[Upper(text.substr(0, equals))] = text;
    }
    ::FreeEnvironmentStringsW(strings);
  }
  for (const auto& [name, value] : added) entries[Upper(WideText(name))] = WideText(name) + L"=" + WideText(value);
  std::wstring block;
  for (const auto& [name, entry] : entries) {
    block += entry;
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

HANDLE OpenStream(const std::string& path, DWORD access, DWORD disposition) {
  // The TRUE makes the handle inheritable, without which the child could not use it as a standard
  // stream.
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(WideText(path.empty() ? NullDevice() : path).c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Children are started one at a time: a handle made inheritable for one child is not inherited
// by another started meanwhile from another thread.
std::mutex& StartLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

const char* NullDevice() { return "NUL"; }

void SetEnvironment(const std::string& name, const std::string& value) {
  ::SetEnvironmentVariableW(WideText(name).c_str(), WideText(value).c_str());
}

void UnsetEnvironment(const std::string& name) { ::SetEnvironmentVariableW(WideText(name).c_str(), nullptr); }

ChildPipe::ChildPipe() {
  HANDLE read = nullptr, write = nullptr;
  if (::CreatePipe(&read, &write, nullptr, 0)) {
    m_read = AsValue(read);
    m_write = AsValue(write);
  }
}

ChildPipe::~ChildPipe() {
  CloseReading();
  CloseWriting();
}

bool ChildPipe::Write(std::string_view bytes) {
  while (!bytes.empty() && m_write != kNone) {
    DWORD written = 0;
    // Each call passes at most 1 MiB, which keeps the size within a DWORD; the loop carries on
    // with the rest.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    if (!::WriteFile(AsHandle(m_write), bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  // With the writing end closed this is false for any bytes given, and true for an empty view.
  return bytes.empty();
}

void ChildPipe::CloseWriting() {
  if (m_write != kNone) ::CloseHandle(AsHandle(m_write));
  m_write = kNone;
}

void ChildPipe::CloseReading() {
  if (m_read != kNone) ::CloseHandle(AsHandle(m_read));
  m_read = kNone;
}

ChildProcess ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& folder, const ChildStreams& streams,
                                 const std::map<std::string, std::string>& environment) {
  ChildProcess child;
  std::wstring commandLine = L"\"" + WideText(program) + L"\"";
  for (const std::string& arg : args) commandLine += L" " + Quoted(WideText(arg));
  std::wstring block = EnvironmentBlock(environment);

  // Held until the function returns, which covers the whole time from making the handles
  // inheritable to closing them.
  const std::lock_guard<std::mutex> one(StartLock());
  HANDLE in = INVALID_HANDLE_VALUE;
  // False when standard input is the pipe's own handle: CloseReading closes that one, and closing
  // it here as well would close it twice.
  bool ownIn = true;
  if (streams.inputPipe != nullptr && streams.inputPipe->m_read != ChildPipe::kNone) {
    in = AsHandle(streams.inputPipe->m_read);
    ownIn = false;
    ::SetHandleInformation(in, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  } else {
    in = OpenStream(streams.input, GENERIC_READ, OPEN_EXISTING);
  }
  // Append access without general write access makes the system put each write at the end of the
  // file, and OPEN_ALWAYS keeps what it already holds.
  const HANDLE out = streams.appendOutput ? OpenStream(streams.output, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS)
                                          : OpenStream(streams.output, GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE err = OpenStream(streams.error, GENERIC_WRITE, CREATE_ALWAYS);
  // The answer when a stream could not be opened; once a start is attempted, either outcome
  // overwrites it.
  child.m_startError = ERROR_INVALID_HANDLE;

  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
    // Only the three streams go to the child, by name in the list of handles it inherits.
    std::vector<HANDLE> inherited{in};
    for (const HANDLE handle : {out, err}) {
      if (std::find(inherited.begin(), inherited.end(), handle) == inherited.end()) inherited.push_back(handle);
    }
    // The first call, with no list, serves only to report the size of buffer that the second one
    // needs.
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> attributes(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    // The list keeps a pointer to the handles rather than a copy, so `inherited` must stay alive
    // and unchanged until the process has been created.
    const bool listed = ::InitializeProcThreadAttributeList(list, 1, 0, &size) &&
                        ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                                    inherited.size() * sizeof(HANDLE), nullptr, nullptr);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = in;
    startup.StartupInfo.hStdOutput = out;
    startup.StartupInfo.hStdError = err;
    // If the list could not be made, the start still goes ahead, but the child then inherits every
    // inheritable handle of this process.
    startup.lpAttributeList = listed ? list : nullptr;
    PROCESS_INFORMATION started{};
    const std::wstring where = WideText(folder);
    // The command line is passed as a writable buffer because CreateProcessW may modify it. With
    // no separate application name, the program is taken from the quoted first part.
    const auto create = [&] {
      return ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                              CREATE_UNICODE_ENVIRONMENT | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0), block.data(),
                              where.empty() ? nullptr : where.c_str(), &startup.StartupInfo, &started) != 0;
    };
    bool created = create();
    // Wine now and then refuses a start with ERROR_INTERNAL_ERROR (about once in some thousand
    // starts, under load); the same start tried again goes through.
    for (int retry = 0; !created && ::GetLastError() == ERROR_INTERNAL_ERROR && retry < 5; ++retry) {
      // At most five retries, so the pauses add up to about 100 ms before the error is reported.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      created = create();
    }
    if (created) {
      ::CloseHandle(started.hThread);
      // The open handle keeps the exit code readable after the child has ended; Release closes it.
      child.m_process = AsValue(started.hProcess);
      child.m_id = static_cast<long>(started.dwProcessId);
      child.m_startError = 0;
    } else {
      // Read before the cleanup calls below, which could replace the thread's last error.
      child.m_startError = static_cast<long>(::GetLastError());
    }
    if (listed) ::DeleteProcThreadAttributeList(list);
  }
  if (ownIn && in != INVALID_HANDLE_VALUE) ::CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) ::CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE && err != out) ::CloseHandle(err);
  // Done after a failed start too. If this process kept the reading end open, Write could not
  // notice that the child had stopped reading.
  if (streams.inputPipe != nullptr) streams.inputPipe->CloseReading();
  return child;
}

bool ChildProcess::Reap(bool block) {
  if (m_ended) return true;
  const HANDLE process = AsHandle(m_process);
  // Without blocking, a zero wait just tests the handle, and a child still running leaves the
  // fields untouched.
  if (::WaitForSingleObject(process, block ? INFINITE : 0) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  m_status = ::GetExitCodeProcess(process, &code) ? static_cast<int>(code) : -1;
  m_ended = true;
  return true;
}

bool ChildProcess::WaitUntilEnded(std::chrono::milliseconds timeout) {
  return m_ended || ::WaitForSingleObject(AsHandle(m_process), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

void ChildProcess::Kill() {
  if (!Started() || m_ended) return;
  // The child's exit code becomes 1, but m_killed makes Wait report -1 instead.
  if (::TerminateProcess(AsHandle(m_process), 1)) m_killed = true;
}

void ChildProcess::Release() {
  if (!Started()) return;
  if (!m_ended) {
    Kill();
    Reap(true);
  }
  ::CloseHandle(AsHandle(m_process));
  m_process = kNone;
}
#else
const char* NullDevice() { return "/dev/null"; }

void SetEnvironment(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }

void UnsetEnvironment(const std::string& name) { ::unsetenv(name.c_str()); }

ChildPipe::ChildPipe() {
  int fds[2];
  // Close-on-exec keeps both ends out of started programs. A child holding a copy of the writing
  // end would never see the end of its input.
  if (::pipe2(fds, O_CLOEXEC) == 0) {
    m_read = fds[0];
    m_write = fds[1];
  }
  // A child that stops reading early closes the pipe: that is no failure of the test program.
  ::signal(SIGPIPE, SIG_IGN);
}

ChildPipe::~ChildPipe() {
  CloseReading();
  CloseWriting();
}

bool ChildPipe::Write(std::string_view bytes) {
  while (!bytes.empty() && m_write != kNone) {
    // May take only part of the bytes, and blocks while the pipe is full. With SIGPIPE ignored, a
    // reader that has gone shows up as an error result.
    const ssize_t n = ::write(static_cast<int>(m_write), bytes.data(), bytes.size());
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return bytes.empty();
}

void ChildPipe::CloseWriting() {
  if (m_write != kNone) ::close(static_cast<int>(m_write));
  m_write = kNone;
}

void ChildPipe::CloseReading() {
  if (m_read != kNone) ::close(static_cast<int>(m_read));
  m_read = kNone;
}

ChildProcess ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& folder, const ChildStreams& streams,
                                 const std::map<std::string, std::string>& environment) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  // These point into the strings of argv, which must not be changed or resized before execv; the
  // null that follows ends the array.
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  const int pipeRead = streams.inputPipe != nullptr ? static_cast<int>(streams.inputPipe->m_read) : -1;
  const std::string input = streams.input.empty() ? NullDevice() : streams.input;
  const std::string output = streams.output.empty() ? NullDevice() : streams.output;
  const std::string error = streams.error.empty() ? NullDevice() : streams.error;

  ChildProcess child;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Set after the fork, so the added variables reach the child and this process's own
    // environment stays as it was.
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    const int in = pipeRead >= 0 ? pipeRead : ::open(input.c_str(), O_RDONLY | O_NOCTTY);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | (streams.appendOutput ? O_APPEND : O_TRUNC), 0600);
    const int err = ::open(error.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_TRUNC, 0600);
    // _exit leaves at once, without running the exit handlers or flushing the stdio buffers copied
    // from the parent, whose text would otherwise be written twice.
    if (in < 0 || out < 0 || err < 0 || ::chdir(folder.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execv(program.c_str(), pointers.data());
    ::_exit(127);
  }
  // Only a failed fork counts as not started. A failure later in the child leaves Started() true
  // and appears as status 127 from Wait.
  if (pid > 0) {
    child.m_process = pid;
    child.m_id = pid;
  } else {
    child.m_startError = errno;
  }
  if (streams.inputPipe != nullptr) streams.inputPipe->CloseReading();
  return child;
}

bool ChildProcess::Reap(bool block) {
  if (m_ended) return true;
  int status = 0;
  const pid_t pid = static_cast<pid_t>(m_process);
  pid_t got;
  do {
    got = ::waitpid(pid, &status, block ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  // Zero comes only from WNOHANG and means the child is still running. An error counts as ended,
  // with m_status left at -1, so callers do not wait forever.
  if (got == 0) return false;
  m_ended = true;
  // An exit with 3 gives status 3 and signal 0; an end by SIGKILL gives signal 9 and leaves the
  // status at -1.
  if (got == pid && WIFEXITED(status)) m_status = WEXITSTATUS(status);
  if (got == pid && WIFSIGNALED(status)) m_signal = WTERMSIG(status);
  return true;
}

bool ChildProcess::WaitUntilEnded(std::chrono::milliseconds timeout) {
  if (m_ended) return true;
  // A descriptor of the process becomes readable when it ends (Linux 5.3 and later); where the
  // system has none, the end is looked for every few milliseconds.
#ifdef SYS_pidfd_open
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(m_process), 0));
#else
  const int process = -1;
#endif
  if (process >= 0) {
    pollfd ended{process, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&ended, 1, static_cast<int>(timeout.count()));
    } while (ready < 0 && errno == EINTR);
    ::close(process);
    // Zero means the time ran out. The poll only observes the end, so the child remains to be
    // reaped by the caller.
    return ready > 0;
  }
  const auto end = std::chrono::steady_clock::now() + timeout;
  // On this path the child is reaped as soon as its end is seen, and Wait's later Reap returns at
  // once through m_ended. The check comes before the clock, so even a zero timeout looks once.
  while (!Reap(false)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void ChildProcess::Kill() {
  // Once a child is reaped, the system may give its pid to another process, so m_ended must stop
  // the signal here.
  if (!Started() || m_ended) return;
  if (::kill(static_cast<pid_t>(m_process), SIGKILL) == 0) m_killed = true;
}

void ChildProcess::Release() {
  if (!Started()) return;
  // The blocking Reap after the kill collects the child, which would otherwise stay behind as a
  // zombie.
  if (!m_ended) {
    Kill();
    Reap(true);
  }
  m_process = kNone;
}
#endif
