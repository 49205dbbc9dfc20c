#pragma once
// The locks a krvtool command holds on the images it reads and writes, from before it reads
// them until its write is in place: exclusive on an image it changes, shared on one it only
// reads, so that commands started together take turns and none works on a half-finished file.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliHost.h"
#include "cli/Options.h"
#include "platform/FileLock.h"
#include "platform/InputFile.h"

// --wait SECONDS: how long a command waits for another program's lock (default 30, 0: no wait).
OptionDef WaitOption();
// The wait given, or the default. Throws UsageError for a value that is no number of seconds.
std::chrono::milliseconds WaitFrom(const ParsedArgs& args);

// The text shown when the wait ran out: "PATH is being changed by another program".
std::string BeingChangedText(const std::string& path);

class ImageLocks : public HeldDescriptors {
 public:
  ImageLocks(CliHost& host, const ParsedArgs& args) : m_host(host), m_wait(WaitFrom(args)) {}

  // Locks `path`; false, with the reason printed, when the wait ran out or the lock was refused.
  // A path that names no file yet, or a pipe, needs no lock.
  bool Lock(const std::string& path, FileLock::Mode mode);
  bool Share(const std::string& path) { return Lock(path, FileLock::Mode::Shared); }
  // A changing command: with -o OUT naming another file (or --dry-run) the image is only read
  // and OUT is the file changed; else the image is changed in place.
  bool ForChange(const std::string& image, const std::optional<std::string>& output, bool dryRun);

  std::chrono::milliseconds Wait() const { return m_wait; }
  // The open descriptor of the lock taken on `path` (as the command named it), -1 when none
  // holds one: an image or kernel given InputRules with these locks is read through it.
  FileHandle HandleOf(const std::string& path) const override;
  // The device and inode of the file locked on `path`; none when no lock is held on it.
  std::optional<FileIdentity> LockedFile(const std::string& path) const;

 private:
  struct HeldLock {
    std::string path;
    FileLock lock;
  };
  CliHost& m_host;
  std::chrono::milliseconds m_wait;
  std::vector<HeldLock> m_locks;
};
