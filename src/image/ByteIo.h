#pragma once
// Byte sources and sinks through which images are read and written, so that the model works on
// files and on memory alike.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A read or write of a file that failed (also a read past the end of a file). Reported by the
// framework steps with a message naming the file.
class FileError : public std::runtime_error {
 public:
  FileError(std::string path, const std::string& reason)
      : std::runtime_error(reason), m_path(std::move(path)) {}
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Length() const = 0;
  // Reads exactly `count` bytes at `offset`; throws FileError when they are not all there.
  virtual void ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const = 0;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes, std::string name = "memory")
      : m_bytes(bytes), m_name(std::move(name)) {}
  std::uint64_t Length() const override { return m_bytes.size(); }
  void ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const override;

 private:
  std::span<const std::uint8_t> m_bytes;
  std::string m_name;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all bytes at the current end; throws FileError on failure.
  virtual void Write(std::span<const std::uint8_t> bytes) = 0;
  // Writes all bytes of a buffer that the caller gives up: a sink that would only copy them into
  // memory keeps the buffer itself, so that a saved image exists once, not twice.
  virtual void Adopt(std::vector<std::uint8_t>&& bytes) { Write(bytes); }
  virtual std::uint64_t Length() const = 0;
};

class MemorySink : public ByteSink {
 public:
  void Write(std::span<const std::uint8_t> bytes) override { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
  void Adopt(std::vector<std::uint8_t>&& bytes) override {
    if (m_bytes.empty()) {
      m_bytes = std::move(bytes);
    } else {
      Write(bytes);
    }
  }
  std::uint64_t Length() const override { return m_bytes.size(); }
  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
  std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

 private:
  std::vector<std::uint8_t> m_bytes;
};
