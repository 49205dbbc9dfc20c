#include "dialogs/CartridgeTypeDlg.h"

// Not offered yet: answered as cancelled, so the copy to a new image does not start.
std::optional<HardwareChoice> RunCartridgeTypeDialog(QWidget*, int) { return std::nullopt; }
