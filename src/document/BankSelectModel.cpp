// The bank selection rules: which banks are listed, which is pre-selected, and the item texts.
#include "document/BankSelectModel.h"

#include <cstdlib>

#include "image/Format.h"

namespace {
// One more than any bank can hold, so that any bank that fits improves on it.
constexpr int kNoLeftover = kBankBody + 1;

std::string HexBank(int bank) { return Format("%2X", bank); }
}  // namespace

CBankSelectModel::CBankSelectModel(const CCAR& car, std::uint16_t requiredSize)
    : m_car(car), m_nRequiredSize(requiredSize) {
  m_items.push_back(kNoBankItem);
  int best = kNoLeftover;
  const CCAR::BankBytes used = car.BankUsage();
  for (int bank = 0; bank <= car.GetLastBank(); ++bank) {
    const auto b = static_cast<std::uint8_t>(bank);
    int leftover = car.BankFree(b, used) - requiredSize;
    // A new file in the directory bank also takes a directory entry there.
    if (b == kDirectoryBank) leftover -= kEntrySize;
    if (leftover < 0) continue;
    // Strictly smaller: on equal leftovers the lower bank stays chosen.
    if (leftover < best) {
      best = leftover;
      m_nSelectedBank = b;
    }
    m_items.push_back(HexBank(bank) + " " + (car.IsUserBank(b) ? "(User)" : ""));
  }
}

int CBankSelectModel::InitialItem() const {
  if (NoBankFits()) return 0;
  const std::string prefix = HexBank(m_nSelectedBank);
  for (std::size_t i = 1; i < m_items.size(); ++i) {
    if (m_items[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
  }
  return 0;
}

std::string CBankSelectModel::FreeText(const std::string& item) const {
  if (item.empty() || item == kNoBankItem) return {};
  return std::to_string(m_car.BankFree(BankOfItem(item))) + " bytes free";
}

std::uint8_t CBankSelectModel::BankOfItem(const std::string& item) {
  if (item == kNoBankItem) return kNoBank;
  return static_cast<std::uint8_t>(std::strtol(item.c_str(), nullptr, 16));
}

int CBankSelectModel::ItemOfBank(std::uint8_t bank) const {
  if (bank == kNoBank) return 0;
  for (std::size_t i = 1; i < m_items.size(); ++i) {
    if (BankOfItem(m_items[i]) == bank) return static_cast<int>(i);
  }
  return -1;
}
