#pragma once
// Bytes held in an immutable buffer that copies share: copying costs a pointer, so the steps of
// the undo history hold only what a change made new. A change of the bytes gives the holder a
// buffer of its own; every other holder keeps what it had.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class SharedBytes {
 public:
  using Vector = std::vector<std::uint8_t>;

  SharedBytes() = default;
  SharedBytes(Vector bytes) : m_bytes(bytes.empty() ? nullptr : std::make_shared<const Vector>(std::move(bytes))) {}
  SharedBytes(std::initializer_list<std::uint8_t> bytes) : SharedBytes(Vector(bytes)) {}
  template <class It>
  SharedBytes(It first, It last) : SharedBytes(Vector(first, last)) {}

  const Vector& Bytes() const { return m_bytes ? *m_bytes : Empty(); }
  operator const Vector&() const { return Bytes(); }
  // The buffer, to tell shared bytes from equal ones; null when there are none.
  const void* Buffer() const { return m_bytes.get(); }

  std::size_t size() const { return Bytes().size(); }
  bool empty() const { return Bytes().empty(); }
  const std::uint8_t* data() const { return Bytes().data(); }
  Vector::const_iterator begin() const { return Bytes().begin(); }
  Vector::const_iterator end() const { return Bytes().end(); }
  std::uint8_t operator[](std::size_t index) const { return Bytes()[index]; }
  std::uint8_t front() const { return Bytes().front(); }
  std::uint8_t back() const { return Bytes().back(); }

  // The changes: each makes new bytes, leaving the old buffer to whoever else holds it.
  template <class It>
  void assign(It first, It last) { *this = SharedBytes(first, last); }
  void assign(std::size_t count, std::uint8_t value) { *this = SharedBytes(Vector(count, value)); }
  void clear() { m_bytes.reset(); }
  void push_back(std::uint8_t value) {
    Vector bytes = Bytes();
    bytes.push_back(value);
    *this = SharedBytes(std::move(bytes));
  }
  void resize(std::size_t count, std::uint8_t value = 0) {
    Vector bytes = Bytes();
    bytes.resize(count, value);
    *this = SharedBytes(std::move(bytes));
  }

  friend bool operator==(const SharedBytes& a, const SharedBytes& b) {
    return a.m_bytes == b.m_bytes || a.Bytes() == b.Bytes();
  }
  friend bool operator==(const SharedBytes& a, const Vector& b) { return a.Bytes() == b; }

 private:
  static const Vector& Empty() {
    static const Vector none;
    return none;
  }
  std::shared_ptr<const Vector> m_bytes;
};
