#pragma once
// The bank selection dialog ("Bank selection"): one bank of the image, or "None".
#include <QDialog>
#include <cstdint>
#include <optional>

#include "document/BankSelectModel.h"
#include "platform/Host.h"

class QComboBox;
class QLabel;
class QPushButton;

class CBankSelect : public QDialog {
  Q_OBJECT

 public:
  CBankSelect(QWidget* parent, const CCAR& car, std::uint16_t requiredSize);

  CBankSelectModel m_model;
  QComboBox* m_list;
  QLabel* m_free;
  QPushButton* m_ok;

  void accept() override;

 private:
  void OnSelChange();
};

// A bank, 255 for "None", or none when cancelled. "No bank to fit the file !" goes to
// `messages` before the dialog opens when no bank can take the bytes.
std::optional<std::uint8_t> RunBankSelectDialog(QWidget* parent, MessageSink& messages, const CCAR& car,
                                                std::uint16_t requiredSize);
