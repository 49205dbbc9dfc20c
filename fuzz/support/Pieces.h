#pragma once
// Cuts a fuzzer's input into pieces at every zero byte, and hands out its bytes one by one for
// the answers of a FuzzHost, over and over, so that every input decides every question.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline std::vector<std::string> SplitAtZero(std::span<const std::uint8_t> input) {
  std::vector<std::string> pieces(1);
  for (const std::uint8_t byte : input) {
    if (byte == 0) {
      pieces.emplace_back();
    } else {
      pieces.back() += static_cast<char>(byte);
    }
  }
  return pieces;
}

class ByteCycle {
 public:
  explicit ByteCycle(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
  std::uint8_t Next() {
    if (m_bytes.empty()) return 0;
    const std::uint8_t byte = m_bytes[m_next % m_bytes.size()];
    ++m_next;
    return byte;
  }

 private:
  std::span<const std::uint8_t> m_bytes;
  std::size_t m_next = 0;
};
