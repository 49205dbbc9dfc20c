/*
 * Turns a radio button into its size preset and locks the size list, which takes a choice again
 * only after OnSet().
 */
#include "document/CartridgeTypeModel.h"

void CCartridgeTypeModel::OnRadio(int index) {
  m_nHardware = index;
  switch (index) {
    case 0:
    case 1: m_strSize = "128"; break;
    case 2: m_strSize = "1024"; break;
    case 3: m_strSize = "256"; break;
    default: break;   // no button: the list keeps its selection
  }
  m_bSizeEnabled = false;
}

void CCartridgeTypeModel::OnSizeChosen(const std::string& size) {
  if (m_bSizeEnabled) m_strSize = size;
}
