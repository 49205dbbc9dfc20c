#pragma once
// Files of the image on their way to another program: as image entries for another editor
// window (name, status, date, time and bytes, exactly), and as PC files for a file manager.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/CARFile.h"
#include "platform/Files.h"

class CKRVImageDoc;

// The clipboard and drag format of image entries; only this program reads it.
inline constexpr const char* kEntriesMimeType = "application/x-krv-imager-entries";

// The entries' fields and bytes, in the order given.
std::vector<std::uint8_t> EncodeEntries(const std::vector<const CCARFile*>& files);
// The entries of EncodeEntries' bytes; none when the bytes are not exactly such a list (they
// may come from any program that put something under our format's name).
std::optional<std::vector<CCARFile>> DecodeEntries(const std::vector<std::uint8_t>& bytes);

// The PC names of the files as Extract proposes them, each made safe (a control byte becomes
// "_", a name of dots gets a "_" in front) and made unique among the others, ignoring case, by
// "-2", "-3", ... before the extension: "MENU.COM", "MENU-2.COM".
std::vector<std::string> ExportNames(const std::vector<const CCARFile*>& files);
// The moment an entry's date and time name in local time, as a PC file's modification time;
// none when the stored bytes are no real date and time (the file then gets the time it is
// written, as any new file does).
std::optional<FileTime> EntryFileTime(const CCARFile& file);
// Writes each file's stored bytes under its export name into `folder`, which must exist, dated
// by the entry as a file manager shows it; returns the paths written. A file error is thrown on
// as it is.
std::vector<std::string> WriteExportFiles(const std::string& folder, const std::vector<const CCARFile*>& files);

// Inserts the entries one after the other with their own name, date, time and status, by the
// rules and questions of inserting a PC file; the first one that does not go in ends it. Marks
// the document modified when one went in. Returns how many went in.
int InsertEntries(CKRVImageDoc& doc, const std::vector<CCARFile>& entries);
// Inserts PC files as files dropped on the list are: in order, ending at the first that does
// not go in, the document marked modified when one went in. Returns how many went in.
int InsertPcFiles(CKRVImageDoc& doc, const std::vector<std::string>& paths);
