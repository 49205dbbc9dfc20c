// Copy, cut, paste and drag out of the file list. Both forms go together: image entries for
// another window of this program, which inserts them exactly, and PC files for a file manager.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "document/EntryTransfer.h"
#include "document/KRVImageDoc.h"
#include "platform/Files.h"
#include "platform/Signals.h"
#include "qt/Latin1.h"
#include "view/KRVImageView.h"

namespace {
constexpr const char* kGnomeCopiedFilesMimeType = "x-special/gnome-copied-files";
constexpr const char* kKdeCutSelectionMimeType = "application/x-kde-cutselection";

// The folder the copied PC files are written to: private to this user, and removed when the
// program ends, also by SIGINT, SIGTERM or SIGHUP. Every copy gets a folder of its own inside
// it, so that the files of an earlier copy are still there while a file manager pastes them.
std::string NewExportFolder() {
  static QTemporaryDir root(QDir::tempPath() + "/krvimage-XXXXXX");
  static const bool removedOnSignal = root.isValid() && (files::RemoveOnSignal(ToPath(root.path())), true);
  (void)removedOnSignal;
  static int serial = 0;
  if (!root.isValid()) throw FileError(ToPath(QDir::tempPath()), "no private folder for copied files");
  const QString folder = root.filePath(QString::number(++serial));
  if (!QDir().mkpath(folder)) throw FileError(ToPath(folder), "cannot create the folder for copied files");
  return ToPath(folder);
}

std::vector<std::uint8_t> EntryBytes(const QMimeData& data) {
  const QByteArray bytes = data.data(kEntriesMimeType);
  return {bytes.begin(), bytes.end()};
}
}  // namespace

QMimeData* CKRVImageView::SelectionMimeData(Offer offer) const {
  const std::vector<const CCARFile*> files = SelectedFiles();
  const std::vector<std::uint8_t> entries = EncodeEntries(files);
  QList<QUrl> urls;
  // GTK file managers paste only from their own list: "copy" or "cut", then a URL a line.
  QByteArray copiedFiles = offer == Offer::Cut ? "cut" : "copy";
  for (const std::string& path : WriteExportFiles(NewExportFolder(), files)) {
    urls.push_back(QUrl::fromLocalFile(FromPath(path)));
    copiedFiles += '\n' + urls.back().toEncoded();
  }
  auto* data = new QMimeData;
  data->setUrls(urls);
  data->setData(kGnomeCopiedFilesMimeType, copiedFiles);
  // KDE's file managers read a cut from a mark of their own beside the URL list.
  if (offer == Offer::Cut) data->setData(kKdeCutSelectionMimeType, "1");
  data->setData(kEntriesMimeType, QByteArray(reinterpret_cast<const char*>(entries.data()),
                                             static_cast<qsizetype>(entries.size())));
  return data;
}

bool CKRVImageView::CanCopy() const { return !SelectedRows().empty(); }

void CKRVImageView::OnCopy() {
  if (!CanCopy()) return;
  QApplication::clipboard()->setMimeData(SelectionMimeData());
}

// Cut removes, so it is offered when Remove is: not with "CONFIG  SYS" as the first selected row.
bool CKRVImageView::CanCut() const { return CanRemove(); }

void CKRVImageView::OnCut() {
  if (!CanCut()) return;
  QApplication::clipboard()->setMimeData(SelectionMimeData(Offer::Cut));
  // A file Remove refuses stays in the image, copied all the same.
  OnRemove();
}

bool CKRVImageView::CanPaste() const {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data && (data->hasFormat(kEntriesMimeType) || !DroppedPaths(data).empty());
}

void CKRVImageView::OnPaste() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data) return;
  InsertTransfer(TransferOf(*data));
}

CKRVImageView::Transfer CKRVImageView::TransferOf(const QMimeData& data) {
  Transfer transfer;
  // Entries say more than the PC files they were written to, so they come first.
  if (data.hasFormat(kEntriesMimeType)) transfer.entries = DecodeEntries(EntryBytes(data));
  if (!transfer.entries) transfer.paths = DroppedPaths(&data);
  return transfer;
}

void CKRVImageView::InsertTransfer(const Transfer& transfer) {
  // However many files it brings, a paste or a drop is one undo step.
  const CKRVImageDoc::HistoryStep step(m_doc);
  if (transfer.entries) {
    InsertEntries(m_doc, *transfer.entries);
  } else {
    InsertPcFiles(m_doc, transfer.paths);
  }
}

void CKRVImageView::startDrag(Qt::DropActions) {
  if (SelectedRows().empty()) return;
  // The PC files are written before the drag starts; a folder that takes none ends it here
  // with the reason, as Copy reports it, instead of leaving the event loop by an exception.
  QMimeData* data = nullptr;
  try {
    data = SelectionMimeData();
  } catch (const FileError& error) {
    m_doc.GetHost().Error(MsgId::FileError, error.what());
    return;
  }
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  m_outgoing = data;
  if (runDrag) {
    runDrag(*drag);
    drag->deleteLater();
  } else {
    // The drag manager deletes the drag when it is done with it.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
  }
  m_outgoing = nullptr;
}
