#pragma once
// A lock on a file as another of our programs holds it, exclusive while it changes the file,
// shared while it reads it, taken through a handle of its own: flock(2) on Linux, FileLock's
// lock byte on Windows.
#include <string>

class OtherProgramsLock {
 public:
  enum class Mode { Shared, Exclusive };
  explicit OtherProgramsLock(const std::string& path, Mode mode = Mode::Exclusive);
  ~OtherProgramsLock() { Release(); }
  OtherProgramsLock(const OtherProgramsLock&) = delete;
  OtherProgramsLock& operator=(const OtherProgramsLock&) = delete;

  bool Held() const { return m_held; }
  // Gives the lock up before the object goes.
  void Release();

 private:
  long long m_handle = -1;
  bool m_held = false;
};
