/*
 * Lets the user pick a bank from a combo box and returns the choice as a number. The item texts,
 * the initial item and the free-space text come from m_model; the dialog passes the current text
 * back to it, both on each change and when OK is pressed.
 */
#include "dialogs/BankSelect.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

CBankSelect::CBankSelect(QWidget* parent, const CCAR& car, std::uint16_t requiredSize)
    : QDialog(parent), m_model(car, requiredSize) {
  setWindowTitle("Bank selection");
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel("Choose a bank:", this), 0, 0);
  m_list = new QComboBox(this);
  for (const std::string& item : m_model.Items()) m_list->addItem(QString::fromStdString(item));
  layout->addWidget(m_list, 0, 1);
  m_free = new QLabel(this);
  m_free->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(m_free, 1, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(buttons, 2, 0, 1, 2);
  connect(buttons, &QDialogButtonBox::accepted, this, &CBankSelect::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The signal is connected only after this, and choosing the item that is already current would
  // emit nothing anyway, so OnSelChange is called by hand to fill the free-space label.
  m_list->setCurrentIndex(m_model.InitialItem());
  OnSelChange();
  connect(m_list, &QComboBox::currentIndexChanged, this, &CBankSelect::OnSelChange);
}

void CBankSelect::OnSelChange() {
  const std::string item = m_list->currentText().toStdString();
  if (!item.empty()) m_ok->setEnabled(true);
  m_free->setText(QString::fromStdString(m_model.FreeText(item)));
}

// The choice is stored before the dialog closes, because RunBankSelectDialog reads it from the
// model once exec returns.
void CBankSelect::accept() {
  m_model.m_nSelectedBank = CBankSelectModel::BankOfItem(m_list->currentText().toStdString());
  QDialog::accept();
}

std::optional<std::uint8_t> RunBankSelectDialog(QWidget* parent, MessageSink& messages, const CCAR& car,
                                                std::uint16_t requiredSize) {
  CBankSelect dialog(parent, car, requiredSize);
  if (dialog.m_model.NoBankFits()) messages.Error(MsgId::NoBankToFit, kNoBankToFit);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.m_model.m_nSelectedBank;
}
