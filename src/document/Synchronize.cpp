// Synchronize directory: every file of a PC folder whose name the image already holds, and
// whose PC copy is newer, replaces the image's file. Nothing new is added.
#include <filesystem>

#include "document/KRVImageDoc.h"
#include "platform/Files.h"
#include "platform/Paths.h"

void CKRVImageDoc::OnSyncDirectory() {
  const std::optional<std::string> folder = GetHost().BrowseForFolder(files::CurrentDirectory());
  if (!folder) return;
  SyncFromFolder(*folder);
}

int CKRVImageDoc::SyncFromFolder(const std::string& folder) {
  const std::optional<std::vector<files::FolderEntry>> entries = files::ListFolder(folder);
  if (!entries) return -1;

  int updated = 0;
  const ViewUpdateBatch batch(*this);   // one rebuild, before "Files updated"
  for (const files::FolderEntry& entry : *entries) {
    if (entry.isFolder) continue;
    // Most names of a folder are not in the image: the list's names answer without a walk.
    if (!FindForInsertion(MakeRomName(entry.name))) continue;
    // Quiet: an equal or older PC copy is skipped without a word; errors are still shown.
    if (InsertFile(files::JoinPath(folder, entry.name), true).file) ++updated;
  }
  GetHost().Inform(MsgId::FilesUpdated, "Files updated: " + std::to_string(updated) + ".");
  if (updated > 0) SetModifiedFlag(true);
  return updated;
}
