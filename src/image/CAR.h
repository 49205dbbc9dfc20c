#pragma once
// The in-memory cartridge image: raw banks as last read, layout type and size, the free space
// behind the kernel, and the directory as an ordered list of files that the image owns.
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/ByteIo.h"
#include "image/CARFile.h"
#include "image/Layout.h"
#include "image/Message.h"

// How a load ended; Loaded is the only success. The model has shown the message of each
// failure that has one of its own (no directory, no files) through its sink; the front ends
// tell the others.
enum class LoadResult {
  Loaded,
  NotAnImage,    // no magic where a layout puts bank 0
  NoDirectory,   // bank 2 holds no directory header
  NoFiles,       // a header of no entries
  TooLarge,      // more banks than an 8-bit bank number can name; nothing was changed
  FileError,     // a read failed, or the file ended before it (a file shorter than a bank)
};

// What a front end says of a load that ended TooLarge.
inline constexpr const char* kImageTooLargeText =
    "This image is too large: a cartridge image holds at most 255 banks (2088960 bytes).";

struct LoadOutcome {
  LoadResult result = LoadResult::Loaded;
  // With FileError: what the read said, the file and the reason (the system's own).
  std::optional<FileError> readError;
  bool Loaded() const { return result == LoadResult::Loaded; }
};

// Whether a load copies each file's bytes out of the image into the file: a command that only
// lists the directory leaves them out. An image loaded without them is never assembled, so
// that no save can write its files without their bytes.
// Such a load (with the directory) reads only banks 0, 2 and 3 of the file and keeps none of
// its bytes: the image then holds its layout and size, the kernel space, the header and the
// directory's entries, each file without data, and Image() is empty. What it answers is what
// a listing asks: names, sizes, banks, dates, status, the space of every bank.
enum class FileBytes { Copied, LeftOut };

// The layout type. Types 0, 1 and 2 are recognised from a file: 0 is 64 KB whose banks 7 to 0
// lie in that order, 1 lays its banks forward from the start of the file, 2 backward from its end.
// Types 3 and 4 come from a choice of hardware and are laid out as type 1. Their numbers are
// those the program shows and stores.
enum class LayoutType { Type0 = 0, Type1 = 1, Type2 = 2, Type3 = 3, Type4 = 4 };
constexpr int TypeNumber(LayoutType type) { return static_cast<int>(type); }

// The orders of Sort: by name ("MENU    COM" first), by bank (unplaced last), by size (largest first).
enum class SortKey { Name, Bank, Size };

class CCAR {
 public:
  CCAR();
  ~CCAR();
  CCAR(const CCAR&) = delete;
  CCAR& operator=(const CCAR&) = delete;

  // Where Load shows its two messages; without a sink they are not shown.
  void SetMessageSink(MessageSink* sink) { m_sink = sink; }
  MessageSink* GetMessageSink() const { return m_sink; }

  // --- loading and saving (ImageLoad.cpp, ImageAssembly.cpp) ---
  // Reads an image and says how it ended; a read that fails ends it with FileError and what the
  // read said. The messages of the failures that have one are shown through the sink.
  LoadOutcome Load(const ByteSource& file, bool withDirectory, FileBytes bytes = FileBytes::Copied);
  // Assembles the whole image and writes it with one Write; writes nothing and fails when a
  // bank's files do not fit. Sets the offset of every placed file. Throws ReadBackError, and
  // writes nothing, when the bytes would not load back as this layout, size and directory.
  bool Save(ByteSink& file);
  // The assembly step of Save on its own: the complete image, or nothing on bank overflow or
  // when the files' bytes were left out of the load.
  std::optional<std::vector<std::uint8_t>> Assemble();
  // The moment (seconds since 1970) whose UTC date and time every assembled directory header
  // carries, so that the same content gives the same bytes; unset: the local time of assembly.
  std::optional<std::int64_t> headerTime;

  // Takes over what `other` holds as loaded (layout, size, bytes, kernel space, header and
  // files) and leaves it empty; the message sink stays this image's own. An image read once
  // to check it is handed on this way instead of being read a second time.
  void TakeContents(CCAR& other);

  // --- layout (CAR.cpp) ---
  LayoutType GetType() const { return m_type; }
  LayoutType SetType(LayoutType type, bool keepLastBank);
  std::uint8_t GetLastBank() const;
  void SetLastBank(std::uint8_t bank) { m_lastBank = bank; }
  // The last bank as set, 0 when the type's default applies: what a snapshot must keep.
  std::uint8_t GetLastBankSetting() const { return m_lastBank; }
  std::size_t GetImageSize() const { return (static_cast<std::size_t>(GetLastBank()) + 1) * kBankSize; }
  std::size_t BankOffset(std::uint8_t bank) const;
  std::size_t DirectoryOffset() const { return BankOffset(kDirectoryBank); }
  // Whether the bank lies wholly inside an image of GetImageSize bytes (never for 255). A bank
  // that does not is given no data and no directory entry by Save; BankOffset of such a bank is
  // GetImageSize or more.
  bool HasBank(std::uint8_t bank) const;

  // --- the file list (FileList.cpp) ---
  // The files in directory order, each const: the list changes only through the named changes
  // below, so what it is and what it holds are always what those made of it.
  class FileList {
   public:
    using Owned = std::vector<std::unique_ptr<CCARFile>>;
    class iterator {
     public:
      using iterator_category = std::random_access_iterator_tag;
      using value_type = CCARFile;
      using difference_type = std::ptrdiff_t;
      using pointer = const CCARFile*;
      using reference = const CCARFile&;
      iterator() = default;
      explicit iterator(Owned::const_iterator at) : m_at(at) {}
      reference operator*() const { return **m_at; }
      pointer operator->() const { return m_at->get(); }
      reference operator[](difference_type n) const { return *m_at[n]; }
      iterator& operator++() { ++m_at; return *this; }
      iterator operator++(int) { return iterator(m_at++); }
      iterator& operator--() { --m_at; return *this; }
      iterator operator--(int) { return iterator(m_at--); }
      iterator& operator+=(difference_type n) { m_at += n; return *this; }
      iterator& operator-=(difference_type n) { m_at -= n; return *this; }
      friend iterator operator+(iterator i, difference_type n) { return i += n; }
      friend iterator operator+(difference_type n, iterator i) { return i += n; }
      friend iterator operator-(iterator i, difference_type n) { return i -= n; }
      friend difference_type operator-(const iterator& a, const iterator& b) { return a.m_at - b.m_at; }
      friend bool operator==(const iterator& a, const iterator& b) = default;
      friend auto operator<=>(const iterator& a, const iterator& b) = default;

     private:
      Owned::const_iterator m_at;
    };
    explicit FileList(const Owned& files) : m_files(&files) {}
    iterator begin() const { return iterator(m_files->begin()); }
    iterator end() const { return iterator(m_files->end()); }
    std::size_t size() const { return m_files->size(); }
    bool empty() const { return m_files->empty(); }
    const CCARFile& operator[](std::size_t index) const { return *(*m_files)[index]; }
    const CCARFile& front() const { return *m_files->front(); }
    const CCARFile& back() const { return *m_files->back(); }

   private:
    const Owned* m_files;
  };
  FileList Files() const { return FileList(m_files); }
  int GetFileCount() const { return static_cast<int>(m_files.size()); }
  const CCARFile* GetFile(int index) const;            // none when out of range
  // Case-sensitive, by the name as an entry stores it: the first 11 characters, blank padded.
  const CCARFile* FindFile(std::string_view name) const;
  int IndexOf(const CCARFile* file) const;             // -1 when not in the list
  // Counts the changes that may bring a name into the list (an append, an insertion, a rename,
  // a replacement, a load, a restore): a NameIndex built at one count holds every name of the
  // list for as long as the count stays the same.
  std::uint64_t NameGeneration() const { return m_nameGeneration; }

  // The named changes. A file is named by a reference into this list (GetFile, FindFile, Files).
  void MoveToTop(int index);                           // an invalid index does nothing
  int RemoveFile(const CCARFile* file);                // 0 removed and destroyed, 1 not in the list
  void RemoveAllFiles();
  // Removes every file for which `remove` says so; how many went.
  int RemoveFilesIf(const std::function<bool(const CCARFile&)>& remove);
  const CCARFile& AppendFile(std::unique_ptr<CCARFile> file);
  // Takes the file at `index` out of the list without destroying it; none for an invalid index.
  std::unique_ptr<CCARFile> TakeFile(int index);
  // Puts a file into the list at `index` (at the end when past it), as TakeFile took it out.
  const CCARFile& InsertFileAt(int index, std::unique_ptr<CCARFile> file);
  void Sort(SortKey key);
  bool IsSorted(SortKey key) const;                    // Sort(key) would change nothing
  // The same list as AppendFile followed by Sort(key), without a sort when the list was in
  // order already: the file goes where the sort would put it.
  const CCARFile& AppendFileSorted(std::unique_ptr<CCARFile> file, SortKey key);
  // Gives a listed file every field of `contents`; it stays the same file at the same place.
  void ReplaceFile(const CCARFile& file, CCARFile contents);
  void Rename(const CCARFile& file, std::string name);
  void SetBank(const CCARFile& file, std::uint8_t bank);
  void SetStatus(const CCARFile& file, std::uint8_t status);
  // The file's bytes; its size becomes their length.
  void SetData(const CCARFile& file, std::vector<std::uint8_t> data);
  // The size as an entry states it, whatever the data holds.
  void SetSize(const CCARFile& file, std::uint32_t size);

  // --- directory entries (DirectoryEntry.cpp) ---
  static void ParseEntry(const std::uint8_t* entry, CCARFile& file);
  static void EncodeEntry(const CCARFile& file, std::uint8_t* entry);

  // --- space accounting and placement (BankSpace.cpp) ---
  int BankCapacity(std::uint8_t bank) const;
  int BankReserved(std::uint8_t bank) const;
  int BankFree(std::uint8_t bank) const;
  // Bytes the files take in each bank, by bank number (kNoBank included), counted in one pass:
  // what questions about every bank ask instead of BankFree per bank.
  using BankBytes = std::array<std::int64_t, 256>;
  BankBytes BankUsage() const;
  int BankFree(std::uint8_t bank, const BankBytes& used) const;   // BankFree from a BankUsage
  // The first user bank, in ascending order, with at least `size` bytes free; an over-full bank
  // never qualifies. kNoBank when none has room.
  std::uint8_t FirstUserBankWithRoom(std::uint32_t size) const;
  std::uint8_t FirstUserBankWithRoom(std::uint32_t size, const BankBytes& used) const;   // from a BankUsage
  bool IsUserBank(std::uint8_t bank) const;
  std::int64_t TotalCapacity() const;
  std::int64_t TotalFileBytes() const;
  std::int64_t TotalFree() const;
  std::int64_t TotalFree(const BankBytes& used) const;   // from a BankUsage
  std::int64_t UnallocatedBytes() const;
  // Free bytes of all user banks together; an over-full bank adds nothing. The view's
  // "%d bytes available" and the ROM information's "Free bytes in user area (max):".
  std::int64_t UserAreaFree() const;
  void AllocateBanks(std::uint8_t bank);
  std::string BankKind(std::uint8_t bank) const;       // "None", "User" or "Sys"

  // Raw bytes laid out as in the file, as last read; empty after a load that left the files'
  // bytes out.
  const std::vector<std::uint8_t>& Image() const { return m_image.Bytes(); }
  // The same bytes as the buffer they are held in, to share with a copy of the state.
  const SharedBytes& ImageBuffer() const { return m_image; }
  // New raw bytes: a new kernel, a layout rebuilt for another size.
  void SetImage(SharedBytes bytes) { m_image = std::move(bytes); }
  // The directory header as last read; its date is the image date.
  const CCARFile& Header() const { return m_header; }
  void SetHeader(const CCARFile& header) { m_header = header; }
  std::uint16_t kernelFree0 = kDefaultKernelFree0;
  std::uint16_t kernelFree3 = 0;

 private:
  // The steps of Load; a failed read throws FileError.
  LoadResult LoadSteps(const ByteSource& file, bool withDirectory, FileBytes bytes);
  // A listed file to change; `file` is one of this list's own.
  CCARFile& Listed(const CCARFile& file);
  // Whether the entry at `index` keeps the name order, given that the entries before it are in
  // that order: the step of IsSorted for one entry.
  bool KeepsNameOrderAt(std::size_t index) const;

  SharedBytes m_image;
  std::vector<std::unique_ptr<CCARFile>> m_files;   // directory order; owned
  CCARFile m_header;
  LayoutType m_type = LayoutType::Type2;
  std::uint8_t m_lastBank = 0;   // 0 = the type's default
  bool m_fileBytesLeftOut = false;   // loaded with FileBytes::LeftOut
  std::uint64_t m_nameGeneration = 0;
  // Whether the list is in name order (IsSorted(SortKey::Name)), as the named changes leave it
  // known; unknown, it is worked out when asked. Only the list's own changes set it.
  mutable std::optional<bool> m_inNameOrder = true;
  MessageSink* m_sink = nullptr;
};