/*
 * Hands out a copy of a file's bytes, passed through EolToLf when text is asked for.
 */
#include "cli/FileOutput.h"

#include <string_view>

#include "document/TextConversion.h"

std::vector<std::uint8_t> OutputBytes(const CCARFile& file, bool asText) {
  if (!asText) return file.data;
  const std::string text =
      EolToLf(std::string_view(reinterpret_cast<const char*>(file.data.data()), file.data.size()));
  return {text.begin(), text.end()};
}
