#pragma once
// Line-end conversions of the text editor: the 8-bit machine ends lines with 0x9B, the PC with CR LF.
#include <string>
#include <string_view>

// Every 0x9B becomes CR LF.
std::string EolToCrLf(std::string_view text);
// Every 0x9B becomes LF: the text as a terminal or a Unix tool reads it.
std::string EolToLf(std::string_view text);
// CR LF pairs, then lone LF, become 0x9B; a lone CR stays.
std::string CrLfToEol(std::string_view text);
