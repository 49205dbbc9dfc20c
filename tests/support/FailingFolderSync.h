#pragma once
// A file-operation seam that fails the sync of any folder with the given error, and nothing
// else: what a disk that lost a folder's update (EIO), or a file system that cannot sync a
// folder at all (EINVAL), looks like to the atomic write.
#include <cerrno>

#include "platform/FileOps.h"

class FailingFolderSync : public FaultInjector {
 public:
  explicit FailingFolderSync(int error) : FaultInjector(SystemFileOps(), 0, InjectedFault::InputOutput), m_error(error) {}
  bool SyncFolder(FileHandle) override {
    errno = m_error;
    return false;
  }

 private:
  int m_error;
};
