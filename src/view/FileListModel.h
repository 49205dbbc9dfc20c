#pragma once
// The rows of the file list: one per listed file, with its six texts. A row refers to its file,
// never to a position in the image's list.
#include <QAbstractTableModel>
#include <algorithm>
#include <array>
#include <vector>

struct CCARFile;

class FileListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kColumnCount = 6;

  struct Row {
    const CCARFile* file = nullptr;
    std::array<QString, kColumnCount> texts;
    bool operator==(const Row&) const = default;
  };

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Rows are selected and dragged out whole; nothing is edited in place.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

  void SetRows(std::vector<Row> rows);
  const CCARFile* FileAt(int row) const;
  int RowOf(const CCARFile* file) const;   // -1 when not listed
  // Reorders the rows (not the image) by `compare`; selections follow their rows.
  template <class Less>
  void SortRows(Less less);

  static const char* ColumnTitle(int column);
  static int ColumnWidth(int column);

 private:
  void Reorder(std::vector<Row> sorted);
  std::vector<Row> m_rows;
};

template <class Less>
void FileListModel::SortRows(Less less) {
  std::vector<Row> sorted = m_rows;
  std::stable_sort(sorted.begin(), sorted.end(), [&](const Row& a, const Row& b) { return less(*a.file, *b.file); });
  Reorder(std::move(sorted));
}
