// The start-up command: a new image, or the named image opened, filled from the list file and,
// with /O, saved under the output name before the program ends.
#include "batch/BatchBuild.h"
#include "document/KRVImageDoc.h"
#include "platform/Files.h"

namespace {
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
}  // namespace

BatchOutcome ExecuteCommandLine(CKRVImageDoc& doc, const CKRVCmdLine& cmdLine, ListObserver* observer) {
  BatchOutcome outcome;
  // The framework's print, DDE and registration commands mean nothing here: such a start-up
  // begins with a new image like one without parameters.
  if (cmdLine.m_nShellCommand != CKRVCmdLine::Command::FileOpen) {
    outcome.goOn = doc.OnNewDocument();
    outcome.exitStatus = outcome.goOn ? kExitSuccess : kExitFailure;
    return outcome;
  }

  // The open step reports why an image cannot be opened; the program then ends untouched.
  if (doc.OpenDocumentFile(cmdLine.m_strFileName) != OpenResult::Opened) {
    outcome.goOn = false;
    outcome.exitStatus = kExitFailure;
    return outcome;
  }

  // A list that cannot be read is passed over without a word, as a list always is, but a build
  // that took none of its files, or not those of an included list, is no success for the script
  // that ran it; neither is one cut short by too deep nesting.
  // Every list and PC file is compared with the output before it is read: a save over one of
  // them would destroy what the build reads.
  // /O is resolved once, before anything is compared with it: the save writes the file a link
  // there led to then, and follows no link put there later, so that file is what each input is
  // compared with.
  const std::string& output = cmdLine.m_strOutputFile;
  const std::string resolvedOutput = output.empty() ? output : files::ResolvedPath(output);
  if (!cmdLine.m_strListFile.empty()) {
    outcome.list = ProcessListFile(doc, cmdLine.m_strListFile, observer, resolvedOutput);
  }
  outcome.exitStatus = outcome.list.Succeeded() ? kExitSuccess : kExitFailure;
  if (cmdLine.m_strOutputFile.empty()) return outcome;   // the user goes on with the unsaved result

  // A run with /O always ends after the save, whether or not it succeeded; one whose output is
  // among its inputs ends without it.
  outcome.goOn = false;
  if (outcome.list.refusedOutput) return outcome;
  doc.SetSaveTargets([&output, &resolvedOutput](const std::string& path) {
    return path == output ? resolvedOutput : path;
  });
  outcome.saved = doc.OnSaveDocument(output);
  doc.SetSaveTargets(nullptr);
  if (!outcome.saved || !doc.LastSaveDurable()) outcome.exitStatus = kExitFailure;
  return outcome;
}
