// Finding a file of the image by the name a user typed.
#include "cli/Names.h"

#include "document/KRVImageDoc.h"

namespace {
constexpr std::size_t kDirectoryNameLength = 11;
}

CCARFile* FindByArgument(const CCAR& car, const std::string& argument) {
  if (argument.size() == kDirectoryNameLength) {
    if (CCARFile* exact = car.FindFile(argument)) return exact;
  }
  return car.FindFile(MakeRomName(argument));
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }
