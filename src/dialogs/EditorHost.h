#pragma once
// The editor's Host: QtHost's message boxes and file dialogs, and the modal choices of the
// document's operations that take a dialog of their own (hardware type, bank, the folder to
// synchronise from). Unattended, each of those is answered as cancelled, as QtHost does.
#include "qt/QtHost.h"

class EditorHost : public QtHost {
 public:
  using QtHost::QtHost;

  std::optional<std::string> BrowseForFolder(const std::string& initialFolder) override;
  std::optional<HardwareChoice> ChooseHardware(int presetType) override;
  std::optional<std::uint8_t> ChooseBank(const CCAR& car, std::uint16_t requiredSize) override;
};
