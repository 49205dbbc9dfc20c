// The removal of temporaries on SIGINT, SIGTERM and SIGHUP. The handler may use only what is
// safe in a signal handler: fixed tables filled in advance, and plain system calls.
#include "platform/Signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>

#include "platform/posix/Posix.h"

namespace {
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Temporaries under way: a few at a time (one per saving thread).
constexpr int kTemporarySlots = 32;
constexpr std::size_t kNameSize = 256;   // the longest name of a folder entry, and its end
enum SlotState : int { kFree, kFilling, kArmed };
struct TemporarySlot {
  std::atomic<int> state{kFree};
  int folder = -1;
  char name[kNameSize] = {};
};
TemporarySlot g_temporaries[kTemporarySlots];

// Folders removed whole.
constexpr int kFolderSlots = 8;
constexpr std::size_t kPathSize = 4096;
struct FolderSlot {
  std::atomic<int> state{kFree};
  char path[kPathSize] = {};
};
FolderSlot g_folders[kFolderSlots];

// How deep the folders inside a removed folder may go, and how often a folder is listed again
// while its entries are removed.
constexpr int kDeepestFolder = 6;
constexpr int kMostPasses = 64;

// The layout of the entries getdents64 fills in.
struct FolderRecord {
  std::uint64_t inode;
  std::int64_t offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};

bool IsDotName(const char* name) { return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')); }

void RemoveFolderEntries(int fd, int depth);

// Removes `name` in the folder `fd`: a file, or a folder with what it holds.
void RemoveEntry(int fd, const char* name, int depth) {
  if (::unlinkat(fd, name, 0) == 0) return;
  if (errno != EISDIR && errno != EPERM) return;
  if (depth >= kDeepestFolder) return;
  const int inner = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (inner < 0) return;
  RemoveFolderEntries(inner, depth + 1);
  ::close(inner);
  ::unlinkat(fd, name, AT_REMOVEDIR);
}

void RemoveFolderEntries(int fd, int depth) {
  alignas(8) char buffer[2048];
  for (int pass = 0; pass < kMostPasses; ++pass) {
    ::lseek(fd, 0, SEEK_SET);
    bool removedAny = false;
    for (;;) {
      const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
      if (got <= 0) break;
      for (long at = 0; at < got;) {
        const auto* record = reinterpret_cast<const FolderRecord*>(buffer + at);
        at += record->length;
        if (IsDotName(record->name)) continue;
        RemoveEntry(fd, record->name, depth);
        removedAny = true;
      }
    }
    if (!removedAny) return;
  }
}

void RemoveFolder(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  RemoveFolderEntries(fd, 0);
  ::close(fd);
  ::rmdir(path);
}

void OnSignal(int signal) {
  const int savedErrno = errno;
  for (TemporarySlot& slot : g_temporaries) {
    if (slot.state.load(std::memory_order_acquire) == kArmed) ::unlinkat(slot.folder, slot.name, 0);
  }
  for (FolderSlot& slot : g_folders) {
    if (slot.state.load(std::memory_order_acquire) == kArmed) RemoveFolder(slot.path);
  }
  errno = savedErrno;
  // The handler was reset on entry (SA_RESETHAND) and the signal is held until it returns: it
  // then ends the process as it would have.
  ::raise(signal);
}

template <typename Slot>
Slot* Claim(Slot* slots, int count) {
  for (int i = 0; i < count; ++i) {
    int expected = kFree;
    if (slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) return &slots[i];
  }
  return nullptr;
}
}  // namespace

namespace files {

void RemoveTemporariesOnSignals() {
  for (const int signal : kSignals) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int other : kSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

void RemoveOnSignal(const std::string& path) {
  std::error_code error;
  const std::string absolute = std::filesystem::absolute(path, error).string();
  if (error || absolute.size() >= kPathSize) return;
  FolderSlot* slot = Claim(g_folders, kFolderSlots);
  if (slot == nullptr) return;
  std::memcpy(slot->path, absolute.c_str(), absolute.size() + 1);
  slot->state.store(kArmed, std::memory_order_release);
}

int RemoveOnSignal(FileHandle folder, const char* name) {
  const std::size_t length = std::strlen(name);
  if (length >= kNameSize) return -1;
  TemporarySlot* slot = Claim(g_temporaries, kTemporarySlots);
  if (slot == nullptr) return -1;
  slot->folder = posix::Descriptor(folder);
  std::memcpy(slot->name, name, length + 1);
  slot->state.store(kArmed, std::memory_order_release);
  return static_cast<int>(slot - g_temporaries);
}

void Forget(int ticket) {
  if (ticket >= 0 && ticket < kTemporarySlots) g_temporaries[ticket].state.store(kFree, std::memory_order_release);
}

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : kSignals) sigaddset(&held, signal);
  ::pthread_sigmask(SIG_BLOCK, &held, &m_previous);
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }

}  // namespace files
