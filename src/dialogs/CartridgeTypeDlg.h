#pragma once
// The hardware type dialog ("KRV hardware"): the cartridge hardware, and with it the layout
// type and size, of the image that Copy to a new image makes.
#include <QDialog>
#include <optional>

#include "document/CartridgeTypeModel.h"
#include "platform/Host.h"

class QButtonGroup;
class QComboBox;
class QPushButton;

class CCartridgeTypeDlg : public QDialog {
  Q_OBJECT

 public:
  CCartridgeTypeDlg(QWidget* parent, int presetType);

  CCartridgeTypeModel m_model;
  QButtonGroup* m_radios;
  QComboBox* m_size;
  QPushButton* m_set;
  QPushButton* m_ok;
  QPushButton* m_cancel;

 private:
  void Show();   // the size list and OK as the model has them
};

// None when cancelled.
std::optional<HardwareChoice> RunCartridgeTypeDialog(QWidget* parent, int presetType);
