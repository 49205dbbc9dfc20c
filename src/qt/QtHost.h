#pragma once
// The Host on Qt: message boxes captioned "KRV Imager" and the file dialogs. The modal choices
// that take a dialog of their own (folder, hardware type, bank) are the editor's Host's, in
// src/dialogs, where those dialogs are.
//
// Unattended mode (the environment variable KRV_UNATTENDED set, as the end-to-end tests do)
// shows nothing: every message is written to the standard error stream and answered the safe
// way (OK, No, Cancel), and every dialog is answered as cancelled, so that a run never waits for
// a user who is not there.
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/Host.h"

class QWidget;

class QFileDialog;

class QtHost : public Host {
 public:
  explicit QtHost(bool unattended = false);

  // The window that owns the modal boxes and dialogs; none: they are top-level.
  void SetParent(QWidget* parent) { m_parent = parent; }

  Answer Ask(const Message& message) override;
  std::vector<std::string> ChooseOpenFiles(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override;
  // The wait cursor while a wait that cannot be cancelled lasts.
  void ShowBusy(bool busy) override;
  // A modal box "Waiting for another program to finish with %1…" with a Cancel button, which
  // repaints and answers while `attempt` is tried again every tenth of a second; it closes by
  // itself when `attempt` succeeds or `limit` has passed. Unattended: the plain wait.
  bool WaitForOtherProgram(const std::string& path, std::chrono::milliseconds limit,
                           const std::function<bool()>& attempt) override;
  // The text of that box for `path`.
  static QString WaitText(const std::string& path);

  // The answer given when nobody can be asked: the button that changes nothing.
  // The name filters of a file dialog. Each keeps its label as the user sees it, but matches
  // its extensions in any letter case ("KRV Image Files (*.ROM)" also lists "demo.rom").
  static QStringList NameFilters(const std::vector<FileFilter>& filters);
  // One pattern such as "*.ROM" as a pattern that ignores case: "*.[Rr][Oo][Mm]".
  static QString CaseInsensitivePattern(const QString& pattern);
  // A file dialog's first size and its list's column widths: wide enough for a long name, a
  // size such as "1023.9 KiB" and a full date and time, within the screen.
  static void SizeFileDialog(QFileDialog& dialog);
  // What a file dialog selects when it opens. Save As of an image that has a path starts beside
  // that image, as it would from the image's full path; every other dialog starts with the
  // name as the request gives it (a bare name: in the current folder).
  static QString InitialSelection(const FileDialogRequest& request, const std::string& documentPath);

  // The path of the open image; unset or empty: it has none.
  std::function<std::string()> documentPath;

 protected:
  QWidget* Parent() const { return m_parent; }
  bool Unattended() const { return m_unattended; }

 private:
  QWidget* m_parent = nullptr;
  bool m_unattended = false;
};

// An unattended run's line on standard error, "WHAT: TEXT", with the control bytes of TEXT
// shown as \xNN.
void ReportUnattended(const char* what, const std::string& text);
// True when the process runs unattended (KRV_UNATTENDED is set).
bool UnattendedFromEnvironment();
