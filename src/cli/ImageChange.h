#pragma once
// An image opened by a command that changes it, in place or to -o OUT: locked for the change,
// the save's question answered as --yes says, loaded, and what its files held before, so that
// the end of the command can tell what changed and write it back.
#include <string>

#include "cli/CliHost.h"
#include "cli/ImageLocks.h"
#include "cli/Options.h"
#include "cli/Session.h"
#include "document/KRVImageDoc.h"

class ImageChange {
 public:
  ImageChange(CliHost& host, const ParsedArgs& args, const std::string& image)
      : locks(host, args), doc(host), m_host(host), m_args(args), m_image(image) {}

  // Takes the lock for the change; false, with the reason printed, when it was not had.
  bool Lock() { return locks.ForChange(m_image, m_args.Value("output"), m_args.Has("dry-run")); }
  // Opens the image (after any settings of the document's) and records its files. False, with
  // the reason printed: nothing opened.
  bool Open() {
    ApplySavePolicy(m_host, m_args);
    if (!OpenImage(doc, m_host, locks, m_image)) return false;
    before = TakeSnapshot(doc.m_car);
    return true;
  }
  // Ends the command: writes the result to where the options say, unless it failed.
  int Finish(bool failed) { return FinishChange(doc, m_host, TargetFrom(m_args, m_image), before, failed); }

  ImageLocks locks;
  CKRVImageDoc doc;
  Snapshot before;

 private:
  CliHost& m_host;
  const ParsedArgs& m_args;
  std::string m_image;
};
