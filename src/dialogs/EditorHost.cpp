/*
 * Opens the hardware, bank and folder dialogs over the host's parent window, or returns no choice
 * at once when unattended, so that no run waits for a user.
 */
#include "dialogs/EditorHost.h"

#include "dialogs/BankSelect.h"
#include "dialogs/CartridgeTypeDlg.h"
#include "dialogs/FolderDialog.h"

std::optional<HardwareChoice> EditorHost::ChooseHardware(int presetType) {
  if (Unattended()) return std::nullopt;
  return RunCartridgeTypeDialog(Parent(), presetType);
}

std::optional<std::uint8_t> EditorHost::ChooseBank(const CCAR& car, std::uint16_t requiredSize) {
  if (Unattended()) return std::nullopt;
  // The host passes itself as the message sink for the dialog's error.
  return RunBankSelectDialog(Parent(), *this, car, requiredSize);
}

std::optional<std::string> EditorHost::BrowseForFolder(const std::string& initialFolder) {
  if (Unattended()) {
    ReportUnattended("folder browser cancelled", initialFolder);
    return std::nullopt;
  }
  return RunFolderDialog(Parent(), initialFolder);
}
