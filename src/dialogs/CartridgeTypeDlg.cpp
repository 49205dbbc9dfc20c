/*
 * Asks for the cartridge hardware and an image size, and returns both as a HardwareChoice.
 * CCartridgeTypeModel holds the state and the rules: each radio or "Set" click goes to the model
 * first, then Show() copies the model back to the widgets. A choice in the size list goes to the
 * model alone. The caller's preset passes through the same rules before the dialog opens, and the
 * result is read from the model, not from the widgets.
 */
#include "dialogs/CartridgeTypeDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <vector>

#include "document/CartridgeTypeModel.h"

CCartridgeTypeDlg::CCartridgeTypeDlg(QWidget* parent, int presetType) : QDialog(parent) {
  setWindowTitle("KRV hardware");
  m_model.SetHardwareType(presetType);
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox("Choose hardware type", this);
  auto* groupLayout = new QVBoxLayout(group);
  m_radios = new QButtonGroup(this);
  // The loop order sets the place on the screen, while the button id stays the index into
  // kHardwareNames. The top button is thus index 1, and a click on it reports 1, not 0.
  for (const int index : CCartridgeTypeModel::kScreenOrder) {
    auto* radio = new QRadioButton(CCartridgeTypeModel::kHardwareNames[static_cast<std::size_t>(index)], group);
    m_radios->addButton(radio, index);
    groupLayout->addWidget(radio);
  }
  layout->addWidget(group);

  auto* bottom = new QGridLayout;
  bottom->addWidget(new QLabel("Image size (kB):", this), 0, 0);
  m_size = new QComboBox(this);
  for (const char* size : CCartridgeTypeModel::kSizes) m_size->addItem(size);
  bottom->addWidget(m_size, 0, 1);
  m_set = new QPushButton("Set", this);
  bottom->addWidget(m_set, 0, 2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  m_cancel = buttons->button(QDialogButtonBox::Cancel);
  bottom->addWidget(buttons, 0, 3);
  layout->addLayout(bottom);

  // Tab goes through the controls in the dialog's creation order: the radio buttons by index,
  // OK, Cancel, the size list, Set.
  std::vector<QWidget*> tabOrder;
  // Looks the buttons up by id, so the order here is 0, 1, 2, 3 and differs from the screen order
  // 1, 3, 0, 2.
  for (std::size_t index = 0; index < CCartridgeTypeModel::kHardwareNames.size(); ++index) {
    tabOrder.push_back(m_radios->button(static_cast<int>(index)));
  }
  tabOrder.insert(tabOrder.end(), {m_ok, m_cancel, m_size, m_set});
  for (std::size_t i = 1; i < tabOrder.size(); ++i) QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

  // idClicked comes from clicks and not from setChecked(), so checking the preset below does not
  // run this; OnInit() applies its size instead.
  connect(m_radios, &QButtonGroup::idClicked, this, [this](int index) {
    m_model.OnRadio(index);
    Show();
  });
  connect(m_set, &QPushButton::clicked, this, [this] {
    m_model.OnSet();
    Show();
  });
  // Show() also triggers this when it changes the list's text. That does no harm: the text then
  // comes from m_strSize itself, and the model ignores it while the list is disabled.
  connect(m_size, &QComboBox::currentTextChanged, this, [this](const QString& size) {
    m_model.OnSizeChosen(size.toStdString());
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // A preset type of 3 checks button 2, and OnInit() then sets "1024". Type 0 gives index -1, for
  // which the group has no button, so the pointer is null and nothing is checked.
  if (QAbstractButton* preset = m_radios->button(m_model.m_nHardware)) preset->setChecked(true);
  m_model.OnInit();
  Show();
}

void CCartridgeTypeDlg::Show() {
  m_size->setCurrentText(QString::fromStdString(m_model.m_strSize));
  m_size->setEnabled(m_model.m_bSizeEnabled);
  m_ok->setEnabled(m_model.CanAccept());
}

std::optional<HardwareChoice> RunCartridgeTypeDialog(QWidget* parent, int presetType) {
  CCartridgeTypeDlg dialog(parent, presetType);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.m_model.Result();
}
