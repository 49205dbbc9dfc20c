#pragma once
// The rules of the hardware type dialog, without a window: which radio button is chosen, the
// size preset each button gives, and when the size list may be changed.
#include <array>
#include <string>

#include "platform/Host.h"

class CCartridgeTypeModel {
 public:
  static constexpr int kNone = -1;
  static constexpr std::array<const char*, 4> kSizes{"128", "256", "512", "1024"};
  // Radio buttons by index (the order the dialog creates them in, not the screen order).
  static constexpr std::array<const char*, 4> kHardwareNames{
      "Maxflash 11Mb, Turbo Freezer 2005, SIDE, Ultimate, SicCart!, IDE Plus", "KorvanDOS X 128kB (intKRV 128)",
      "Maxflash 8Mb", "KorvanDOS X 256kB (intKRV 256)"};
  // The screen shows them top to bottom as 128 kB, 256 kB, Maxflash 11Mb, Maxflash 8Mb.
  static constexpr std::array<int, 4> kScreenOrder{1, 3, 0, 2};

  // Before the dialog runs: layout type 1 to 4 selects button type - 1; type 0 selects none.
  void SetHardwareType(int type) { m_nHardware = type - 1; }
  // At initialisation and for every click on a radio button: that button's size preset, and
  // the size list disabled again.
  void OnRadio(int index);
  void OnInit() { OnRadio(m_nHardware); }
  void OnSet() { m_bSizeEnabled = true; }   // "Set": the size list may be changed
  void OnSizeChosen(const std::string& size);

  // OK needs a hardware type: an image of type 0 has eight banks that no size of the list gives,
  // so a dialog opened for one keeps OK disabled until a radio button is clicked.
  bool CanAccept() const { return m_nHardware >= 0 && m_nHardware < static_cast<int>(kHardwareNames.size()); }
  int GetHardwareType() const { return m_nHardware + 1; }
  HardwareChoice Result() const { return {GetHardwareType(), m_strSize}; }

  int m_nHardware = 0;
  std::string m_strSize = "128";
  bool m_bSizeEnabled = false;
};
