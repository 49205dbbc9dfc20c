#include "app/KRVImageApp.h"

#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "app/MenuResource.h"
#include "document/KRVImageDoc.h"
#include "platform/Host.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "view/KRVImageView.h"

CKRVImageApp::CKRVImageApp(Host& host, SettingsStore& settings)
    : m_host(host), m_settings(settings), m_recentFiles(settings, kRecentFileCount) {}

CKRVImageApp::~CKRVImageApp() {
  // The view unregisters from the document as it goes, so the frame goes first.
  if (m_doc) m_doc->onHistoryChanged = nullptr;
  m_frame.reset();
  m_doc.reset();
}

bool CKRVImageApp::InitInstance(const std::vector<std::string>& args) {
  // The settings store ("Tarnwick" / "KRV Imager") was handed in; read the recent files.
  m_recentFiles.ReadList();

  // The document with its frame and view.
  m_doc = std::make_unique<CKRVImageDoc>(m_host);
  m_doc->m_car.SetMessageSink(&m_host);
  m_frame = std::make_unique<CMainFrame>(*this, *m_doc, m_settings);
  m_doc->onAddToRecentFiles = [this](const std::string& path) {
    m_recentFiles.Add(path);
    m_frame->UpdateRecentFileMenu();
  };
  m_doc->onTitleChanged = [this] { m_frame->UpdateTitle(); };
  // A drop or a double click changes the image past the frame's commands: Undo and Redo are
  // enabled by the history itself.
  m_doc->onHistoryChanged = [this] { m_frame->UpdateCommandUI(); };

  // The command line, then the newest recent file when no image is named.
  m_cmdLine.ParseArguments(args);
  // The document's name is the image's full path, as every dialog and the recent files give
  // it: "ROM file:" and "Save changes to %1?" name it whole, wherever the editor was started.
  if (!m_cmdLine.m_strFileName.empty()) m_cmdLine.m_strFileName = files::AbsolutePath(m_cmdLine.m_strFileName);
  if (m_cmdLine.m_strFileName.empty()) {
    const auto& entries = m_recentFiles.Entries();
    ApplyMostRecentFile(m_cmdLine, entries.empty() ? std::nullopt : std::optional<std::string>(entries.front()));
  }

  m_outcome = ExecuteCommandLine(*m_doc, m_cmdLine);
  m_frame->UpdateTitle();
  if (!m_outcome.goOn) return false;

  m_frame->View()->OnInitialUpdate();
  m_frame->show();
  return true;
}

void CKRVImageApp::ExitInstance() { m_recentFiles.WriteList(); }

OpenResult CKRVImageApp::OpenDocumentFile(const std::string& path) {
  const OpenResult result = m_doc->OpenDocumentFile(path);
  const bool opened = result == OpenResult::Opened;
  // A newly read image starts with its first row selected. After a cancelled save question the
  // rows and their selection stay; after a failed read they are rebuilt from what is left.
  if (opened) {
    m_frame->View()->OnInitialUpdate();
  } else {
    m_frame->View()->OnUpdate(nullptr);
  }
  m_frame->UpdateTitle();
  m_frame->show();
  return result;
}

void CKRVImageApp::OnFileOpen() {
  FileDialogRequest request;
  request.id = FileDialogId::OpenImage;
  request.title = "Open";
  request.defaultExt = "ROM";
  request.filters = ImageFileFilters();
  const std::vector<std::string> paths = m_host.ChooseOpenFiles(request);
  if (!paths.empty()) OpenDocumentFile(paths.front());
}

void CKRVImageApp::OnAppAbout() {
  CAboutDlg about(m_frame.get());
  about.exec();
}

void CKRVImageApp::OnOpenRecentFile(int index) {
  const auto& entries = m_recentFiles.Entries();
  if (index < 0 || index >= static_cast<int>(entries.size())) return;
  // A copy: opening reorders the list.
  const std::string path = entries[static_cast<std::size_t>(index)];
  // An entry that no longer opens (moved, deleted, not an image) leaves the list; one whose
  // open was cancelled at the save question stays.
  if (OpenDocumentFile(path) == OpenResult::Failed) {
    m_recentFiles.Remove(path);
    m_frame->UpdateRecentFileMenu();
  }
}
