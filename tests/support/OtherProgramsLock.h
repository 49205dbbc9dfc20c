#pragma once
// An exclusive lock on a file as another of our programs holds it while it changes the file,
// taken through a handle of its own: flock(2) on Linux, FileLock's lock byte on Windows.
#include <string>

class OtherProgramsLock {
 public:
  explicit OtherProgramsLock(const std::string& path);
  ~OtherProgramsLock();
  OtherProgramsLock(const OtherProgramsLock&) = delete;
  OtherProgramsLock& operator=(const OtherProgramsLock&) = delete;

  bool Held() const { return m_held; }

 private:
  long long m_handle = -1;
  bool m_held = false;
};
