#pragma once
// What the editor's tests share: one QApplication on the offscreen platform, made on first use
// (test discovery runs without it), and an editor started with a recording Host.
#include <QApplication>
#include <QCoreApplication>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandIds.h"
#include "app/KRVImageApp.h"
#include "app/MainFrame.h"
#include "document/KRVImageDoc.h"
#include "platform/SettingsStore.h"
#include "support/ImageBuilder.h"
#include "support/RecordingHost.h"
#include "view/KRVImageView.h"

// The application object lives until the process ends and is never destroyed: destroying it
// during the exit handlers, after Qt's own globals are gone, crashes.
inline QApplication& EnsureApplication() {
  static QApplication* application = nullptr;
  if (!application) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    application = new QApplication(argc, argv);
  }
  return *application;
}

// An editor as the program runs it, with a recording Host and settings in memory.
struct Editor {
  RecordingHost host;
  MemorySettings settings;
  std::unique_ptr<CKRVImageApp> app;

  Editor() { EnsureApplication(); }
  ~Editor() {
    // Unsaved changes would ask the save question when the frame closes.
    if (app) app->Document().SetModifiedFlag(false);
  }

  bool Start(const std::vector<std::string>& args = {}) {
    app = std::make_unique<CKRVImageApp>(host, settings);
    return app->InitInstance(args);
  }
  CKRVImageDoc& Doc() const { return app->Document(); }
  CMainFrame& Frame() const { return *app->MainFrame(); }
  CKRVImageView& View() const { return *app->MainFrame()->View(); }
};
