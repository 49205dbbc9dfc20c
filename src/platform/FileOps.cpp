// The switch between the system's file operations and those a test or the environment puts in
// place, and the fault injector, which passes every operation on and fails the one asked for.
#include "platform/FileOps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/System.h"

namespace {
// Chooses the file operations the program runs on and can make one of them fail on purpose. Ops()
// prefers what SetFileOps put in place, then an injector built from the environment, then the
// system's operations. Every method of the injector first asks Fails, which counts the call, and
// reaches the inner operations only when it says no; Close alone reaches them either way.
FileOps* g_ops = nullptr;
FaultInjector* g_injector = nullptr;

void ReportInjection() {
  if (g_injector->Injected()) {
    std::fprintf(stderr, "fault injection: %ld file operations, one failed: %s\n", g_injector->Count(),
                 g_injector->FailedOperation());
  } else {
    std::fprintf(stderr, "fault injection: %ld file operations\n", g_injector->Count());
  }
}

// The injector asked for by the environment, or none.
FileOps* FromEnvironment() {
  const char* at = std::getenv("KRV_FAULT_AT");
  if (at == nullptr || *at == '\0') return nullptr;
  const char* name = std::getenv("KRV_FAULT_ERRNO");
  // Any value other than ENOSPC, or none, means an input/output error.
  const InjectedFault fault =
      name != nullptr && std::strcmp(name, "ENOSPC") == 0 ? InjectedFault::DiskFull : InjectedFault::InputOutput;
  // Text that is no number reads as 0, which fails nothing and still counts, a way to learn how
  // many operations a run makes.
  static FaultInjector injector(SystemFileOps(), std::strtol(at, nullptr, 10), fault);
  g_injector = &injector;
  // Registered after the injector is built, so at exit the report runs before the injector is
  // destroyed.
  std::atexit(ReportInjection);
  return &injector;
}
}  // namespace

FileOps& Ops() {
  // The environment is read once, on the first call, even when a test's operations are in place;
  // later changes to it have no effect.
  static FileOps* const fromEnvironment = FromEnvironment();
  if (g_ops != nullptr) return *g_ops;
  return fromEnvironment != nullptr ? *fromEnvironment : SystemFileOps();
}

// Keeps only the pointer, so `ops` must live until another takes its place. After nullptr, the
// environment's injector, if there is one, is used again.
void SetFileOps(FileOps* ops) { g_ops = ops; }

// Counts before comparing, so with m_failAt 3 the third call fails and the fourth passes again:
// one failure per injector. The name is kept as a pointer and must outlive the injector, as the
// literals passed here do.
bool FaultInjector::Fails(const char* operation) {
  if (++m_count != m_failAt) return false;
  m_injected = operation;
  sys::SetInjectedFault(m_fault);
  return true;
}

FileHandle FaultInjector::OpenFolder(const std::filesystem::path& path, bool followLink) {
  return Fails("OpenFolder") ? FileHandle() : m_inner.OpenFolder(path, followLink);
}
FileHandle FaultInjector::OpenForReading(const std::filesystem::path& path) {
  return Fails("OpenForReading") ? FileHandle() : m_inner.OpenForReading(path);
}
FileHandle FaultInjector::OpenInForReading(FileHandle folder, const std::string& name) {
  return Fails("OpenInForReading") ? FileHandle() : m_inner.OpenInForReading(folder, name);
}
FileHandle FaultInjector::OpenStandardInput() {
  return Fails("OpenStandardInput") ? FileHandle() : m_inner.OpenStandardInput();
}
FileHandle FaultInjector::CreateIn(FileHandle folder, const std::string& name) {
  return Fails("CreateIn") ? FileHandle() : m_inner.CreateIn(folder, name);
}
bool FaultInjector::Close(FileHandle file) {
  if (!Fails("Close")) return m_inner.Close(file);
  // A failing close still releases the handle, as the system's does.
  m_inner.Close(file);
  // The real close may have changed the system's error since Fails set it, so it is set again for
  // the caller to read.
  sys::SetInjectedFault(m_fault);
  return false;
}
// On an injected failure the inner read is skipped, so neither `buffer` nor `*got` is written.
bool FaultInjector::Read(FileHandle file, void* buffer, std::size_t count, std::size_t* got) {
  return !Fails("Read") && m_inner.Read(file, buffer, count, got);
}
bool FaultInjector::ReadAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset, std::size_t* got) {
  return !Fails("ReadAt") && m_inner.ReadAt(file, buffer, count, offset, got);
}
bool FaultInjector::Write(FileHandle file, const void* buffer, std::size_t count, std::size_t* written) {
  return !Fails("Write") && m_inner.Write(file, buffer, count, written);
}
bool FaultInjector::Sync(FileHandle file) { return !Fails("Sync") && m_inner.Sync(file); }
bool FaultInjector::FactsIn(FileHandle folder, const std::string& name, FileFacts* facts) {
  return !Fails("FactsIn") && m_inner.FactsIn(folder, name, facts);
}
// False can mean the injected fault as well as a refusal; only the system's error tells them
// apart.
bool FaultInjector::MayWrite(FileHandle folder, const std::string& name) {
  return !Fails("MayWrite") && m_inner.MayWrite(folder, name);
}
bool FaultInjector::FolderNames(FileHandle folder, std::vector<std::string>* names) {
  return !Fails("FolderNames") && m_inner.FolderNames(folder, names);
}
// An injected failure comes before the rename, so both names stay as they were.
bool FaultInjector::Replace(FileHandle folder, const std::string& from, const std::string& to) {
  return !Fails("Replace") && m_inner.Replace(folder, from, to);
}
bool FaultInjector::Remove(FileHandle folder, const std::string& name) {
  return !Fails("Remove") && m_inner.Remove(folder, name);
}
bool FaultInjector::SyncFolder(FileHandle folder) { return !Fails("SyncFolder") && m_inner.SyncFolder(folder); }
bool FaultInjector::FactsOf(FileHandle file, FileFacts* facts) { return !Fails("FactsOf") && m_inner.FactsOf(file, facts); }
bool FaultInjector::FactsOf(const std::filesystem::path& path, bool followLinks, FileFacts* facts) {
  return !Fails(followLinks ? "FactsOfPath" : "FactsOfLink") && m_inner.FactsOf(path, followLinks, facts);
}
bool FaultInjector::CopyAccess(FileHandle file, FileHandle folder, const std::string& oldName, const FileFacts& old) {
  return !Fails("CopyAccess") && m_inner.CopyAccess(file, folder, oldName, old);
}
bool FaultInjector::SetNewFileAccess(FileHandle file) {
  return !Fails("SetNewFileAccess") && m_inner.SetNewFileAccess(file);
}
bool FaultInjector::SetModified(FileHandle file, const FileTime& modified) {
  return !Fails("SetModified") && m_inner.SetModified(file, modified);
}
// An injected failure carries the injected error, not that of a lock held elsewhere.
bool FaultInjector::TryLock(FileHandle file, LockMode mode) { return !Fails("TryLock") && m_inner.TryLock(file, mode); }
