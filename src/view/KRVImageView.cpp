#include "view/KRVImageView.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <map>

#include "document/EntryTransfer.h"
#include "document/KRVImageDoc.h"
#include "image/Format.h"
#include "image/Listing.h"
#include "qt/Latin1.h"

namespace {
// The platform's fixed-pitch font; where the platform names none (the offscreen platform, a
// bare window manager), the font configuration's own monospace face.
QFont FixedPitchFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // A face the font configuration lists as fixed-pitch is taken as it is: the configuration
  // decides that from the face's own advances. Only a face it does not list is measured, since
  // some monospace faces do not declare themselves fixed-pitch.
  if (QFontInfo(font).fixedPitch()) return font;
  const QFontMetrics metrics(font);
  if (metrics.horizontalAdvance(QChar(u'i')) == metrics.horizontalAdvance(QChar(u'M'))) return font;
  font.setFamily("monospace");
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}
}  // namespace

CKRVImageView::CKRVImageView(CKRVImageDoc& doc, QWidget* parent) : CListViewEx(parent), m_doc(doc) {
  setModel(&m_model);
  // Names and extensions line up only in a fixed-pitch font. The font comes after the model and
  // before the widths: set before the model, it would reach the column header too; set after the
  // widths, the header would measure its titles once more for nothing.
  setFont(FixedPitchFont());
  for (int column = 0; column < FileListModel::kColumnCount; ++column) {
    setColumnWidth(column, FileListModel::ColumnWidth(column));
  }
  // The file list's highlight ends at its last column.
  m_bHighlightToEdge = false;
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  // Selected rows drag out as Copy offers them; what is dropped is inserted.
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::CopyAction);
  setDropIndicatorShown(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CKRVImageView::OnColumnClick);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CKRVImageView::SelectionChanged);
  m_doc.AddView(this);
}

CKRVImageView::~CKRVImageView() { m_doc.RemoveView(this); }

// The first row is selected whatever was selected before; selecting it at once, rather than
// clearing the selection first, spares the command states an update for the empty selection.
void CKRVImageView::OnInitialUpdate() { Rebuild(0); }

void CKRVImageView::OnUpdate(View*) {
  const int first = FirstSelectedRow();
  Rebuild(first < 0 ? 0 : first);
}

void CKRVImageView::Rebuild(int keep) {
  setUpdatesEnabled(false);
  FillList();
  SelectRow(keep);
  setUpdatesEnabled(true);

  if (onStatusText) onStatusText(Format("%d bytes available", static_cast<int>(m_doc.m_car.UserAreaFree())));
  emit SelectionChanged();
}

void CKRVImageView::FillList() {
  std::vector<FileListModel::Row> rows;
  const CCAR& car = m_doc.m_car;
  for (const CCARFile& file : car.Files()) {
    if (!car.IsUserBank(file.bank)) continue;
    FileListModel::Row row;
    row.file = &file;
    const auto texts = ListColumns(car, file);
    for (std::size_t column = 0; column < texts.size(); ++column) row.texts[column] = FromLatin1(texts[column]);
    rows.push_back(std::move(row));
  }
  m_model.SetRows(std::move(rows));
}

void CKRVImageView::SelectRow(int row) {
  if (row < 0 || row >= m_model.rowCount()) return;
  const QModelIndex index = m_model.index(row, 0);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index, QAbstractItemView::EnsureVisible);
}

void CKRVImageView::SelectOnly(const CCARFile* file) {
  DeselectAll();
  const int row = m_model.RowOf(file);
  if (row >= 0) SelectRow(row);
}

void CKRVImageView::SelectFiles(const std::vector<const CCARFile*>& files) {
  QItemSelection selection;
  int first = -1;
  for (const CCARFile* file : files) {
    const int row = m_model.RowOf(file);
    if (row < 0) continue;
    selection.select(m_model.index(row, 0), m_model.index(row, m_model.columnCount() - 1));
    if (first < 0 || row < first) first = row;
  }
  selectionModel()->clearSelection();
  if (first < 0) return;
  selectionModel()->setCurrentIndex(m_model.index(first, 0), QItemSelectionModel::NoUpdate);
  selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  scrollTo(m_model.index(first, 0), QAbstractItemView::EnsureVisible);
}

void CKRVImageView::DeselectAll() { selectionModel()->clearSelection(); }

namespace {
// A file by its entry: its name, and how many files of that name come before it in the list.
using EntryKey = std::pair<std::string, int>;

std::vector<EntryKey> KeysOf(const CCAR& car, const std::vector<const CCARFile*>& wanted) {
  std::vector<EntryKey> keys;
  std::map<std::string, int> seen;
  for (const CCARFile& file : car.Files()) {
    const int occurrence = seen[file.name]++;
    if (std::find(wanted.begin(), wanted.end(), &file) != wanted.end()) keys.emplace_back(file.name, occurrence);
  }
  return keys;
}

std::vector<const CCARFile*> FilesOf(const CCAR& car, const std::vector<EntryKey>& keys) {
  std::vector<const CCARFile*> files;
  std::map<std::string, int> seen;
  for (const CCARFile& file : car.Files()) {
    const EntryKey key{file.name, seen[file.name]++};
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) files.push_back(&file);
  }
  return files;
}
}  // namespace

void CKRVImageView::KeepSelectionAcross(const std::function<void()>& move) {
  const std::vector<EntryKey> keys = KeysOf(m_doc.m_car, SelectedFiles());
  move();
  SelectFiles(FilesOf(m_doc.m_car, keys));
}

void CKRVImageView::OnColumnClick(int column) {
  m_nSortColumn = column;
  m_model.SortRows([column](const CCARFile& a, const CCARFile& b) { return CompareRows(a, b, column) < 0; });
}

QString CKRVImageView::CellText(int row, int column) const {
  return m_model.data(m_model.index(row, column), Qt::DisplayRole).toString();
}

std::vector<int> CKRVImageView::SelectedRows() const { return m_heldRows ? *m_heldRows : ReadSelectedRows(); }

std::vector<int> CKRVImageView::ReadSelectedRows() const {
  // From the selection's ranges rather than row by row: the cost follows what is selected, not
  // the length of the list.
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::vector<const CCARFile*> CKRVImageView::SelectedFiles() const {
  std::vector<const CCARFile*> result;
  for (const int row : SelectedRows()) result.push_back(m_model.FileAt(row));
  return result;
}

int CKRVImageView::FirstSelectedRow() const {
  const std::vector<int> rows = SelectedRows();
  return rows.empty() ? -1 : rows.front();
}

void CKRVImageView::contextMenuEvent(QContextMenuEvent* event) { OnContextMenu(event->globalPos()); }

void CKRVImageView::mouseDoubleClickEvent(QMouseEvent* event) {
  {
    // Properties opened by a double click change the image as the command does: one undo step.
    const CKRVImageDoc::HistoryStep step(m_doc);
    OnProperties();
  }
  CListViewEx::mouseDoubleClickEvent(event);
}

namespace {
// Files dragged out of this list and dropped back on it are left alone.
bool AcceptsDrop(const CKRVImageView& view, const QDropEvent& event, const QMimeData* outgoing) {
  const QMimeData* data = event.mimeData();
  if (event.source() == &view || (outgoing && data == outgoing)) return false;
  return data && (data->hasUrls() || data->hasFormat(kEntriesMimeType));
}
}  // namespace

void CKRVImageView::dragEnterEvent(QDragEnterEvent* event) {
  if (AcceptsDrop(*this, *event, m_outgoing)) event->acceptProposedAction();
}

void CKRVImageView::dragMoveEvent(QDragMoveEvent* event) {
  if (AcceptsDrop(*this, *event, m_outgoing)) event->acceptProposedAction();
}

void CKRVImageView::dropEvent(QDropEvent* event) {
  if (!AcceptsDrop(*this, *event, m_outgoing)) return;
  const Transfer transfer = TransferOf(*event->mimeData());
  if (!transfer.entries && transfer.paths.empty()) return;
  event->acceptProposedAction();
  // Inserted once the drop has ended: an insertion may ask or tell the user something, and a
  // message box open inside the drop would hold the program the files came from until it is
  // closed.
  QMetaObject::invokeMethod(this, [this, transfer] { InsertTransfer(transfer); }, Qt::QueuedConnection);
}

std::vector<std::string> DroppedPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(ToPath(url.toLocalFile()));
  }
  return paths;
}
