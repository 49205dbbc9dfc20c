#pragma once
// Where the Windows lock lies, for FileOps and for the tests' other program.
#include <cstdint>

namespace win32 {
// Where FileLock's byte lies: far past the end of any image, so that nobody reads it.
inline constexpr std::uint64_t kLockOffset = std::uint64_t{1} << 62;
}  // namespace win32
