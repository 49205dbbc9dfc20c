#pragma once
// The rules of the bank selection dialog, without a window: the banks that can still take the
// required bytes, the pre-selected bank that the file would fill most tightly, and the texts.
#include <cstdint>
#include <string>
#include <vector>

#include "image/CAR.h"

inline constexpr const char* kNoBankItem = "None";
inline constexpr const char* kNoBankToFit = "No bank to fit the file !";

class CBankSelectModel {
 public:
  CBankSelectModel(const CCAR& car, std::uint16_t requiredSize);

  // "None", then one "%2X %s" item per bank that fits ("(User)" for a user bank).
  const std::vector<std::string>& Items() const { return m_items; }
  bool NoBankFits() const { return m_nSelectedBank == kNoBank; }
  // The item shown when the dialog opens.
  int InitialItem() const;
  // "%d bytes free" of the item's bank as it is now; empty for "None".
  std::string FreeText(const std::string& item) const;
  // The bank of an item: its leading hexadecimal number, 255 for "None".
  static std::uint8_t BankOfItem(const std::string& item);
  // The index of the item that offers `bank`, -1 when the bank is not listed; 0 for 255.
  int ItemOfBank(std::uint8_t bank) const;

  const CCAR& m_car;
  std::uint16_t m_nRequiredSize;
  std::uint8_t m_nSelectedBank = kNoBank;   // the pre-selection, then the result

 private:
  std::vector<std::string> m_items;
};
