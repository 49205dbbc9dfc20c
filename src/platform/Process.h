#pragma once
// What a program gets from the operating system besides files: its arguments, its standard
// streams, and the names that stand for standard input.
#include <string>
#include <vector>

namespace process {
// Sets a command-line program up before its first read or write: standard input and output
// carry bytes as they are (Windows: binary mode), the process's local time is the system's, and
// the heap keeps image-sized buffers (Linux). Call it first in main.
void StartTool();
// The same for the editor, which leaves the standard streams to Qt.
void StartEditor();
// The arguments after the program's name, in UTF-8. On Windows they are read from the UTF-16
// command line, whatever the code page; elsewhere they are argv's bytes.
std::vector<std::string> Arguments(int argc, char** argv);
// Whether standard input is a terminal (a console), where a prompt makes sense.
bool StandardInputIsTerminal();
// Whether standard output is a terminal (a console).
bool StandardOutputIsTerminal();
// Whether `path` is a name of standard input: "-" everywhere, and on Linux also /dev/stdin,
// /dev/fd/0 and /proc/self/fd/0.
bool NamesStandardInput(const std::string& path);
// Whether `path` names an open descriptor rather than a file (a process substitution's
// /dev/fd/63, /dev/stdin): its name says nothing of what it holds. Never on Windows.
bool NamesADescriptor(const std::string& path);
// Whether standard output is a regular file and the very file `path` names (for a name of
// standard input, the file standard input reads): by device and inode, by volume and file index
// on Windows.
bool StandardOutputIsFileOf(const std::string& path);
// Whether `path` names a pipe (a FIFO; on Windows a named pipe).
bool IsPipe(const std::string& path);
// The key that ends text typed at the terminal ("Ctrl+D"; "Ctrl+Z, Enter" on Windows).
const char* EndOfInputKey();
// A pipe as the help names one: "<(gen-list)", a process substitution, on Linux;
// "\\.\pipe\NAME" on Windows, whose shells have none.
const char* PipeExample();
// The names of pipes the help lists: a process substitution and /dev/stdin on Linux; on Windows,
// which has no /dev/stdin, a named pipe.
const char* PipeNamesExample();
}  // namespace process
