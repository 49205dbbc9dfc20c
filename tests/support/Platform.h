#pragma once
// What a test may count on of the system it runs on. Tests that need a fixture only POSIX has
// (a FIFO, a symbolic link, permission bits, /proc, /dev, signals, a pseudo-terminal) are
// compiled where it exists and skip themselves elsewhere, naming the fixture:
//   #if !KRV_POSIX_FIXTURES
//     GTEST_SKIP() << NeedsPosix("a FIFO");
//   #else ... #endif
#include <string>

#ifdef _WIN32
#define KRV_POSIX_FIXTURES 0
#else
#define KRV_POSIX_FIXTURES 1
#endif

// The reason a test skips on Windows: the POSIX-only fixture it needs.
inline std::string NeedsPosix(const std::string& fixture) {
  return "needs " + fixture + ", a POSIX-only fixture: skipped on Windows";
}

// Whether the test runs under Wine rather than Windows, which differs from Windows in a few
// places (named where a test skips for it). Always false off Windows.
bool RunningOnWine();
// The reason a test skips under Wine: what Wine does not do as Windows does.
inline std::string WineLacks(const std::string& what) { return "Wine " + what + ": skipped under Wine"; }

// Makes a file look as if it was made and last written `minutes` ago: its modification time, and
// on Windows its creation time too, which a save judges the leftovers of killed saves by.
// False when the system refused.
bool AgeFile(const std::string& path, int minutes);
