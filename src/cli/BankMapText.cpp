#include "cli/BankMapText.h"

#include <algorithm>
#include <cmath>

#include "image/Format.h"

namespace {
constexpr std::size_t kBanksPerRow = 32;
constexpr std::size_t kRulerStep = 8;       // a bank number over every eighth column
constexpr const char* kIndent = "    ";     // room for a row's "%02X" and two blanks
constexpr int kTenths = 10;
constexpr int kMostTenths = 9;              // "9" for anything short of full
}  // namespace

char RoleLetter(BankRole role) {
  switch (role) {
    case BankRole::Kernel: return 'K';
    case BankRole::Directory: return 'D';
    case BankRole::User: return 'U';
    case BankRole::System: break;
  }
  return 'S';
}

char FillLetter(const BankUsage& usage) {
  if (usage.Overfull()) return '!';
  if (usage.free == 0) return '#';
  const double fraction = FillFraction(usage);
  if (fraction <= 0.0) return '.';
  // Rounded up, so that a single byte shows and only a bank without a free byte is "#".
  const int tenths = std::clamp(static_cast<int>(std::ceil(fraction * kTenths)), 1, kMostTenths);
  return static_cast<char>('0' + tenths);
}

std::string BankMapText(const std::vector<BankUsage>& banks) {
  const std::size_t columns = std::min(kBanksPerRow, std::max<std::size_t>(banks.size(), 1));
  std::string ruler = kIndent;
  for (std::size_t column = 0; column < columns; column += kRulerStep) {
    ruler += Format("%-*X", static_cast<int>(std::min(kRulerStep, columns - column)), static_cast<unsigned>(column));
  }
  while (!ruler.empty() && ruler.back() == ' ') ruler.pop_back();
  std::string text = ruler + '\n';
  for (std::size_t first = 0; first < banks.size(); first += kBanksPerRow) {
    const std::size_t last = std::min(banks.size(), first + kBanksPerRow);
    std::string roles = Format("%02X  ", static_cast<unsigned>(banks[first].bank));
    std::string fills = kIndent;
    for (std::size_t i = first; i < last; ++i) {
      roles += RoleLetter(banks[i].kind);
      fills += FillLetter(banks[i]);
    }
    text += roles + '\n' + fills + '\n';
  }
  text +=
      "K kernel  D directory  S system  U user\n"
      ". empty  1-9 tenths used  # full  ! over-full\n";
  return text;
}
