#pragma once
// The numbers of every bank of an image, as the bank map, the bank usage list and krvtool show
// them: its role, what the kernel or the directory keeps of it, what its files use, what is left,
// and which files lie in it. Read from the image in one pass over its files.
#include <cstdint>
#include <string>
#include <vector>

#include "image/CAR.h"

// What a bank is for. Banks 0, 1 and 3 hold the kernel, bank 2 the directory; the rest are user
// banks where new files go, or system banks below them (every bank of a type 0 image).
enum class BankRole { Kernel, Directory, System, User };

struct BankUsage {
  std::uint8_t bank = 0;
  BankRole kind = BankRole::System;
  int capacity = 0;                 // BankCapacity: what the bank holds for file data
  int reserved = 0;                 // BankReserved: kept by the kernel or the directory
  std::int64_t used = 0;            // bytes of the files assigned to the bank
  int free = 0;                     // BankFree: negative for an over-full bank
  std::vector<std::string> files;   // names of its files, in directory order
  std::vector<int> fileIndexes;     // their positions in the image's file list

  bool Overfull() const { return free < 0; }
};

BankRole RoleOfBank(const CCAR& car, std::uint8_t bank);
// "kernel", "directory", "system", "user": the keys of krvtool's --json.
const char* BankRoleKey(BankRole role);
// "Kernel", "Directory", "System", "User": the words of the map's legend and tooltip.
const char* BankRoleName(BankRole role);

// Bank 0 to the last bank, in bank order. Files without a bank or in a bank beyond the image
// belong to no entry.
std::vector<BankUsage> CollectBankUsage(const CCAR& car);

// How much of the bank is taken, from 0 to 1: the kernel's or the directory's part and the file
// data, of the whole of the bank that either may occupy. Bank 1 is always full; an over-full
// bank gives 1.
double FillFraction(const BankUsage& usage);
// The filled part of a map cell `width` wide: the fraction rounded, but at least one pixel for
// any use and short of the whole while a byte is free, so that neither an almost empty nor an
// almost full bank is mistaken for the other state.
int FilledWidth(const BankUsage& usage, int width);

// The map's tooltip for a bank: its number and kind, used, free and capacity bytes, its files.
std::string BankDescription(const BankUsage& usage);
