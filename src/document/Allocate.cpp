// Allocate banks: the user picks one bank, which is filled with unplaced files by best fit, or
// "None", which unplaces every file.
#include "document/KRVImageDoc.h"

namespace {
constexpr std::uint16_t kAnySize = 0;   // every bank that is not over-full is offered
}

void CKRVImageDoc::OnAllocateBanks() {
  if (!CanAllocateBanks()) return;
  const std::optional<std::uint8_t> bank = GetHost().ChooseBank(m_car, kAnySize);
  if (!bank) return;
  m_car.AllocateBanks(*bank);
  SetModifiedFlag(true);
  UpdateAllViews();
}
