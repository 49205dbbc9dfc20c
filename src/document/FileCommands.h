#pragma once
// Rules of the file commands that the view and the command-line tool share.
#include <cstdint>
#include <string>
#include <string_view>

#include "image/CAR.h"

class CKRVImageDoc;

// The Remove command's question and its refusal, shown by the editor and by krvtool.
inline constexpr const char* kRemoveFilesQuestion = "Do you really want to remove the file(s)?";
inline constexpr const char* kCannotRemoveText = "This file cannot be removed !";

bool IsConfigSys(const CCARFile& file);
// Remove refuses "CONFIG  SYS" and files outside the user banks ("This file cannot be removed !").
bool CanRemoveFile(const CCAR& car, const CCARFile& file);
// An entry's name as a PC name: the trimmed 8 and 3 characters joined by a dot ("MENU.COM",
// "MAIN."), as the system stores it (on Windows without the dot that ends "MAIN.").
std::string StoredExtractName(const CCARFile& file);
// Extract's default PC name: StoredExtractName, with "_" before a name that the system takes for
// a device (on Windows "CON.TXT" is the console in every folder, so the entry "CON     TXT" is
// written as "_CON.TXT"). It depends on the image alone, as every extract name does.
std::string DefaultExtractName(const CCARFile& file);
// Whether a PC name taken from the image (outside input) names a file inside the target folder
// and nothing else: not empty, not "." or "..", no folder separator and no control byte.
bool IsSafePcName(const std::string& name);
// The text an editor is given: the file's bytes up to the first zero byte.
std::string TextForEditing(const CCARFile& file);

enum class EditOutcome { Stored, NoRoom };
// Stores an edited text (0x9B line ends, as the editor returns it): ensures a final 0x9B, finds
// room with RefitFile, replaces the data. A file without a bank keeps its text when it fits the
// room counted for unplaced files. NoRoom leaves the file exactly as it was.
EditOutcome StoreEditedText(CKRVImageDoc& doc, const CCARFile& file, std::string text);
