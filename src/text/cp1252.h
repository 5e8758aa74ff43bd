// Windows-1252 at the edge of the data files: texts are single bytes there and UTF-8 inside.
#pragma once

#include <string>
#include <string_view>

namespace ferrow {

// Every byte maps to one character; the five bytes Windows-1252 leaves undefined map to the
// control characters of the same number, so any file reads and writes back unchanged.
std::string Cp1252ToUtf8(std::string_view bytes);
// One byte per character; a character Windows-1252 lacks, or a byte of invalid UTF-8, becomes "?".
std::string Utf8ToCp1252(std::string_view utf8);

}  // namespace ferrow
