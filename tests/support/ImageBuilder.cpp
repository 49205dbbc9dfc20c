// Synthetic images, written byte by byte from the format's rules alone: Build uses none of the
// model's own code, so tests of loading do not lean on saving (LoadInto only hands the result to
// CCAR::Load). No gtest here, so that the seed
// corpus writer and the benchmarks can build it too.
#include "support/ImageBuilder.h"

#include "image/CAR.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>

#include "platform/Files.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace {

// A bank is its body plus a 16-byte trailer: 8176 + 16 = 8192. A directory entry is status 1,
// position 2, length 2, bank 1, name 11, date 3 and time 3, which makes 23.
constexpr std::size_t kBank = 8192;
constexpr std::size_t kBody = 8176;
constexpr std::size_t kEntry = 23;
constexpr std::uint8_t kFill = 0xFF;

// Placeholder kernel bytes: all at 0x80 or above, so that they never spell the magic or a
// marker by chance, and different in every bank.
std::uint8_t KernelByte(std::size_t bank, std::size_t i) {
  // The mask 0x7E clears bit 0, so values are even, from 0x80 to 0xFE, and cannot be mistaken for
  // the 0xFF fill. At i = 0, bank 0 gives 0x80, bank 1 gives 0x8A and bank 3 gives 0xA0.
  return static_cast<std::uint8_t>(0x80 | ((i * 37 + bank * 11 + (i >> 7)) & 0x7E));
}

std::uint8_t DataByte(std::uint32_t seed, std::size_t i) {
  // i * 131 alone would repeat every 256 bytes; the last term shifts each further block by 7, so
  // data read from the wrong 256-byte block shows up. With seed 0, byte 0 is 0 and byte 256 is 7.
  return static_cast<std::uint8_t>((seed + i * 131 + (i >> 8) * 7) & 0xFF);
}

// 32-bit FNV-1a, which relies on unsigned wraparound. DataByte uses just the low byte of the
// result, so two names that agree in it get the same data.
std::uint32_t Seed(const std::string& name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

void Put(std::vector<std::uint8_t>& out, std::size_t at, const void* bytes, std::size_t count) {
  if (count == 0 || at >= out.size()) return;   // an empty file has no bytes (and maybe no buffer)
  // Cuts whatever runs past the end of the image: 30 bytes placed 10 before the end store 10.
  std::memcpy(out.data() + at, bytes, std::min(count, out.size() - at));
}

}  // namespace

// A last bank of 0 selects the default for the type: 7 for type 0, otherwise 15.
ImageBuilder::ImageBuilder(int type, std::uint8_t lastBank)
    : m_type(type), m_lastBank(lastBank != 0 ? lastBank : (type == 0 ? 7 : 15)) {}

// A negative position means no marker; Build then treats the bank's whole body as kernel.
ImageBuilder& ImageBuilder::Marker0(int pos) { m_marker0 = pos; return *this; }
ImageBuilder& ImageBuilder::Marker3(int pos) { m_marker3 = pos; return *this; }

ImageBuilder& ImageBuilder::ImageDate(std::uint8_t day, std::uint8_t month, std::uint8_t year, std::uint8_t hour,
                                      std::uint8_t minute, std::uint8_t second) {
  m_date = {day, month, year, hour, minute, second};
  return *this;
}

// The contents follow from name and size alone, so a file of the same name and size has the same
// bytes in each image.
ImageBuilder& ImageBuilder::File(const std::string& name, std::uint32_t size, std::uint8_t bank) {
  TestFile file;
  file.name = name;
  file.bank = bank;
  const std::uint32_t seed = Seed(name);
  file.data.resize(size);
  for (std::size_t i = 0; i < size; ++i) file.data[i] = DataByte(seed, i);
  return File(std::move(file));
}

ImageBuilder& ImageBuilder::File(TestFile file) {
  m_files.push_back(std::move(file));
  return *this;
}

ImageBuilder& ImageBuilder::NoDirectory() { m_directory = false; return *this; }
ImageBuilder& ImageBuilder::TotalLength(std::size_t length) { m_totalLength = length; return *this; }

std::array<std::uint8_t, 16> ImageBuilder::Trailer() {
  // Byte 9 is a placeholder that Build overwrites with the number of the bank.
  return {0x54, 0x52, 0x4C, 0xA5, 0x5A, 0x00, 0x01, 0xC3, 0x3C, 0x01, 0x7E, 0xE7, 0x10, 0x20, 0x40, 0x80};
}

// Later steps overwrite earlier ones: fill, kernel, magic and markers, file data, directory, then
// trailers. Banks 0, 1 and 3 are written without asking inImage, so the image must be large enough
// to hold them.
std::vector<std::uint8_t> ImageBuilder::Build() const {
  const std::size_t banks = static_cast<std::size_t>(m_lastBank) + 1;
  std::vector<std::uint8_t> out(banks * kBank, kFill);
  // Maps a bank to its place in the file. Bank 0 lies at 7 * 8192 = 57344 in type 0, at 15 * 8192
  // = 122880 in type 2 with last bank 15, and at 0 otherwise.
  auto bankAt = [&](std::size_t b) -> std::size_t {
    if (m_type == 0) return (7 - b) * kBank;
    if (m_type == 2) return (m_lastBank - b) * kBank;
    return b * kBank;
  };
  auto inImage = [&](std::size_t b) { return b <= m_lastBank && (m_type != 0 || b <= 7); };

  // Kernel: bank 0 up to the end of its marker's kernel part, bank 1 whole, bank 3 up to its
  // marker's end (all of its body without a marker).
  const std::size_t kernel0 = m_marker0 >= 0 ? std::min<std::size_t>(m_marker0 + 28, kBody) : kBody;
  // With its marker at 100, bank 3's kernel ends at 105. A marker close to the end of the bank is
  // limited to the body, so the trailer area stays out of it.
  const std::size_t kernel3 = m_marker3 >= 0 ? std::min<std::size_t>(m_marker3 + 5, kBody) : kBody;
  for (std::size_t i = 0; i < kernel0; ++i) out[bankAt(0) + i] = KernelByte(0, i);
  for (std::size_t i = 0; i < kBank; ++i) out[bankAt(1) + i] = KernelByte(1, i);
  for (std::size_t i = 0; i < kernel3; ++i) out[bankAt(3) + i] = KernelByte(3, i);
  // Has to follow the fill loops, which would otherwise overwrite the magic.
  std::memcpy(out.data() + bankAt(0), "KRV", 3);
  // A marker is cut where its bank ends.
  auto marker = [&](std::size_t bank, int pos, const char* text) {
    if (pos < 0 || static_cast<std::size_t>(pos) >= kBank) return;
    const std::size_t count = std::min(std::strlen(text), kBank - static_cast<std::size_t>(pos));
    std::memcpy(out.data() + bankAt(bank) + pos, text, count);
  };
  marker(0, m_marker0, "KORVAN  DOS");
  marker(3, m_marker3, "KrV");

  // Data of each bank from the start of its free area, packed in directory order.
  const std::size_t free0 = m_marker0 >= 0 ? static_cast<std::size_t>(std::max(0, 8148 - m_marker0)) : 0;
  // The free area begins where the kernel part ends. For a marker at 100, 8171 - 100 = 8071 bytes
  // are free, and 8176 - 8071 = 105 is the first free offset. Without a marker nothing is free.
  const std::size_t free3 = m_marker3 >= 0 ? static_cast<std::size_t>(std::max(0, 8171 - m_marker3)) : 0;
  // One slot for each value that a bank byte can take, so any file's bank is a valid index. Banks
  // above 3 start at 0.
  std::vector<std::size_t> next(256, 0);
  next[0] = kBody - free0;
  next[1] = kBank;
  // Data in bank 2 begins behind the directory, whose size counts the header entry too: three
  // files take 4 * 23 = 92 bytes.
  next[2] = kEntry * (m_files.size() + 1);
  next[3] = kBody - free3;

  std::vector<std::uint8_t> directory(kEntry * (m_files.size() + 1), kFill);
  const std::uint16_t length = static_cast<std::uint16_t>(directory.size());
  // The header describes the directory itself. Its position bytes 0x00, 0x40 read as 0x4000, which
  // is bank 2, offset 0, in the encoding used for the files below.
  const std::uint8_t header[kEntry] = {8,    0x00, 0x40, static_cast<std::uint8_t>(length & 0xFF),
                                       static_cast<std::uint8_t>(length >> 8), 0, 'M', 'A', 'I', 'N', ' ', ' ', ' ',
                                       ' ',  ' ',  ' ',  ' ', m_date[0], m_date[1], m_date[2], m_date[3], m_date[4],
                                       m_date[5]};
  std::memcpy(directory.data(), header, kEntry);

  for (std::size_t i = 0; i < m_files.size(); ++i) {
    const TestFile& f = m_files[i];
    const std::size_t offset = f.offset >= 0 ? static_cast<std::size_t>(f.offset) : next[f.bank];
    // A file with an explicit offset does not move the packing position, so it may overlap others
    // on purpose or leave a gap.
    if (f.offset < 0) next[f.bank] += f.data.size();
    // A file in a bank outside the image still gets its directory entry, which then points at data
    // that is not there.
    if (inImage(f.bank)) Put(out, bankAt(f.bank) + offset, f.data.data(), f.data.size());

    std::uint8_t* e = directory.data() + (i + 1) * kEntry;
    // The low 13 bits are the offset and the upper 3 the bank. Bank 9 at offset 0 gives 0x12000,
    // cut to 0x2000, which looks like bank 1; byte 5 therefore carries the full number for banks
    // above 7.
    const std::uint32_t position = (offset | (static_cast<std::uint32_t>(f.bank) << 13)) & 0xFFFF;
    e[0] = f.status;
    e[1] = static_cast<std::uint8_t>(position & 0xFF);
    e[2] = static_cast<std::uint8_t>(position >> 8);
    // The entry holds 16 bits of length, so a size of 70000 is recorded as 4464.
    e[3] = static_cast<std::uint8_t>(f.data.size() & 0xFF);
    e[4] = static_cast<std::uint8_t>((f.data.size() >> 8) & 0xFF);
    e[5] = f.bank > 7 ? f.bank : 0;
    // Shorter names are padded with spaces and longer ones are cut at 11 characters.
    for (std::size_t c = 0; c < 11; ++c) e[6 + c] = c < f.name.size() ? static_cast<std::uint8_t>(f.name[c]) : ' ';
    std::copy(f.date.begin(), f.date.end(), e + 17);
    std::copy(f.time.begin(), f.time.end(), e + 20);
  }
  if (m_directory) Put(out, bankAt(2), directory.data(), directory.size());

  std::array<std::uint8_t, 16> trailer = Trailer();
  // Trailers come last because the kernel of bank 1 and long file data may have filled these 16
  // bytes.
  for (std::size_t b = 0; b < banks; ++b) {
    if (!inImage(b)) continue;
    trailer[9] = static_cast<std::uint8_t>(b);
    std::memcpy(out.data() + bankAt(b) + kBody, trailer.data(), trailer.size());
  }

  // Zero keeps the natural size. A smaller length cuts the finished image, trailers included, and
  // a larger one appends fill bytes.
  if (m_totalLength != 0) out.resize(m_totalLength, kFill);
  return out;
}

void ImageBuilder::WriteTo(const std::string& path) const {
  const std::vector<std::uint8_t> bytes = Build();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool ImageBuilder::LoadInto(CCAR& car, bool withDirectory) const {
  const std::vector<std::uint8_t> bytes = Build();
  MemorySource source(bytes);
  return car.Load(source, withDirectory).Loaded();
}

TempDir::TempDir() {
  m_path = files::MakeScratchFolder("krv-test-");
  if (m_path.empty()) throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
#ifdef _WIN32
  // By its full name, which Windows takes as it is: a name a test made with a dot or blank at its
  // end is removed too (by its usual name Windows would look for it without them, and never
  // find it).
  std::string full = m_path;
  std::replace(full.begin(), full.end(), '/', '\\');
  if (full.size() > 2 && full[1] == ':') full = "\\\\?\\" + full;
  std::filesystem::remove_all(files::PathOf(full), ignored);
#else
  std::filesystem::remove_all(m_path, ignored);
#endif
}

std::string TempDir::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  const std::string path = File(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string TempDir::Write(const std::string& name, const std::string& text) const {
  return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void SetLastWriteTime(const std::string& path, int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;   // let the zone's rules decide
#ifdef _WIN32
  // The zone's rules as the system has them, which the programs read times by too.
  const std::optional<FileTime> moment = FileTimeOf({year, month, day, hour, minute, second});
  if (!moment) throw std::runtime_error("no such time for " + path);
  const auto when = std::chrono::system_clock::from_time_t(static_cast<std::time_t>(moment->seconds));
  std::error_code error;
  std::filesystem::last_write_time(files::PathOf(path), std::chrono::file_clock::from_sys(when), error);
  if (error) throw std::system_error(error, "cannot set the time of " + path);
#else
  const std::time_t when = std::mktime(&local);
  const timespec times[2] = {{when, 0}, {when, 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot set the time of " + path);
  }
#endif
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  // istreambuf_iterator takes the raw bytes; formatted extraction would skip whitespace.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const CCAR& car) {
  std::vector<std::string> names;
  for (const CCARFile& file : car.Files()) names.push_back(file.name);
  return names;
}
