// A new image, one handed on, and the layout: where each bank lies for the type and size.
#include "image/CAR.h"

#include <utility>

#include "image/DirectoryFormat.h"

CCAR::CCAR() { StampNow(m_header); }

CCAR::~CCAR() = default;

void CCAR::TakeContents(CCAR& other) {
  m_image = std::exchange(other.m_image, {});
  m_files = std::exchange(other.m_files, {});
  ++m_nameGeneration;
  ++other.m_nameGeneration;
  m_inNameOrder = std::exchange(other.m_inNameOrder, true);
  m_header = other.m_header;
  kernelFree0 = other.kernelFree0;
  kernelFree3 = other.kernelFree3;
  m_type = other.m_type;
  m_lastBank = other.m_lastBank;
  m_fileBytesLeftOut = other.m_fileBytesLeftOut;
}

LayoutType CCAR::SetType(LayoutType type, bool keepLastBank) {
  m_type = type;
  if (!keepLastBank) m_lastBank = 0;
  return m_type;
}

std::uint8_t CCAR::GetLastBank() const {
  if (m_lastBank != 0) return m_lastBank;
  if (m_type == LayoutType::Type0) return 7;
  if (m_type == LayoutType::Type1 || m_type == LayoutType::Type2) return 15;
  return 0;
}

std::size_t CCAR::BankOffset(std::uint8_t bank) const {
  const std::uint8_t last = GetLastBank();
  switch (m_type) {
    case LayoutType::Type0:
      // Type 0 always counts down from bank 7 at the start of the file.
      return bank <= 7 ? (7 - bank) * kBankSize : GetImageSize();
    case LayoutType::Type2:
      return bank <= last ? static_cast<std::size_t>(last - bank) * kBankSize : GetImageSize();
    default:
      return static_cast<std::size_t>(bank) * kBankSize;
  }
}

bool CCAR::HasBank(std::uint8_t bank) const {
  return bank != kNoBank && bank <= GetLastBank() && BankOffset(bank) + kBankSize <= GetImageSize();
}
