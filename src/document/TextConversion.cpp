#include "document/TextConversion.h"

#include "image/Layout.h"

namespace {
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEol = static_cast<char>(kEndOfLine);
}  // namespace

std::string EolToCrLf(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    if (c == kEol) {
      result += kCr;
      result += kLf;
    } else {
      result += c;
    }
  }
  return result;
}

std::string EolToLf(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c == kEol) c = kLf;
  }
  return result;
}

std::string CrLfToEol(std::string_view text) {
  // One pass gives the same result as replacing CR LF pairs from the start first and lone LF
  // second: a CR is consumed only together with the LF right behind it, so CR CR LF keeps its
  // first CR.
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kCr && i + 1 < text.size() && text[i + 1] == kLf) {
      result += kEol;
      ++i;
    } else if (text[i] == kLf) {
      result += kEol;
    } else {
      result += text[i];
    }
  }
  return result;
}
