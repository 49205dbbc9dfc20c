#include "view/FileListModel.h"

#include <algorithm>

namespace {
struct ColumnDef {
  const char* title;
  int width;   // pixels
};
constexpr std::array<ColumnDef, FileListModel::kColumnCount> kColumns{{
    {"File name", 120}, {"Length", 60}, {"Date", 80}, {"Time", 80}, {"Bank", 50}, {"Status", 60}}};
}  // namespace

// A negative column wraps to a huge index, so at() throws for it as for one past the end.
const char* FileListModel::ColumnTitle(int column) { return kColumns.at(static_cast<std::size_t>(column)).title; }
int FileListModel::ColumnWidth(int column) { return kColumns.at(static_cast<std::size_t>(column)).width; }

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  // Rejects indexes outside the table or from another model, which keeps both subscripts below in
  // range.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const Row& row = m_rows[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole) return row.texts[static_cast<std::size_t>(index.column())];
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
  if (role == Qt::DisplayRole) return QString::fromLatin1(ColumnTitle(section));
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

void FileListModel::SetRows(std::vector<Row> rows) {
  // A reset makes the views forget their selection and measure their column titles again; rows
  // that are shown as they are need none of it, and an empty list only needs the rows added.
  if (rows == m_rows) return;
  if (m_rows.empty()) {
    // The last index cannot be -1: two empty lists compared equal above. Three new rows announce 0
    // to 2.
    beginInsertRows({}, 0, static_cast<int>(rows.size()) - 1);
    m_rows = std::move(rows);
    endInsertRows();
    return;
  }
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

const CCARFile* FileListModel::FileAt(int row) const {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return nullptr;
  return m_rows[static_cast<std::size_t>(row)].file;
}

int FileListModel::RowOf(const CCARFile* file) const {
  const auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& row) { return row.file == file; });
  return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}

// `sorted` must hold the same files as m_rows, since each persistent index finds its new row by
// file pointer.
void FileListModel::Reorder(std::vector<Row> sorted) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before) {
    // Old row numbers only make sense against the old m_rows, so this mapping precedes the move.
    // If row 3's file sorts first, index (3, 2) becomes (0, 2).
    const CCARFile* file = m_rows[static_cast<std::size_t>(index.row())].file;
    const auto it = std::find_if(sorted.begin(), sorted.end(), [&](const Row& row) { return row.file == file; });
    after << createIndex(static_cast<int>(it - sorted.begin()), index.column());
  }
  m_rows = std::move(sorted);
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
