#pragma once
// The check an assembled image passes before it is written: read where it lies, the bytes must
// load back as the layout, the size and the directory that the assembly encoded. An image that
// every reader would take for another layout, or whose entries read back in another bank, is
// refused rather than written.
#include <optional>
#include <span>
#include <string>

#include "image/ByteIo.h"
#include "image/CAR.h"

// A save refused because its bytes would not read back as assembled; the text says why.
class ReadBackError : public FileError {
 public:
  explicit ReadBackError(const std::string& reason) : FileError(std::string(), reason) {}
};

// Why `bytes`, which Assemble has just made from `car` (the offsets of its placed files set),
// would not load back as `car`'s layout type, image size and directory; none when they would.
// Only the magic, the header and the entries are read: the cost is one pass over the directory.
std::optional<std::string> ReadBackProblem(const CCAR& car, std::span<const std::uint8_t> bytes);
