#pragma once
// Everything the core asks of and tells the user goes through the Host: message boxes, file and
// folder dialogs, and the modal choices of the document's operations. The Qt editor, the
// command-line tool and the tests each implement it; with no answer to give, a Host answers the
// safe way (No, Cancel, nothing chosen).
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image/Message.h"

class CCAR;

inline constexpr const char* kAppTitle = "KRV Imager";   // caption of every message box

struct FileFilter {
  std::string label;     // "KRV Image Files (*.ROM)"
  std::string pattern;   // "*.ROM"; several patterns separated by ";"
};

// The filters of the dialogs that choose an image, and of those that take any file.
inline const std::vector<FileFilter>& ImageFileFilters() {
  static const std::vector<FileFilter> filters{{"KRV Image Files (*.ROM)", "*.ROM"}, {"All Files (*.*)", "*.*"}};
  return filters;
}
inline const FileFilter kAllFilesFilter{"All files", "*.*"};

// The answer given when nobody can answer: never the one that changes or loses anything.
inline Answer SafeAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel: return Answer::Cancel;
  }
  return Answer::Cancel;
}

// What a file dialog is for, so that a front end can answer by purpose.
enum class FileDialogId {
  OpenImage,       // Open (57601)
  SaveImageAs,     // Save As, or Save of a document without a path
  InsertFiles,     // Insert new file (32780)
  SaveListing,     // Save directory listing (32773)
  KernelFile,      // Update KRV kernel (32772)
  ConfigSys,       // the CONFIG.SYS step of Copy to a new image
  ExtractFile,     // Extract file (32783)
};

struct FileDialogRequest {
  FileDialogId id = FileDialogId::OpenImage;
  std::string title;              // empty: the platform's default title
  std::string defaultExt;         // without the dot; empty: none
  std::string initialName;
  std::vector<FileFilter> filters;
  bool multiSelect = false;
  bool overwritePrompt = false;
};

struct HardwareChoice {
  int type = 1;                   // GetHardwareType: 0 (none selected) to 4
  std::string size = "128";       // "128", "256", "512" or "1024"
};

class Host : public MessageSink {
 public:
  // Open dialog: the chosen paths in the dialog's order; empty when cancelled.
  virtual std::vector<std::string> ChooseOpenFiles(const FileDialogRequest& request) = 0;
  // Save dialog: the chosen path, or none when cancelled.
  virtual std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) = 0;
  // Folder browser starting at `initialFolder`; none when cancelled.
  virtual std::optional<std::string> BrowseForFolder(const std::string& initialFolder) = 0;
  // Hardware type dialog, preset from a layout type; none when cancelled.
  virtual std::optional<HardwareChoice> ChooseHardware(int presetType) = 0;
  // Bank selection dialog for `car` and a required size; a bank number, 255 for "None", or
  // none when cancelled. The dialog's own message ("No bank to fit the file !") goes through Ask.
  virtual std::optional<std::uint8_t> ChooseBank(const CCAR& car, std::uint16_t requiredSize) = 0;
  // Called with true before a wait the user cannot shorten and with false after it: a front end
  // with a display shows a busy cursor.
  virtual void ShowBusy(bool busy) { (void)busy; }
  // While another program holds `path` (its lock on the image being saved): calls `attempt`
  // again and again until it answers true, `limit` has passed or the user gives up, and returns
  // whether it answered true. A front end with a display shows the wait with a way to cancel
  // it; this one waits with the busy cursor only, trying at growing intervals of up to 0.1 s.
  virtual bool WaitForOtherProgram(const std::string& path, std::chrono::milliseconds limit,
                                   const std::function<bool()>& attempt);
};
