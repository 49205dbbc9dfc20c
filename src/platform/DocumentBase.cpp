// The document's modified flag, path, title and views, and the framework's open, save and
// save-modified steps with the messages they show.
#include "platform/DocumentBase.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/FileLock.h"
#include "platform/Files.h"

namespace {
constexpr const char* kSaveAsTitle = "Save As";
constexpr const char* kImageExtension = "ROM";
constexpr const char* kPathPlaceholder = "%1";

void ReportUnexpectedFormat(Host& host) {
  host.Ask({MsgId::UnexpectedFormat, ArchiveError().what(), Icon::Error, Buttons::Ok, Answer::Ok});
}

// A file error raised while reading or writing `path` names that file, also when the layer that
// raised it did not know the path.
FileError NamingFile(const FileError& error, const std::string& path) {
  return error.Path().empty() ? FileError(path, error.what()) : error;
}

std::string WithPath(std::string text, const std::string& path) {
  return text.replace(text.find(kPathPlaceholder), std::char_traits<char>::length(kPathPlaceholder), path);
}

// Whether two paths name the same place, however they are written.
bool SamePlace(const std::string& a, const std::string& b) {
  std::error_code error;
  const std::filesystem::path first = std::filesystem::weakly_canonical(a, error);
  if (error) return a == b;
  const std::filesystem::path second = std::filesystem::weakly_canonical(b, error);
  return error ? a == b : first == second;
}
}  // namespace

std::string FileErrorText(const FileError& error, bool saving) {
  std::string text = saving ? "Cannot save the file " : "Cannot read the file ";
  text += error.Path();
  text += ".";
  const std::string reason = error.what();
  if (!reason.empty()) text += "\n" + reason;
  return text;
}

DocumentBase::DocumentBase(Host& host)
    : m_host(host), m_lockWait(std::chrono::duration_cast<std::chrono::milliseconds>(kDefaultLockWait)) {}

void DocumentBase::SetModifiedFlag(bool modified) {
  if (m_modified == modified) return;
  m_modified = modified;
  if (onModifiedChanged) onModifiedChanged();
}

void DocumentBase::SetPathName(const std::string& path, bool addToRecentFiles) {
  m_pathName = path;
  m_title = std::filesystem::path(path).filename().string();   // the window title shows the name alone
  if (addToRecentFiles && onAddToRecentFiles) onAddToRecentFiles(path);
  if (onTitleChanged) onTitleChanged();
}

void DocumentBase::ClearPathName() {
  m_pathName.clear();
  if (onTitleChanged) onTitleChanged();
}

void DocumentBase::SetTitle(const std::string& title) {
  m_title = title;
  if (onTitleChanged) onTitleChanged();
}

void DocumentBase::AddView(View* view) {
  if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void DocumentBase::RemoveView(View* view) { std::erase(m_views, view); }

void DocumentBase::UpdateAllViews(View* sender) {
  if (ViewsHeldBack()) {
    // Two held-back updates from different senders make one that leaves out nobody.
    m_pendingSender = m_viewUpdatePending && m_pendingSender != sender ? nullptr : sender;
    m_viewUpdatePending = true;
    return;
  }
  // A copy, so that a view may remove itself while it is being updated.
  const std::vector<View*> views = m_views;
  for (View* view : views) {
    if (view != sender) view->OnUpdate(sender);
  }
}

void DocumentBase::SelectInAllViews(const CCARFile* file) {
  if (ViewsHeldBack()) {
    m_selectionPending = true;
    m_pendingSelection = file;
    return;
  }
  const std::vector<View*> views = m_views;
  for (View* view : views) view->SelectOnly(file);
}

void DocumentBase::FlushViewUpdates() {
  CompleteHeldChanges();
  const bool update = m_viewUpdatePending;
  const bool select = m_selectionPending;
  View* const sender = m_pendingSender;
  const CCARFile* const file = m_pendingSelection;
  m_viewUpdatePending = m_selectionPending = false;
  m_pendingSender = nullptr;
  m_pendingSelection = nullptr;
  // Carried out as if nothing were held back, so that a view's rebuild cannot queue anew.
  const int depth = std::exchange(m_viewBatchDepth, 0);
  if (update) UpdateAllViews(sender);
  if (select) SelectInAllViews(file);
  m_viewBatchDepth = depth;
}

Answer DocumentBase::ViewFlushingHost::Ask(const Message& message) {
  m_doc.FlushViewUpdates();
  return m_host.Ask(message);
}

std::vector<std::string> DocumentBase::ViewFlushingHost::ChooseOpenFiles(const FileDialogRequest& request) {
  m_doc.FlushViewUpdates();
  return m_host.ChooseOpenFiles(request);
}

std::optional<std::string> DocumentBase::ViewFlushingHost::ChooseSaveFile(const FileDialogRequest& request) {
  m_doc.FlushViewUpdates();
  return m_host.ChooseSaveFile(request);
}

std::optional<std::string> DocumentBase::ViewFlushingHost::BrowseForFolder(const std::string& initialFolder) {
  m_doc.FlushViewUpdates();
  return m_host.BrowseForFolder(initialFolder);
}

std::optional<HardwareChoice> DocumentBase::ViewFlushingHost::ChooseHardware(int presetType) {
  m_doc.FlushViewUpdates();
  return m_host.ChooseHardware(presetType);
}

std::optional<std::uint8_t> DocumentBase::ViewFlushingHost::ChooseBank(const CCAR& car, std::uint16_t requiredSize) {
  m_doc.FlushViewUpdates();
  return m_host.ChooseBank(car, requiredSize);
}

bool DocumentBase::ViewFlushingHost::WaitForOtherProgram(const std::string& path, std::chrono::milliseconds limit,
                                                         const std::function<bool()>& attempt) {
  m_doc.FlushViewUpdates();
  return m_host.WaitForOtherProgram(path, limit, attempt);
}

bool DocumentBase::OnNewDocument() {
  DeleteContents();
  ClearPathName();
  SetDefaultTitle();
  SetModifiedFlag(false);
  return true;
}

bool DocumentBase::OnOpenDocument(const std::string& path) {
  std::optional<InputFile> file;
  try {
    file.emplace(path);
  } catch (const FileError& error) {
    // Nothing of the document was touched yet.
    ReportFileError(NamingFile(error, path), false);
    return false;
  }
  return LoadFrom(*file, path, file->Stamp());
}

bool DocumentBase::LoadFrom(const ByteSource& file, const std::string& path, std::optional<FileStamp> stamp) {
  DeleteContents();
  SetModifiedFlag(true);   // the contents are no longer those of any file until the load ends
  try {
    LoadDocument(file);
  } catch (const ArchiveError&) {
    ReportUnexpectedFormat(GetHost());
    return false;
  } catch (const FileError& error) {
    ReportFileError(NamingFile(error, path), false);
    return false;
  }
  SetModifiedFlag(false);
  m_diskPath = stamp ? path : std::string();
  // A file reached through a link is saved where the link led when it was opened.
  m_diskTarget = stamp ? files::ResolvedPath(path) : std::string();
  m_diskStamp = stamp;
  return true;
}

OpenResult DocumentBase::OpenDocumentFile(const std::string& path) {
  return OpenWith(path, [this, &path] { return OnOpenDocument(path); });
}

bool DocumentBase::OpenDocumentFrom(const ByteSource& source, const std::string& name,
                                    std::optional<FileStamp> stamp) {
  return OpenWith(name, [this, &source, &name, &stamp] { return LoadFrom(source, name, stamp); }) ==
         OpenResult::Opened;
}

OpenResult DocumentBase::OpenWith(const std::string& path, const std::function<bool()>& open) {
  if (!SaveModified()) return OpenResult::Cancelled;

  const bool wasModified = IsModified();
  SetModifiedFlag(false);
  if (!open()) {
    if (!IsModified()) {
      // The file could not even be opened: the document still holds what it held.
      SetModifiedFlag(wasModified);
    } else {
      // The load had begun, so the contents are gone: leave the user an empty untitled document.
      OnNewDocument();
    }
    return OpenResult::Failed;
  }
  SetPathName(path);
  UpdateAllViews();
  return OpenResult::Opened;
}

bool DocumentBase::OnSaveDocument(const std::string& path) {
  // The file the save replaces, resolved once: the document's own file, where a link to it led
  // when it was opened, or the file a link at `path` leads to now. The lock, the check for
  // changes and the write all concern that one file; a link put in its place meanwhile leads
  // nowhere, the save is refused.
  const bool inPlace = m_diskStamp && SamePlace(path, m_diskPath);
  const std::string target = inPlace ? m_diskTarget : m_saveTargets ? m_saveTargets(path) : files::ResolvedPath(path);
  // One writer at a time: a script that rebuilds the image waits for this save, and this save
  // for it. The wait is shown only when there is one.
  // The user may give the wait up; that ends the save as the end of the wait does.
  FileLock lock;
  FileLock::Result locked = lock.Acquire(target, FileLock::Mode::Exclusive, std::chrono::milliseconds(0));
  if (locked == FileLock::Result::Busy && m_lockWait.count() > 0) {
    GetHost().WaitForOtherProgram(path, m_lockWait, [&] {
      locked = lock.Acquire(target, FileLock::Mode::Exclusive, std::chrono::milliseconds(0));
      return locked != FileLock::Result::Busy;
    });
  }
  if (locked == FileLock::Result::Busy) {
    GetHost().Error(MsgId::BeingChanged, WithPath("%1 is being changed by another program.", path));
    return false;
  }
  // A file that cannot be opened to be locked for another reason than its permissions is on a
  // failing disk: nothing is written over it.
  const bool unopened = locked == FileLock::Result::CannotOpen && lock.Fault() != FileFault::AccessDenied;
  if (locked == FileLock::Result::Failed || unopened) {
    ReportFileError(FileError(path, lock.ErrorText()), true);
    return false;
  }

  // Whatever another program wrote since the contents were read would be lost without a word.
  if (inPlace) {
    const std::optional<FileStamp> now =
        lock.Handle().IsOpen() ? files::StampOf(lock.Handle()) : files::StampOf(target);
    if (now && *now != *m_diskStamp &&
        GetHost().Ask({MsgId::ChangedOnDisk,
                    WithPath("%1 was changed by another program after it was opened.\nOverwrite it?", path),
                    Icon::Warning, Buttons::YesNo, Answer::No}) != Answer::Yes) {
      return false;
    }
  }
  if (!ConfirmSave()) return false;

  MemorySink sink;
  m_lastSaveDurable = true;
  WriteOptions options;
  options.followLink = false;
  options.replaces = lock.Locked();
  options.shownAs = path;
  try {
    StoreDocument(sink);
    files::WriteAtomically(target, sink.Bytes(), options);
  } catch (const NotDurableError& error) {
    // The file is complete and in place, so the document is saved; the user is told what the
    // disk could not promise.
    m_lastSaveDurable = false;
    m_host.Ask({MsgId::FileError, error.Path() + ": " + error.what(), Icon::Error, Buttons::Ok, Answer::Ok});
  } catch (const ArchiveError&) {
    ReportUnexpectedFormat(GetHost());
    return false;
  } catch (const ReplacedError& error) {
    GetHost().Error(MsgId::ReplacedWhileSaving, std::string(error.what()) + ".");
    return false;
  } catch (const FileError& error) {
    ReportFileError(NamingFile(error, path), true);
    return false;
  }
  // The next save compares with the file just written.
  m_diskPath = path;
  m_diskTarget = target;
  m_diskStamp = files::StampOf(target);
  SetModifiedFlag(false);
  return true;
}

std::optional<std::vector<std::uint8_t>> DocumentBase::StoreToMemory() {
  if (!ConfirmSave()) return std::nullopt;
  MemorySink sink;
  try {
    StoreDocument(sink);
  } catch (const ArchiveError&) {
    ReportUnexpectedFormat(GetHost());
    return std::nullopt;
  }
  return sink.Take();
}

bool DocumentBase::DoSave(const std::string& path) {
  std::string target = path;
  if (target.empty()) {
    FileDialogRequest request;
    request.id = FileDialogId::SaveImageAs;
    request.title = kSaveAsTitle;
    request.defaultExt = kImageExtension;
    request.initialName = m_title;
    request.filters = ImageFileFilters();
    request.overwritePrompt = true;
    const std::optional<std::string> chosen = GetHost().ChooseSaveFile(request);
    if (!chosen || chosen->empty()) return false;
    target = *chosen;
  }
  // A failed save leaves whatever file was at the target as it was, so there is nothing to
  // clean up here.
  if (!OnSaveDocument(target)) return false;
  SetPathName(target);
  return true;
}

bool DocumentBase::DoFileSave() { return DoSave(m_pathName); }

bool DocumentBase::DoFileSaveAs() { return DoSave(""); }

bool DocumentBase::SaveModified() {
  if (!IsModified()) return true;
  const std::string& name = m_pathName.empty() ? m_title : m_pathName;
  const std::string text = WithPath("Save changes to %1?", name);
  switch (GetHost().Ask({MsgId::SaveChanges, text, Icon::Warning, Buttons::YesNoCancel, Answer::Yes})) {
    case Answer::Yes:
      return DoFileSave();
    case Answer::No:
      return true;
    default:
      return false;
  }
}

void DocumentBase::ReportFileError(const FileError& error, bool saving) {
  GetHost().Ask({MsgId::FileError, FileErrorText(error, saving), Icon::Error, Buttons::Ok, Answer::Ok});
}
