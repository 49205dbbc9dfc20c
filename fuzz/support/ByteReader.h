#pragma once
// Takes a fuzzer's input apart into the values an operation needs; past its end every value is
// zero, so that any input decodes to something.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
  bool AtEnd() const { return m_next >= m_bytes.size(); }
  std::uint8_t Byte() { return AtEnd() ? 0 : m_bytes[m_next++]; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
  // Up to `count` bytes: what is left of the input when that is less.
  std::vector<std::uint8_t> Bytes(std::size_t count) {
    const std::size_t taken = std::min(count, m_bytes.size() - std::min(m_next, m_bytes.size()));
    std::vector<std::uint8_t> bytes(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_next),
                                    m_bytes.begin() + static_cast<std::ptrdiff_t>(m_next + taken));
    m_next += taken;
    return bytes;
  }
  std::string Text(std::size_t count) {
    const std::vector<std::uint8_t> bytes = Bytes(count);
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  std::span<const std::uint8_t> m_bytes;
  std::size_t m_next = 0;
};
