/*
 * Converts text between Windows-1252 bytes and UTF-8, with kHigh serving both directions for 0x80
 * to 0x9F. Going in, each byte becomes a code point and is then written as UTF-8; going out, each
 * sequence is decoded and its code point looked up again. Undefined bytes keep their own number
 * both ways, so a text survives the round trip.
 */
#include "text/cp1252.h"

#include <cstdint>

namespace ferrow {
namespace {

// 0x80..0x9F; 0 marks the bytes the character set leaves undefined.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes are the longest form needed, as the largest code point passed in is 0x2122 from the
// table. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char FromCodePoint(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c) return static_cast<char>(0x80 + i);
        // A zero entry stands for its own position, so 0x81 matches at i = 1. Code point 0 cannot
        // match here because the first test has already returned it.
        if (kHigh[i] == 0 && c == static_cast<char32_t>(0x80 + i)) return static_cast<char>(c);
    }
    return '?';
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    AppendCp1252AsUtf8(out, bytes);
    return out;
}

void AppendCp1252AsUtf8(std::string& out, std::string_view bytes) {
    if (IsAscii(bytes)) {
        out.append(bytes);
        return;
    }
    for (char ch : bytes) {
        auto b = static_cast<std::uint8_t>(ch);
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
            AppendUtf8(out, kHigh[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
}

namespace {

// The code point of the UTF-8 sequence at utf8[i] into c, and the bytes it takes; 0 when the
// bytes there are not a whole sequence.
std::size_t DecodeUtf8At(std::string_view utf8, std::size_t i, char32_t& c) {
    auto b = static_cast<std::uint8_t>(utf8[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<std::size_t>(len) > utf8.size()) return 0;
    // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or
    // four bytes.
    c = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        auto cb = static_cast<std::uint8_t>(utf8[i + static_cast<std::size_t>(k)]);
        if ((cb & 0xC0) != 0x80) return 0;
        c = (c << 6) | (cb & 0x3F);
    }
    return static_cast<std::size_t>(len);
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = 0;
        const std::size_t len = DecodeUtf8At(utf8, i, c);
        if (len == 0) {
            out += '?';
            // Decoding resumes at the very next byte, so E2 82 cut off at the end of the text
            // gives two question marks.
            ++i;
            continue;
        }
        out += FromCodePoint(c);
        i += len;
    }
    return out;
}

}  // namespace ferrow
