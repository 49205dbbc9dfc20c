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

#include "document/CartridgeTypeModel.h"

CCartridgeTypeDlg::CCartridgeTypeDlg(QWidget* parent, int presetType) : QDialog(parent) {
  setWindowTitle("KRV hardware");
  m_model.SetHardwareType(presetType);
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox("Choose hardware type", this);
  auto* groupLayout = new QVBoxLayout(group);
  m_radios = new QButtonGroup(this);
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
  bottom->addWidget(buttons, 0, 3);
  layout->addLayout(bottom);

  connect(m_radios, &QButtonGroup::idClicked, this, [this](int index) {
    m_model.OnRadio(index);
    Show();
  });
  connect(m_set, &QPushButton::clicked, this, [this] {
    m_model.OnSet();
    Show();
  });
  connect(m_size, &QComboBox::currentTextChanged, this, [this](const QString& size) {
    m_model.OnSizeChosen(size.toStdString());
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  if (QAbstractButton* preset = m_radios->button(m_model.m_nHardware)) preset->setChecked(true);
  m_model.OnInit();
  Show();
}

void CCartridgeTypeDlg::Show() {
  m_size->setCurrentText(QString::fromStdString(m_model.m_strSize));
  m_size->setEnabled(m_model.m_bSizeEnabled);
}

std::optional<HardwareChoice> RunCartridgeTypeDialog(QWidget* parent, int presetType) {
  CCartridgeTypeDlg dialog(parent, presetType);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.m_model.Result();
}
