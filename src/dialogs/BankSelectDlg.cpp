#include "dialogs/BankSelectDlg.h"

// Not offered yet: answered as cancelled, so no bank is filled.
std::optional<std::uint8_t> RunBankSelectDialog(QWidget*, MessageSink&, const CCAR&, std::uint16_t) {
  return std::nullopt;
}
