#pragma once
// Verification of an image as the DOS would read it, without changing it: a list of problems,
// each with a severity. Errors are what makes the image fail on the machine (data outside the
// image, in the wrong area of a bank or overlapping other data, over-full banks, duplicate
// names, an image without a date); warnings are what works but is not as the editor writes it
// (names not 8+3 upper case, trailers that differ from bank 1's, an image date before the
// editor's gate, dates and times no calendar has, bytes past the last whole bank).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/CAR.h"

enum class Severity { Warning, Error };

enum class ProblemKind {
  NotAnImage,          // no magic where a layout puts it, or too short
  NoDirectory,         // bank 2 holds no valid directory header
  NoFiles,             // the directory header counts no entries, not even itself
  TooLarge,            // more banks than an 8-bit bank number can name
  ShortFile,           // the file holds fewer bytes than its banks
  EntryOutsideImage,   // a bank beyond the last bank (255 included) or data past the image's end
  DataOutsideArea,     // data over the kernel, the directory or the trailer, or past its bank
  OverlappingData,     // two files share bytes of a bank
  OverfullBank,        // a bank's files need more than its capacity
  DuplicateName,       // the same 11 characters more than once
  NameNotDosForm,      // not 8+3 upper case
  TrailerDiffers,      // a bank trailer is not bank 1's with the bank's own number in byte 9
  DateBeforeGate,      // the editor refuses to open images dated before 5 September 2010
  DirectoryTooLong,    // the header claims more entries than bank 2's body holds
  OffsetOutsideBank,   // an entry's offset is 8192 or more: it carries into the bank bits
  NoImageDate,         // the directory header is dated 0-00-00: no command opens such an image
  BadDate,             // a date or time no calendar or clock has: day 0, month 13, hour 25, ...
  PartialBank,         // the file's length is not a whole number of banks: the rest is not read
};

struct ImageProblem {
  ProblemKind kind = ProblemKind::NotAnImage;
  Severity severity = Severity::Error;
  std::string text;                 // one line for people
  int bank = -1;                    // the bank concerned, -1 when none
  std::vector<std::string> names;   // the directory names concerned, 11 characters each
};

struct ImageCheckReport {
  bool readable = false;            // the file is an image with a directory
  std::vector<ImageProblem> problems;

  int Count(Severity severity) const;
  bool HasErrors() const { return Count(Severity::Error) > 0; }
};

// Checks an image that was loaded with its directory (offsets as read from the entries).
// `fileLength` is the length of the file it came from.
std::vector<ImageProblem> CheckLoadedImage(const CCAR& car, std::uint64_t fileLength);
// Loads an image file and checks it; the file's own bytes are never changed. Only what the load
// needs is read: a file too large to be an image is refused from its length and magic.
ImageCheckReport CheckImageFile(const ByteSource& file);
ImageCheckReport CheckImageFile(std::span<const std::uint8_t> fileBytes);

// Stable identifiers for machine-readable output: "overlapping-data", "error", ...
std::string_view ProblemKindKey(ProblemKind kind);
std::string_view SeverityName(Severity severity);
