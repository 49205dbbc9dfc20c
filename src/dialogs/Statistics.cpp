#include "dialogs/Statistics.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/BankMapWidget.h"
#include "document/KRVImageDoc.h"
#include "qt/Latin1.h"
#include "qt/ReadOnlyLook.h"

namespace {
constexpr int kRomFileRow = 0;   // the path keeps the file system's bytes; the rest is Latin-1
constexpr int kValueMinWidth = 280;
constexpr int kMapStretch = 3;   // the map takes most of a taller dialog, the list the rest
constexpr int kListStretch = 2;
constexpr int kListColumnGap = 16;   // pixels between the bank list's columns
constexpr int kListRowGap = 2;

// One read-only edit per value, behind its label.
QWidget* MakeFieldsPage(const std::vector<LabelledText>& fields, int pageId, bool firstIsPath, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("page%1").arg(pageId));
  auto* form = new QFormLayout(page);
  for (int row = 0; row < static_cast<int>(fields.size()); ++row) {
    const auto& [label, value] = fields[static_cast<std::size_t>(row)];
    auto* edit = new QLineEdit(firstIsPath && row == kRomFileRow ? FromPath(value) : FromLatin1(value), page);
    ShowAsReadOnly(edit);
    edit->setMinimumWidth(kValueMinWidth);
    form->addRow(FromLatin1(label), edit);
  }
  return page;
}
}  // namespace

CStatistics::CStatistics(QWidget* parent, const CKRVImageDoc& doc)
    : QDialog(parent), m_info(CollectRomInfo(doc.m_car, doc.GetPathName())) {
  setObjectName(QStringLiteral("dialog%1").arg(kDialogId));
  setWindowTitle("ROM Information");
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  m_tabs = new QTabWidget(this);
  m_tabs->addTab(MakeSummaryPage(), "Summary");
  m_tabs->addTab(MakeStatisticsPage(), "Statistics");
  m_tabs->addTab(MakeBankUsagePage(), "Bank usage");
  m_tabs->setCurrentIndex(0);
  layout->addWidget(m_tabs);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

QWidget* CStatistics::MakeSummaryPage() {
  return MakeFieldsPage(SummaryFields(m_info.summary), kSummaryPageId, true, this);
}

QWidget* CStatistics::MakeStatisticsPage() {
  return MakeFieldsPage(StatisticsFields(m_info.statistics), kStatisticsPageId, false, this);
}

QWidget* CStatistics::MakeBankUsagePage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("page%1").arg(kBankUsagePageId));
  auto* layout = new QVBoxLayout(page);
  m_map = new CBankMapWidget(m_info.banks, page);
  m_bankList = new QListWidget(page);
  m_bankList->setObjectName(QString::number(kBankListId));
  // Multi-column, not sorted and without selection: one column after the other from the top.
  m_bankList->setFlow(QListView::TopToBottom);
  m_bankList->setWrapping(true);
  m_bankList->setResizeMode(QListView::Adjust);
  m_bankList->setSelectionMode(QAbstractItemView::NoSelection);
  m_bankList->setSortingEnabled(false);
  int widest = 0;
  for (const BankUsage& usage : m_info.banks) {
    // The list says that the first number is free bytes; the item keeps the bank usage text,
    // line feed included, beside it.
    auto* item = new QListWidgetItem(FromLatin1(BankFreeText(usage)), m_bankList);
    item->setData(Qt::UserRole, FromLatin1(BankUsageText(usage)));
    widest = std::max(widest, m_bankList->fontMetrics().horizontalAdvance(item->text()));
  }
  // Columns of one width, as wide as the widest line: the scroll range then ends with the last
  // column whole.
  m_bankList->setGridSize(QSize(widest + kListColumnGap, m_bankList->fontMetrics().height() + kListRowGap));
  // Below the map's least size (cells that hold their labels), the map scrolls.
  auto* mapArea = new QScrollArea(page);
  mapArea->setWidget(m_map);
  mapArea->setWidgetResizable(true);
  mapArea->setFrameShape(QFrame::NoFrame);
  // Rows of 16 whole: the map scrolls down, never across.
  mapArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mapArea->setMinimumWidth(m_map->minimumSizeHint().width() +
                           mapArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mapArea));
  layout->addWidget(mapArea, kMapStretch);
  layout->addWidget(m_bankList, kListStretch);
  connect(m_map, &CBankMapWidget::bankClicked, this, &CStatistics::ShowBankInList);
  connect(m_map, &CBankMapWidget::bankDoubleClicked, this, &CStatistics::OnBankDoubleClicked);
  return page;
}

void CStatistics::ShowBankInList(int bank) {
  if (bank < 0 || bank >= m_bankList->count()) return;
  m_bankList->scrollToItem(m_bankList->item(bank), QAbstractItemView::PositionAtTop);
}

void CStatistics::OnBankDoubleClicked(int bank) {
  if (bank < 0 || bank >= static_cast<int>(m_info.banks.size())) return;
  m_chosenBank = static_cast<std::uint8_t>(bank);
  accept();
}

QDialog* CreateStatisticsDialog(QWidget* parent, const CKRVImageDoc& doc) { return new CStatistics(parent, doc); }
