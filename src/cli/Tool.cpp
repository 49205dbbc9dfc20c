// krvtool's dispatch: the tool's own switches, then the command named first with its options.
#include "cli/Tool.h"


#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Names.h"
#include "cli/Reproducible.h"
#include "cli/Session.h"
#include "cli/Streams.h"
#include "image/ByteIo.h"
#include "platform/Process.h"

namespace {
int Usage(const std::string& problem, const std::string& hint) {
  // The problem quotes an argument: its control bytes are shown, not obeyed.
  std::cerr << "krvtool: " << Printable(problem) << '\n' << hint << '\n';
  return kExitUsage;
}

// An image written with -o - to a terminal would fill it with bytes nobody can read there and
// leave its settings garbled: refused before anything is read, as gzip refuses. -o - for a text
// output (cat, csv) prints as the command would print anyway.
void RefuseImageOnTerminal(const CommandDef& def, const ParsedArgs& args) {
  const auto output = args.Value("output");
  if (!output || !IsStandardOutput(*output) || args.Has("dry-run") || !process::StandardOutputIsTerminal()) return;
  for (const OptionDef& option : def.options) {
    if (option.longName == "output" && option.valueName == "OUT") {
      throw UsageError("standard output is a terminal: the image is not written to it (redirect it to a file or a "
                       "pipe, or give -o FILE)");
    }
  }
}

// Standard output's buffer, passed through unchanged, keeping the system's reason for the first
// write that failed: a command that flushes its output itself, or writes more than stdio holds,
// meets the failure before the run's final flush, which then finds the stream already failed and
// sets no errno of its own.
class ReasonKeepingBuffer : public std::streambuf {
 public:
  // Stands between std::cout and its buffer while it lives.
  ReasonKeepingBuffer() : m_target(std::cout.rdbuf(this)) {}
  ~ReasonKeepingBuffer() override { std::cout.rdbuf(m_target); }
  ReasonKeepingBuffer(const ReasonKeepingBuffer&) = delete;
  ReasonKeepingBuffer& operator=(const ReasonKeepingBuffer&) = delete;
  int Reason() const { return m_reason; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    errno = 0;
    const int_type written = m_target->sputc(traits_type::to_char_type(c));
    if (traits_type::eq_int_type(written, traits_type::eof())) Keep();
    return written;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    errno = 0;
    const std::streamsize written = m_target->sputn(text, count);
    if (written != count) Keep();
    return written;
  }
  int sync() override {
    errno = 0;
    const int result = m_target->pubsync();
    if (result != 0) Keep();
    return result;
  }

 private:
  void Keep() {
    if (m_reason == 0) m_reason = errno;
  }
  std::streambuf* m_target;
  int m_reason = 0;
};

// The run of the arguments; `troubleStatus` is set to the exit status of a run whose output did
// not reach standard output.
int RunArguments(const std::vector<std::string>& args, int& troubleStatus) {
  const std::string toolHint = "usage: krvtool COMMAND [OPTIONS] ARGS (krvtool --help lists the commands)";
  if (args.empty()) return Usage("no command given", toolHint);
  if (args[0] == "help") {
    // "krvtool help COMMAND" is "krvtool COMMAND --help".
    if (args.size() > 2) return Usage("help takes one command", toolHint);
    if (args.size() == 1) {
      std::cout << ToolHelp();
      return kExitSuccess;
    }
    const std::optional<Command> command = MakeCommand(args[1]);
    if (!command) return Usage("unknown command " + args[1], toolHint);
    std::cout << CommandHelp(command->def);
    return kExitSuccess;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    std::cout << ToolHelp();
    return kExitSuccess;
  }
  if (args[0] == "--version") {
    std::cout << "krvtool " << KRV_VERSION << '\n';
    return kExitSuccess;
  }

  const std::optional<Command> command = MakeCommand(args[0]);
  if (!command) {
    const bool isOption = args[0].size() > 1 && args[0][0] == '-';
    return Usage((isOption ? "unknown option " : "unknown command ") + args[0], toolHint);
  }
  try {
    const ParsedArgs parsed = ParseOptions(command->def, {args.begin() + 1, args.end()});
    if (const std::optional<std::string> output = parsed.Value("output")) ResolveOutputOnce(*output);
    if (parsed.help) {
      std::cout << CommandHelp(command->def);
      return kExitSuccess;
    }
    RefuseImageOnTerminal(command->def, parsed);
    ReadReproducibleTime();
    CliHost host(std::cerr, std::cin);
    host.SetEchoReplies(!process::StandardInputIsTerminal());
    troubleStatus = command->troubleStatus;
    return command->run(parsed, host);
  } catch (const SettingError& error) {
    std::cerr << "krvtool: " << Printable(error.what()) << '\n';
    return kExitUsage;
  } catch (const UsageError& error) {
    return Usage(error.what(), UsageLine(command->def));
  } catch (const FileError& error) {
    std::cerr << "krvtool: " << Printable(error.Path() + ": " + error.what()) << '\n';
    return kExitFailure;
  } catch (const std::exception& error) {
    std::cerr << "krvtool: " << Printable(error.what()) << '\n';
    return kExitFailure;
  }
}
}  // namespace

int RunTool(const std::vector<std::string>& args) {
  int troubleStatus = kExitFailure;
  const ReasonKeepingBuffer output;
  const int status = RunArguments(args, troubleStatus);
  // Output that did not reach its reader (a full disk, a closed descriptor), a listing or the
  // help alike, is a failure, whatever the command found.
  if (!(std::cout << std::flush) || std::ferror(stdout)) {
    const int reason = output.Reason();
    std::cerr << "krvtool: standard output: cannot write" << (reason ? std::string(": ") + std::strerror(reason) : "")
              << '\n';
    return status == kExitSuccess || status == kExitFailure ? troubleStatus : status;
  }
  return status;
}
