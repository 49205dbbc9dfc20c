#pragma once
// Texts that leave the model: status letters, the CSV line, and the six columns of the file list.
#include <array>
#include <cstdint>
#include <string>

#include "image/CARFile.h"

class CCAR;

std::string StatusLetters(std::uint8_t status);
// One CSV line ending in "\n" (the listing file stores it as CR LF).
std::string CsvLine(const CCARFile& file);

// The file list's columns: "File name", "Length", "Date", "Time", "Bank", "Status".
std::array<std::string, 6> ListColumns(const CCAR& car, const CCARFile& file);

// The display-only column sort of the file list: negative, 0 or positive. The Date column puts
// the newest first.
int CompareRows(const CCARFile& a, const CCARFile& b, int column);
