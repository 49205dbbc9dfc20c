// The two modal choices of the document's operations: hardware type and bank.
#include "dialogs/BankSelectDlg.h"
#include "dialogs/CartridgeTypeDlg.h"
#include "qt/QtHost.h"

std::optional<HardwareChoice> QtHost::ChooseHardware(int presetType) {
  if (m_unattended) return std::nullopt;
  return RunCartridgeTypeDialog(m_parent, presetType);
}

std::optional<std::uint8_t> QtHost::ChooseBank(const CCAR& car, std::uint16_t requiredSize) {
  if (m_unattended) return std::nullopt;
  return RunBankSelectDialog(m_parent, *this, car, requiredSize);
}
