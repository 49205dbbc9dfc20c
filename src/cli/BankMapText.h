#pragma once
// The bank map for a terminal (krvtool info --map): 32 banks a row, each bank one column of two
// characters, its role above its use, under a ruler of bank numbers and above a legend.
#include <string>
#include <vector>

#include "document/BankUsage.h"

// "K" kernel, "D" directory, "S" system, "U" user.
char RoleLetter(BankRole role);
// How full the bank is: "." nothing used, "1" to "9" up to that many tenths used, "#" full,
// "!" over-full. The kernel's and the directory's part count as used, as the editor's map
// draws them.
char FillLetter(const BankUsage& usage);

// The whole map with its legend, every line ending in a line feed.
std::string BankMapText(const std::vector<BankUsage>& banks);
