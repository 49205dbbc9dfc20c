#pragma once
// The colours of the bank map, shared by the editor's map and krvtool's picture so that both
// read alike: the filled part of a cell in its bank's role colour, the rest in the free colour,
// an over-full bank all red.
#include <cstdint>

#include "document/BankUsage.h"

struct MapColour {
  std::uint8_t red, green, blue;
};

inline constexpr MapColour kKernelColour{0x7E, 0x57, 0xC2};
inline constexpr MapColour kDirectoryColour{0xF2, 0xA9, 0x00};
inline constexpr MapColour kSystemColour{0x60, 0x7D, 0x8B};
inline constexpr MapColour kUserColour{0x43, 0xA0, 0x47};
inline constexpr MapColour kFreeColour{0xEC, 0xEF, 0xF1};
inline constexpr MapColour kOverfullColour{0xE5, 0x39, 0x35};
inline constexpr MapColour kCellBorderColour{0x37, 0x47, 0x4F};
inline constexpr MapColour kLabelColour{0x00, 0x00, 0x00};
inline constexpr MapColour kBackgroundColour{0xFF, 0xFF, 0xFF};

inline constexpr MapColour RoleColour(BankRole role) {
  switch (role) {
    case BankRole::Kernel: return kKernelColour;
    case BankRole::Directory: return kDirectoryColour;
    case BankRole::User: return kUserColour;
    case BankRole::System: break;
  }
  return kSystemColour;
}

// A quarter of `colour` on white: the pale form of a role's colour.
inline constexpr MapColour Pale(MapColour colour) {
  return {static_cast<std::uint8_t>((colour.red + 3 * 0xFF) / 4), static_cast<std::uint8_t>((colour.green + 3 * 0xFF) / 4),
          static_cast<std::uint8_t>((colour.blue + 3 * 0xFF) / 4)};
}

// The part of a cell that no file takes. In a user bank, and behind the kernel, it is room for
// files: the free colour. The unused part of the directory bank and of a system bank takes no
// file, so it is a pale form of the bank's own colour, and a nearly empty directory is not
// taken for an empty user bank.
inline constexpr MapColour UnusedColour(BankRole role) {
  return role == BankRole::Directory || role == BankRole::System ? Pale(RoleColour(role)) : kFreeColour;
}

// The legend's entries in the order the map shows them.
inline constexpr BankRole kLegendRoles[] = {BankRole::Kernel, BankRole::Directory, BankRole::System, BankRole::User};
inline constexpr const char* kFreeLegend = "Free";
inline constexpr const char* kOverfullLegend = "Over-full";
