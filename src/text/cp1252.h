// Windows-1252 at the edge of the data files: texts are single bytes there and UTF-8 inside.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ferrow {

// Every byte maps to one character; the five bytes Windows-1252 leaves undefined map to the
// control characters of the same number, so any file reads and writes back unchanged.
std::string Cp1252ToUtf8(std::string_view bytes);
// The same, appended to `out`: a listing of a million titles needs no string for each.
void AppendCp1252AsUtf8(std::string& out, std::string_view bytes);
// True when every byte is below 0x80, so the text reads the same in both encodings. Inline and
// eight bytes at a time: a listing of a million titles spends much of its time here.
inline bool IsAscii(std::string_view bytes) {
    std::size_t i = 0;
    std::uint64_t high = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        high |= word;
    }
    for (; i < bytes.size(); ++i) high |= static_cast<unsigned char>(bytes[i]);
    return (high & 0x8080808080808080ull) == 0;
}
// One byte per character; a character Windows-1252 lacks, or a byte of invalid UTF-8, becomes "?".
std::string Utf8ToCp1252(std::string_view utf8);

}  // namespace ferrow
