// Writes the seed corpus of every fuzzer into the folder named on the command line, one
// subfolder per fuzzer, named as the fuzzer without its "fuzz_" prefix.
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/ImageBuilder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_seed_corpus FOLDER\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];

  // The image loader: images of every layout type, with files in the kernel, directory and user
  // banks, and a few damaged ones.
  const std::filesystem::path folder = root / "image_load";
  std::filesystem::create_directories(folder);

  struct Seed {
    const char* name;
    ImageBuilder image;
  };
  const Seed seeds[] = {
      {"type0", ImageBuilder(0).File("MENU    COM", 300, 4).File("CONFIG  SYS", 40, 2)},
      {"type1", ImageBuilder(1).Marker3(4000).File("A       COM", 100, 15).File("B       BIN", 2000, 0).File("C       TXT", 50, 3)},
      {"type2", ImageBuilder(2).File("MENU    COM", 1200, 15).File("DATA    DAT", 8000, 16).File("EMPTY   BIN", 0, 17)},
      {"type2-large", ImageBuilder(2, 31).File("BIG     ROM", 8176, 31).File("LOST    BIN", 10, 255)},
      {"no-directory", ImageBuilder(1).NoDirectory()},
      {"short-type1", ImageBuilder(1).File("X       COM", 10, 15).TotalLength(40000)},
      {"odd-length", ImageBuilder(1, 16).File("Y       COM", 10, 16).TotalLength(140000)},
      {"late-markers", ImageBuilder(2).Marker0(8180).Marker3(8189).File("Z       COM", 9000, 20)},
  };
  for (const Seed& seed : seeds) {
    try {
      seed.image.WriteTo((folder / seed.name).string());
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s\n", error.what());
      return 1;
    }
  }
  return 0;
}
