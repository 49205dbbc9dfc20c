#include "image/ByteIo.h"

#include <cstring>

void MemorySource::ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const {
  // Written so that no sum can wrap: a huge offset or count is simply "not all there".
  if (offset > m_bytes.size() || count > m_bytes.size() - offset) {
    throw FileError(m_name, "An attempt was made to read past the end of the file.");
  }
  if (count != 0) std::memcpy(out, m_bytes.data() + offset, count);
}
