// Writes the seed corpus of every fuzzer into the folder named on the command line, one
// subfolder per fuzzer, named as the fuzzer without its "fuzz_" prefix.
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "support/ImageBuilder.h"

namespace {
namespace fs = std::filesystem;

struct ImageSeed {
  const char* name;
  ImageBuilder image;
};

struct ByteSeed {
  const char* name;
  std::string bytes;   // may hold zero bytes: build it with std::string(literal, length)
};

template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  files::WriteAtomically(path.string(), bytes);
}

void WriteSeeds(const fs::path& folder, const std::vector<ByteSeed>& seeds) {
  fs::create_directories(folder);
  for (const ByteSeed& seed : seeds) Write(folder / seed.name, std::vector<std::uint8_t>(seed.bytes.begin(), seed.bytes.end()));
}

// The image loader: images of every layout type, with files in the kernel, directory and user
// banks, and a few damaged ones.
void ImageLoadSeeds(const fs::path& folder) {
  fs::create_directories(folder);
  const ImageSeed seeds[] = {
      {"type0", ImageBuilder(0).File("MENU    COM", 300, 4).File("CONFIG  SYS", 40, 2)},
      {"type1", ImageBuilder(1).Marker3(4000).File("A       COM", 100, 15).File("B       BIN", 2000, 0).File("C       TXT", 50, 3)},
      {"type2", ImageBuilder(2).File("MENU    COM", 1200, 15).File("DATA    DAT", 8000, 16).File("EMPTY   BIN", 0, 17)},
      {"type2-large", ImageBuilder(2, 31).File("BIG     ROM", 8176, 31).File("LOST    BIN", 10, 255)},
      {"no-directory", ImageBuilder(1).NoDirectory()},
      {"short-type1", ImageBuilder(1).File("X       COM", 10, 15).TotalLength(40000)},
      {"odd-length", ImageBuilder(1, 16).File("Y       COM", 10, 16).TotalLength(140000)},
      {"late-markers", ImageBuilder(2).Marker0(8180).Marker3(8189).File("Z       COM", 9000, 20)},
  };
  for (const ImageSeed& seed : seeds) Write(folder / seed.name, seed.image.Build());
}

// The list reader: pieces cut at zero bytes are the files "0", "1", ...; "0" is the list read,
// "d" a folder, "base.rom" the image.
void ListFileSeeds(const fs::path& folder) {
  WriteSeeds(folder, {
      {"entries", Bytes("1,MENU.COM,U\n2,DATA.DAT,16\r\n3\n1,0,15\n,,\n4,AUTORUN.SYS,0\n"
                        "\0MENU BYTES\0data\r\n\0third\0\x9b\x9b")},
      {"includes", Bytes("#include 1\n2\n#include 3\n#include\n#include \n#include 9\n#include d\n"
                         "\0#include 3\n2,FROM.ONE\n\0pc file\0#include 2\n2,AGAIN,U\n")},
      {"self-include", Bytes("#include 0\n1\n\0x")},
      {"odd-fields", Bytes("#INCLUDE 1\n1,,-5\n1,NAME,99999999999999\n1,NAME.EXT.LONGER,u\n"
                           "#include,1\nd\nbase.rom\n\0y")},
  });
}

// The command-line parsers: the first byte picks the krvtool command, then the arguments cut
// at zero bytes.
void CommandLineSeeds(const fs::path& folder) {
  WriteSeeds(folder, {
      {"batch", Bytes("\x01/I\0list.lst\0/O\0out.rom\0base.rom")},
      {"krvtool", Bytes("\x05insert\0a.rom\0--as=X.COM\0-o\0out.rom\0--\0-f")},
      {"switches", Bytes("\x00--help\0/K\0k.rom\0/X\0-p\0//server/share\0/O")},
  });
}

// The document operations: one byte picks each operation (its value modulo 10: insert, remove,
// rename, move to top, change bank, allocate, sort, edit text, kernel update, save and reload),
// and the bytes after it are the operation's own.
void DocumentOperationSeeds(const fs::path& folder) {
  const auto bytes = [](std::initializer_list<int> values) {
    std::string text;
    for (const int value : values) text += static_cast<char>(value);
    return text;
  };
  WriteSeeds(folder, {
      {"insert-save", bytes({0, 1, 100, 0}) + std::string(100, 'A') + bytes({1, 7}) + "NEW.COM" + bytes({0, 9})},
      {"remove-rename", bytes({1, 2, 2, 0, 4}) + "MAIN" + bytes({1, 3}) + "BIN" + bytes({9, 2, 1, 3}) + "CON" + bytes({0, 9})},
      {"move-bank-sort", bytes({3, 2, 4, 1, 0, 6, 1, 9, 6, 0, 9, 6, 2, 3, 1, 9})},
      {"allocate-edit", bytes({0, 3, 16, 0}) + std::string(16, 'B') + bytes({0, 0, 5, 9, 7, 0, 20, 0}) +
                            "LINE ONE\x9bLINE TWO\x9b!" + bytes({9})},
      {"kernel", bytes({8, 1, 0, 100, 100, 1, 9, 8, 2, 1, 90, 20, 0, 0, 9, 8, 0, 10, 250, 4, 3, 9})},
      {"unallocated", bytes({0, 4, 0x00, 0x20}) + std::string(8192, 'C') + bytes({0, 0, 5, 9, 0, 5, 200, 0}) +
                          std::string(200, 'D') + bytes({1, 3}) + "TWO" + bytes({1, 9})},
  });
}

// Directory names for the extract-name rules, 11 bytes each.
void ExtractNameSeeds(const fs::path& folder) {
  WriteSeeds(folder, {
      {"plain", Bytes("MENU    COMCONFIG  SYSmenu    com")},
      {"separators", Bytes("../     ETC/ABC\\DEF\0\x01..        .  ")},
      {"dots", Bytes("..         .          ...     ...")},
  });
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_seed_corpus FOLDER\n");
    return 2;
  }
  const fs::path root = argv[1];
  try {
    ImageLoadSeeds(root / "image_load");
    ListFileSeeds(root / "list_file");
    CommandLineSeeds(root / "command_lines");
    DocumentOperationSeeds(root / "document_operations");
    ExtractNameSeeds(root / "extract_name");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
