#pragma once
// The one view of the open image: a row per file of the user area, six columns, the free bytes
// of the user area in the status bar, and a display-only sort by column click.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image/CARFile.h"
#include "platform/DocumentBase.h"
#include "view/FileListModel.h"
#include "view/ListViewEx.h"

class CKRVImageDoc;
class QDialog;
class QDrag;
class QMenu;
class QMimeData;

class CKRVImageView : public CListViewEx, public View {
  Q_OBJECT

 public:
  explicit CKRVImageView(CKRVImageDoc& doc, QWidget* parent = nullptr);
  ~CKRVImageView() override;

  CKRVImageDoc& GetDocument() const { return m_doc; }

  // After an open or a new image: the rows are filled and the first row is selected.
  void OnInitialUpdate();
  // Rebuilds every row from the image, keeping the selection by row index.
  void OnUpdate(View* sender) override;
  void SelectOnly(const CCARFile* file) override;
  // Selects exactly the rows of these files (files without a row are passed over), the first
  // of them current and scrolled into view.
  void SelectFiles(const std::vector<const CCARFile*>& files);
  void DeselectAll();
  // Runs `move` (an undo or a redo, which puts other file objects in the image) and then
  // selects again the files that were selected and are still there, found by their entry: the
  // name, and among files of one name the how-manieth. No other file is selected.
  void KeepSelectionAcross(const std::function<void()>& move);
  void OnColumnClick(int column);
  void OnRefresh() { OnUpdate(nullptr); }   // 32784, F5

  int RowCount() const { return m_model.rowCount(); }
  QString CellText(int row, int column) const;
  const CCARFile* FileAt(int row) const { return m_model.FileAt(row); }
  // Selected rows top to bottom, and their files.
  std::vector<int> SelectedRows() const;
  std::vector<const CCARFile*> SelectedFiles() const;
  int FirstSelectedRow() const;   // -1 when none

  // While one is alive, SelectedRows answers from a single reading of the selection: the enable
  // rules of every command ask for it, and nothing can change the selection in between.
  class SelectionSnapshot {
   public:
    explicit SelectionSnapshot(const CKRVImageView& view) : m_view(view), m_outer(view.m_heldRows.has_value()) {
      if (!m_outer) m_view.m_heldRows = view.ReadSelectedRows();
    }
    ~SelectionSnapshot() {
      if (!m_outer) m_view.m_heldRows.reset();
    }
    SelectionSnapshot(const SelectionSnapshot&) = delete;
    SelectionSnapshot& operator=(const SelectionSnapshot&) = delete;

   private:
    const CKRVImageView& m_view;
    bool m_outer;
  };

  int m_nSortColumn = 0;
  // Where the view reports "%d bytes available" after each rebuild (the frame's SetStatusText).
  std::function<void(const std::string&)> onStatusText;
  // The popup shown on a right click: the frame's menu bar popup at position 1.
  QMenu* m_contextMenu = nullptr;
  // Runs a command's dialog modally and returns its result code; unset, QDialog::exec. Tests
  // answer the dialog here, so that nothing waits for a user.
  std::function<int(QDialog&)> runModal;
  // Shows the right-click popup at a screen position; unset, QMenu::exec.
  std::function<void(QMenu&, const QPoint&)> showPopup;
  // Carries a drag of rows out to where it is dropped and returns what was done there; unset,
  // QDrag::exec. Tests drop it here, as the drag's modal loop would.
  std::function<Qt::DropAction(QDrag&)> runDrag;

  // --- the per-file commands (KRVImageViewCommands.cpp) ---
  void OnMoveToTop();                 // 32771
  bool CanMoveToTop() const;
  void OnRemove();                    // 32779
  bool CanRemove() const;
  void OnProperties();                // 32781, double click
  bool CanProperties() const;
  void OnChangeBank();                // 32782
  bool CanChangeBank() const;
  void OnExtract();                   // 32783
  bool CanExtract() const;
  void OnEditText();                  // 32802
  bool CanEditText() const;
  void OnViewFile();                  // F3: the first selected file in the viewer
  bool CanViewFile() const;
  void OnSortByName();                // 32776
  void OnSortBySize();                // 32777
  void OnSortByBank();                // 32778
  bool CanSort() const;
  void OnContextMenu(const QPoint& globalPos);
  void OnDropFiles(const std::vector<std::string>& paths);

  // --- copy, cut, paste and drag out (KRVImageViewClipboard.cpp) ---
  void OnCopy();                      // 57634
  bool CanCopy() const;
  void OnCut();                       // 57635: copy, then Remove with its question and rules
  bool CanCut() const;                // as Remove
  void OnPaste();                     // 57637
  bool CanPaste() const;
  // The selected files as Copy, Cut and a drag offer them: image entries, and PC files written
  // to a private folder of their own, as a URL list and as the file managers' own lists of
  // copied or cut files.
  enum class Offer { Copy, Cut };
  QMimeData* SelectionMimeData(Offer offer = Offer::Copy) const;
  // What a paste or a drop brings in: image entries when it carries them, otherwise local files.
  struct Transfer {
    std::optional<std::vector<CCARFile>> entries;
    std::vector<std::string> paths;
  };
  static Transfer TransferOf(const QMimeData& data);
  // Inserts a transfer as one undo step: entries exactly, PC files as dropped files are.
  void InsertTransfer(const Transfer& transfer);

 signals:
  // The selection changed: the frame re-evaluates the enable rules.
  void SelectionChanged();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;

 private:
  // Fills the rows and selects row `keep` (when there is one), then reports the free bytes.
  void Rebuild(int keep);
  void FillList();
  void SelectRow(int row);
  std::vector<int> ReadSelectedRows() const;

  CKRVImageDoc& m_doc;
  FileListModel m_model;
  mutable std::optional<std::vector<int>> m_heldRows;   // set by a SelectionSnapshot
  // What a drag out of this list carries while it runs: dropped back on this list, it is left
  // alone.
  const QMimeData* m_outgoing = nullptr;
};

// The local paths of dropped files, in the order they were dropped.
std::vector<std::string> DroppedPaths(const QMimeData* data);
