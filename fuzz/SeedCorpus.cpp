// Writes the seed corpus of every fuzzer into the folder named on the command line, one
// subfolder per fuzzer, named as the fuzzer without its "fuzz_" prefix.
#include <cstdio>
#include <filesystem>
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
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
