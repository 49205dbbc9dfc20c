#pragma once
// Builds synthetic cartridge images for tests, byte by byte and independently of CCAR::Save:
// placeholder kernel bytes of our own (the magic "KRV", the two kernel marker texts at chosen
// positions, distinctive bank-1 trailer bytes), a directory and file data. Never a real kernel.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CCAR;

struct TestFile {
  std::string name;                          // stored as given (11 characters normally)
  std::vector<std::uint8_t> data;
  std::uint8_t bank = 15;
  std::uint8_t status = 8;
  std::array<std::uint8_t, 3> date{1, 1, 20};   // day, month, year modulo 100
  std::array<std::uint8_t, 3> time{12, 0, 0};
  int offset = -1;                           // -1: packed behind the previous file of the bank
};

class ImageBuilder {
 public:
  // type 0, 1 or 2; lastBank 0 = the type's default (7 or 15).
  explicit ImageBuilder(int type = 2, std::uint8_t lastBank = 0);

  // Bank 0 marker "KORVAN  DOS" at byte `pos` (default 4836, giving kernelFree0 = 3312); -1: none.
  ImageBuilder& Marker0(int pos);
  // Bank 3 marker "KrV" at byte `pos` (default: none, kernelFree3 = 0); -1: none.
  ImageBuilder& Marker3(int pos);
  ImageBuilder& ImageDate(std::uint8_t day, std::uint8_t month, std::uint8_t year,
                          std::uint8_t hour = 12, std::uint8_t minute = 0, std::uint8_t second = 0);
  // Adds a file; its data is `size` bytes of a pattern derived from its name unless given.
  ImageBuilder& File(const std::string& name, std::uint32_t size, std::uint8_t bank = 15);
  ImageBuilder& File(TestFile file);
  ImageBuilder& NoDirectory();               // bank 2 without a valid header
  ImageBuilder& TotalLength(std::size_t length);   // pad or cut the file to this length

  std::vector<std::uint8_t> Build() const;
  void WriteTo(const std::string& path) const;
  // Loads the built image into `car` (with its directory unless told otherwise); Load's result.
  bool LoadInto(CCAR& car, bool withDirectory = true) const;

  // The bank-1 trailer the builder writes (byte 9 is the bank number in every bank).
  static std::array<std::uint8_t, 16> Trailer();

 private:
  int m_type;
  std::uint8_t m_lastBank;
  int m_marker0 = 4836;
  int m_marker3 = -1;
  std::array<std::uint8_t, 6> m_date{5, 9, 10, 12, 0, 0};   // passes the image date gate
  std::vector<TestFile> m_files;
  bool m_directory = true;
  std::size_t m_totalLength = 0;
};

// A temporary folder removed with the object; paths inside it by name.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  // Writes a file, optionally with a last-write time (local time) of day.month.year h:m:s.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  std::string Write(const std::string& name, const std::string& text) const;

 private:
  std::string m_path;
};

// Sets a file's last-write time to the given local date and time (full year).
void SetLastWriteTime(const std::string& path, int year, int month, int day, int hour, int minute, int second);
std::vector<std::uint8_t> ReadBytes(const std::string& path);
// The directory names of `car` in list order.
std::vector<std::string> Names(const CCAR& car);
