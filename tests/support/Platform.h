#pragma once
// What a test may count on of the system it runs on. Tests that need a fixture only POSIX has
// (a FIFO, a symbolic link, permission bits, /proc, /dev) are
// compiled where it exists and skip themselves elsewhere, naming why:
//   #if KRV_POSIX_FIXTURES ... #else GTEST_SKIP() << kNeedsPosixFixture; #endif
#ifdef _WIN32
#define KRV_POSIX_FIXTURES 0
#else
#define KRV_POSIX_FIXTURES 1
#endif

inline constexpr const char* kNeedsPosixFixture =
    "needs a POSIX-only fixture (a FIFO, a symbolic link, /dev): skipped on Windows";
