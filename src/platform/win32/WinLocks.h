#pragma once
// Between the Windows lock and the atomic write.
#include <cstdint>

namespace win32 {
// Where FileLock's byte lies: far past the end of any image, so that nobody reads it.
inline constexpr std::uint64_t kLockOffset = std::uint64_t{1} << 62;

// Gives up every lock this process holds on the file with this identity, closing their handles:
// where the file system cannot replace a file that is open, a save must close its own handles
// on the image before its new file can take the name.
void ReleaseLocksOn(std::uint64_t volume, std::uint64_t index);
}  // namespace win32

#include <string>

namespace win32 {
// A temporary of the atomic write is deleted on Ctrl+C and the like while `remove` holds.
void RemoveTemporaryOnSignal(const std::string& path, bool remove);
}  // namespace win32
