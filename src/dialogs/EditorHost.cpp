// The modal choices of the document's operations that take a dialog of their own: hardware type,
// bank, and the folder to synchronise from.
#include <cstdio>

#include "dialogs/BankSelect.h"
#include "dialogs/CartridgeTypeDlg.h"
#include "dialogs/FolderDialog.h"
#include "qt/QtHost.h"

std::optional<HardwareChoice> QtHost::ChooseHardware(int presetType) {
  if (m_unattended) return std::nullopt;
  return RunCartridgeTypeDialog(m_parent, presetType);
}

std::optional<std::uint8_t> QtHost::ChooseBank(const CCAR& car, std::uint16_t requiredSize) {
  if (m_unattended) return std::nullopt;
  return RunBankSelectDialog(m_parent, *this, car, requiredSize);
}

std::optional<std::string> QtHost::BrowseForFolder(const std::string& initialFolder) {
  if (m_unattended) {
    ReportUnattended("folder browser cancelled", initialFolder);
    return std::nullopt;
  }
  return RunFolderDialog(m_parent, initialFolder);
}
