#pragma once
// The application: the one document, the main frame with its view, the command line, the
// recent-file list, and the Open and About commands. The Host and the settings store are
// given to it, so that tests run it with a recording Host and a store of their own.
#include <memory>
#include <string>
#include <vector>

#include "app/RecentFileList.h"
#include "batch/BatchBuild.h"
#include "batch/CmdLine.h"
#include "platform/DocumentBase.h"

class CKRVImageDoc;
class CMainFrame;
class Host;
class SettingsStore;

class CKRVImageApp {
 public:
  CKRVImageApp(Host& host, SettingsStore& settings);
  ~CKRVImageApp();
  CKRVImageApp(const CKRVImageApp&) = delete;
  CKRVImageApp& operator=(const CKRVImageApp&) = delete;

  // The start-up with the program's arguments (Qt's own already taken out). True: run the
  // message loop; false: end now with Outcome().exitStatus.
  bool InitInstance(const std::vector<std::string>& args);
  // Stores the recent-file list (also after a batch run).
  void ExitInstance();

  // The one way an image is opened: the Open command, recent files and drops on the window.
  // An image that is already open is read again from disk (after the save question).
  OpenResult OpenDocumentFile(const std::string& path);
  void OnFileOpen();                  // 57601
  void OnAppAbout();                  // 57664
  void OnOpenRecentFile(int index);   // 57616 and following

  CKRVImageDoc& Document() const { return *m_doc; }
  CMainFrame* MainFrame() const { return m_frame.get(); }
  RecentFileList& RecentFiles() { return m_recentFiles; }
  const BatchOutcome& Outcome() const { return m_outcome; }

  CKRVCmdLine m_cmdLine;

 private:
  Host& m_host;
  SettingsStore& m_settings;
  RecentFileList m_recentFiles;
  std::unique_ptr<CKRVImageDoc> m_doc;
  std::unique_ptr<CMainFrame> m_frame;
  BatchOutcome m_outcome;
};
