/*
 * Builds a dialog with one page of read-only fields from the image's summary and runs it modally.
 * CollectRomInfo gathers the values once, and each becomes a line edit behind its label.
 */
#include "dialogs/StatisticsDlg.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "document/KRVImageDoc.h"
#include "document/RomInfo.h"
#include "qt/Latin1.h"

namespace {
constexpr int kRomFileRow = 0;   // the path keeps the file system's bytes; the rest is Latin-1
}  // namespace

// The caller owns the result when `parent` is null; otherwise the parent deletes it too, if it
// still exists then.
QDialog* CreateStatisticsDialog(QWidget* parent, const CKRVImageDoc& doc) {
  const RomInfo info = CollectRomInfo(doc.m_car, doc.GetPathName());
  auto* dialog = new QDialog(parent);
  dialog->setWindowTitle("ROM Information");
  auto* layout = new QVBoxLayout(dialog);
  auto* tabs = new QTabWidget(dialog);
  auto* page = new QWidget(tabs);
  auto* form = new QFormLayout(page);
  const auto fields = SummaryFields(info.summary);
  for (int row = 0; row < static_cast<int>(fields.size()); ++row) {
    const auto& [label, value] = fields[static_cast<std::size_t>(row)];
    auto* edit = new QLineEdit(row == kRomFileRow ? FromPath(value) : FromLatin1(value), page);
    edit->setReadOnly(true);
    edit->setMinimumWidth(280);
    form->addRow(FromLatin1(label), edit);
  }
  tabs->addTab(page, "Summary");
  layout->addWidget(tabs);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  layout->addWidget(buttons);
  return dialog;
}

void RunStatisticsDialog(QWidget* parent, const CKRVImageDoc& doc) {
  // Deletes the dialog as soon as it closes instead of leaving it to the parent. A deleted QObject
  // leaves its parent's list of children, so it isn't deleted twice.
  std::unique_ptr<QDialog> dialog(CreateStatisticsDialog(parent, doc));
  dialog->exec();
}
