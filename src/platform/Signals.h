#pragma once
// What a save leaves while it runs, removed when the program is ended by a signal: a temporary
// file of the atomic write is removed before the process ends on SIGINT, SIGTERM or SIGHUP,
// and so are the folders a front end names (the editor's folder of copied files). The process
// then ends by the signal, as it would have without us.
#include <signal.h>

#include <string>

#include "platform/FileFacts.h"

namespace files {
// Installs the handlers; a signal the process was started with ignored (nohup) stays ignored.
// Called once at the start of each program.
void RemoveTemporariesOnSignals();
// The folder `path` and everything in it are removed on those signals (with at most a few
// levels of folders inside). Kept until the process ends.
void RemoveOnSignal(const std::string& path);

// For the atomic write: the temporary `name` in the open folder `folder` is removed on those
// signals until it is forgotten. Returns a ticket for Forget (-1: no room left, then it is
// only removed by the save itself). `name` must stay shorter than a folder entry's limit.
int RemoveOnSignal(FileHandle folder, const char* name);
void Forget(int ticket);

// Holds the three signals back on this thread for its scope, so that a temporary is created
// and registered, or renamed and forgotten, as one step as far as they are concerned.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
#ifndef _WIN32
  sigset_t m_previous;   // the thread's signal mask before
#endif
};
}  // namespace files
