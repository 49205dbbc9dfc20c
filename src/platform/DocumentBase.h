#pragma once
// Our stand-in for the framework's document: modified flag, path and title, registered views,
// and the open, save and save-modified steps with their messages.
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/ByteIo.h"
#include "platform/Host.h"
#include "platform/InputFile.h"

struct CCARFile;

// A load or store step that refuses the file: a refused open or a failed save, which the user
// sees as "Unexpected file format.". File errors are FileError and its kinds (see HACKING.md).
class ArchiveError : public std::runtime_error {
 public:
  ArchiveError() : std::runtime_error("Unexpected file format.") {}
};

// The message shown for a file that could not be read or saved: it names the file and the reason.
std::string FileErrorText(const FileError& error, bool saving);

class View {
 public:
  virtual ~View() = default;
  // Rebuilds whatever the view shows from the document.
  virtual void OnUpdate(View* sender) = 0;
  // Clears the selection, then selects and focuses the row of `file` and scrolls it into view.
  virtual void SelectOnly(const CCARFile* file) { (void)file; }
};

// How an open ended: opened, not begun because the save question was cancelled (or its save
// failed), or failed on the file.
enum class OpenResult { Opened, Cancelled, Failed };

class DocumentBase {
 public:
  explicit DocumentBase(Host& host);
  virtual ~DocumentBase() = default;
  DocumentBase(const DocumentBase&) = delete;
  DocumentBase& operator=(const DocumentBase&) = delete;

  // The Host as the document's operations use it: while views are held back (ViewUpdateBatch),
  // it brings them up to date before it shows or asks anything, so that no message box ever
  // stands over a list that still shows a file the run has already destroyed.
  Host& GetHost() const { return m_viewFlushingHost; }

  bool IsModified() const { return m_modified; }
  void SetModifiedFlag(bool modified = true);
  const std::string& GetPathName() const { return m_pathName; }
  // Sets the path and the title (the file name part) and adds the path to the recent files.
  void SetPathName(const std::string& path, bool addToRecentFiles = true);
  void ClearPathName();
  const std::string& GetTitle() const { return m_title; }
  void SetTitle(const std::string& title);
  void SetDefaultTitle() { SetTitle("Untitled"); }

  void AddView(View* view);
  void RemoveView(View* view);
  // Rebuilds every view; while views are held back, only notes that they must be rebuilt.
  void UpdateAllViews(View* sender = nullptr);
  // Every view's SelectOnly(file); while views are held back, done after their rebuild.
  void SelectInAllViews(const CCARFile* file);
  const std::vector<View*>& GetViews() const { return m_views; }
  // Held back by a ViewUpdateBatch: the views are rebuilt once, when the outermost batch ends
  // or before the Host is next called, whichever comes first.
  bool ViewsHeldBack() const { return m_viewBatchDepth > 0; }
  // Carries out what was held back: one rebuild, then the last selection asked for.
  void FlushViewUpdates();

  // --- the framework's steps ---
  // The single-document open: the save-modified question, then OnOpenDocument; on failure the
  // document becomes an empty untitled one (OnNewDocument). Says how the open ended.
  OpenResult OpenDocumentFile(const std::string& path);
  // The same for a source its caller opened, under the name `name`: a stream's bytes, with no
  // file behind them to compare a save with, or a file with `stamp` as it was when opened.
  bool OpenDocumentFrom(const ByteSource& source, const std::string& name,
                        std::optional<FileStamp> stamp = std::nullopt);
  // Save (57603): Save As when the document has no path.
  bool DoFileSave();
  // Save As (57604), or Save of a document without a path: asks the Host for a file name.
  bool DoFileSaveAs();
  // Saves to `path` (empty: asks the Host for one first); a saved document takes that path.
  bool DoSave(const std::string& path);
  // "Save changes to %1?" (Yes / No / Cancel) when modified; false means do not go on.
  bool SaveModified();

  virtual bool OnNewDocument();
  // Reads the file through LoadDocument; reports errors; the document is modified while loading.
  virtual bool OnOpenDocument(const std::string& path);
  // Writes the bytes of StoreDocument atomically while holding the file's exclusive lock;
  // reports errors; clears the modified flag. Saving over the file the contents were read from
  // (or last saved to) first asks whether to overwrite it when another program changed it since,
  // and writes where a link at the path led when the file was opened. A file that another
  // program put at the name after it was locked is never replaced ("PATH was replaced by
  // another program while it was being saved.").
  virtual bool OnSaveDocument(const std::string& path);
  // False after a save that wrote the whole file but could not sync its folder (reported as an
  // error): a caller that promised a durable file reports failure.
  bool LastSaveDurable() const { return m_lastSaveDurable; }

  // The document's bytes as a save would write them (its questions asked), for a front end that
  // writes them elsewhere (standard output); none when a question or the store refused.
  std::optional<std::vector<std::uint8_t>> StoreToMemory();

  // How long a save waits for another program's lock on its target (30 seconds).
  void SetLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }
  // For a front end that resolved its paths itself, when it checked them: where a save of a
  // path goes (by default a link at the path is followed, once, when the save begins). A link
  // found at the file it names is then refused, not followed; messages name the path.
  void SetSaveTargets(std::function<std::string(const std::string& path)> resolved) {
    m_saveTargets = std::move(resolved);
  }

  // Front-end hooks: the recent-file list and the window title.
  std::function<void(const std::string& path)> onAddToRecentFiles;
  std::function<void()> onTitleChanged;
  std::function<void()> onModifiedChanged;

 protected:
  virtual void DeleteContents() {}
  // The document's own questions before its bytes are stored, asked after the target is locked
  // and found unchanged; false: nothing is written.
  virtual bool ConfirmSave() { return true; }
  // Load step; throws ArchiveError to refuse the file, FileError on a read error.
  virtual void LoadDocument(const ByteSource& file) = 0;
  // Store step: writes the whole document into `sink`; throws ArchiveError on failure.
  virtual void StoreDocument(ByteSink& sink) = 0;
  // Reports a file error naming the file (FileError travels up to here).
  void ReportFileError(const FileError& error, bool saving);
  // What the document itself held back with its views (a sort), carried out first whenever
  // the views are brought up to date, so that they show it.
  virtual void CompleteHeldChanges() {}

 private:
  friend class ViewUpdateBatch;

  // Forwards every call to the real Host after FlushViewUpdates.
  class ViewFlushingHost : public Host {
   public:
    ViewFlushingHost(DocumentBase& doc, Host& host) : m_doc(doc), m_host(host) {}
    Answer Ask(const Message& message) override;
    std::vector<std::string> ChooseOpenFiles(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override;
    std::optional<std::string> BrowseForFolder(const std::string& initialFolder) override;
    std::optional<HardwareChoice> ChooseHardware(int presetType) override;
    std::optional<std::uint8_t> ChooseBank(const CCAR& car, std::uint16_t requiredSize) override;
    void ShowBusy(bool busy) override { m_host.ShowBusy(busy); }
    bool WaitForOtherProgram(const std::string& path, std::chrono::milliseconds limit,
                             const std::function<bool()>& attempt) override;

   private:
    DocumentBase& m_doc;
    Host& m_host;
  };

  Host& m_host;
  mutable ViewFlushingHost m_viewFlushingHost{*this, m_host};
  int m_viewBatchDepth = 0;
  bool m_viewUpdatePending = false;
  View* m_pendingSender = nullptr;
  bool m_selectionPending = false;
  const CCARFile* m_pendingSelection = nullptr;
  bool m_modified = false;
  bool m_lastSaveDurable = true;
  std::string m_pathName;
  std::string m_title = "Untitled";
  std::vector<View*> m_views;
  bool LoadFrom(const ByteSource& file, const std::string& path, std::optional<FileStamp> stamp);
  OpenResult OpenWith(const std::string& path, const std::function<bool()>& open);
  // The file the contents were read from or last written to, as it was then.
  std::string m_diskPath;
  std::string m_diskTarget;   // the file a save of m_diskPath replaces, resolved when it was opened
  std::optional<FileStamp> m_diskStamp;
  std::chrono::milliseconds m_lockWait;
  std::function<std::string(const std::string&)> m_saveTargets;
};

// Holds the views back for a run of many changes (a batch build, a multi-file insertion): they
// are rebuilt once at its end instead of after every change. Nested batches end with the
// outermost.
class ViewUpdateBatch {
 public:
  explicit ViewUpdateBatch(DocumentBase& doc) : m_doc(doc) { ++m_doc.m_viewBatchDepth; }
  ~ViewUpdateBatch() {
    if (--m_doc.m_viewBatchDepth == 0) m_doc.FlushViewUpdates();
  }
  ViewUpdateBatch(const ViewUpdateBatch&) = delete;
  ViewUpdateBatch& operator=(const ViewUpdateBatch&) = delete;

 private:
  DocumentBase& m_doc;
};
