#pragma once
// Starting a built program from the tests as a child process: in a folder of the test's choosing,
// with extra environment variables, its standard streams read from and written to files or a
// pipe. fork and exec on POSIX, CreateProcessW on Windows; the same interface on both.
#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A pipe whose reading end becomes a child's standard input, and whose writing end the test
// keeps: what the test writes is what the child reads, as from another program.
class ChildPipe {
 public:
  ChildPipe();
  ~ChildPipe();
  ChildPipe(const ChildPipe&) = delete;
  ChildPipe& operator=(const ChildPipe&) = delete;

  bool Made() const { return m_write != kNone; }
  // Writes all of `bytes`; false once the reader has gone (a child that stopped reading early).
  bool Write(std::string_view bytes);
  // Closes the writing end: the child reads the end of its input.
  void CloseWriting();

 private:
  friend class ChildProcess;
  static constexpr long long kNone = -1;
  void CloseReading();
  long long m_read = kNone, m_write = kNone;   // descriptors on POSIX, HANDLEs on Windows
};

struct ChildStreams {
  std::string input = {};              // read as standard input; empty: the null device
  ChildPipe* inputPipe = nullptr;      // when given, standard input in place of `input`
  std::string output = {};             // standard output, created or emptied; empty: the null device
  bool appendOutput = false;           // standard output opened to append to, as ">>" opens it
  std::string error = {};              // standard error, created or emptied; empty: the null device
};

// A started child. A child still running when the object goes is ended and waited for, so that a
// failed test leaves no program behind.
class ChildProcess {
 public:
  static constexpr std::chrono::milliseconds kNoTimeout{-1};

  // Starts `program` with `args` in `folder`; `environment` is added to this process's (and
  // overrides a variable of the same name). The reading end of a pipe given as standard input is
  // closed here once the child has it. A child that cannot set up its streams or folder, or
  // cannot be started, ends with 127 (on Windows it is not started: Started() says so).
  static ChildProcess Start(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                            const ChildStreams& streams, const std::map<std::string, std::string>& environment = {});

  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;

  bool Started() const { return m_process != kNone; }
  // Waits for the child's end, at most `timeout` (then it is ended): its exit status, or -1 when
  // it was not started, ended by a signal or by Kill, or outlived the timeout.
  int Wait(std::chrono::milliseconds timeout = kNoTimeout);
  // Whether the child has ended, without waiting; Wait then gives its status at once.
  bool Ended();
  // Whether the last Wait ended the child because it outlived the timeout.
  bool TimedOut() const { return m_timedOut; }
  // Ends the child at once, as SIGKILL or TerminateProcess does, with no chance to clean up.
  void Kill();
  // The signal that ended the child, once waited for; 0 when it exited (always 0 on Windows).
  int EndingSignal() const { return m_signal; }
  // The system's number of the process: the pid on POSIX, the process id on Windows.
  long Id() const { return m_id; }
  // Why the child was not started: the system's error number (errno, GetLastError); 0 once started.
  long StartError() const { return m_startError; }

 private:
  static constexpr long long kNone = -1;
  bool Reap(bool block);
  // Whether the child ends within `timeout`; it is not reaped here.
  bool WaitUntilEnded(std::chrono::milliseconds timeout);
  void Release();
  long long m_process = kNone;   // the pid on POSIX, the process HANDLE on Windows
  long m_id = 0;
  long m_startError = 0;
  bool m_ended = false;
  bool m_killed = false;
  bool m_timedOut = false;
  int m_status = -1;
  int m_signal = 0;
};

// The null device, as a path the system's own opens understand ("/dev/null", "NUL").
const char* NullDevice();

// Sets or removes a variable of this process's environment, which every child started after
// inherits. An empty value is a value.
void SetEnvironment(const std::string& name, const std::string& value);
void UnsetEnvironment(const std::string& name);
