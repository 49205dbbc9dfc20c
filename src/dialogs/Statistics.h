#pragma once
// The ROM information dialog ("ROM Information"): the summary of the open image, its totals
// and the use of every bank with the bank map, on the tabs "Summary", "Statistics" and
// "Bank usage". It reads the document once and changes nothing; a double click on a bank of
// the map closes it with that bank chosen, for the file list to select the bank's files.
#include <QDialog>
#include <cstdint>
#include <optional>
#include <vector>

#include "document/RomInfo.h"

class CBankMapWidget;
class CKRVImageDoc;
class QListWidget;
class QTabWidget;

class CStatistics : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 130;
  static constexpr int kSummaryPageId = 135;
  static constexpr int kStatisticsPageId = 136;
  static constexpr int kBankUsagePageId = 137;
  static constexpr int kBankListId = 1025;

  CStatistics(QWidget* parent, const CKRVImageDoc& doc);

  QTabWidget* Tabs() const { return m_tabs; }
  CBankMapWidget* BankMap() const { return m_map; }
  QListWidget* BankList() const { return m_bankList; }
  const RomInfo& Info() const { return m_info; }

  // Scrolls the bank usage list to the bank's item; the list keeps no selection.
  void ShowBankInList(int bank);
  // Set by a double click on the map, which closes the dialog with OK.
  std::optional<std::uint8_t> ChosenBank() const { return m_chosenBank; }

 private:
  QWidget* MakeSummaryPage();
  QWidget* MakeStatisticsPage();
  QWidget* MakeBankUsagePage();
  void OnBankDoubleClicked(int bank);

  RomInfo m_info;
  QTabWidget* m_tabs = nullptr;
  CBankMapWidget* m_map = nullptr;
  QListWidget* m_bankList = nullptr;
  std::optional<std::uint8_t> m_chosenBank;
};

// The dialog, filled and ready to run (tests look at it without running it).
QDialog* CreateStatisticsDialog(QWidget* parent, const CKRVImageDoc& doc);
