// Quoting a field: the quotes around it and each quote inside doubled.
#include "text/quoting.h"

#include <algorithm>

namespace ferrow {

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2 +
                   static_cast<std::size_t>(std::count(text.begin(), text.end(), '"')));
    quoted += '"';
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string Excerpt(std::string_view text, std::size_t most) {
    std::size_t at = 0;
    for (std::size_t characters = 0; at < text.size(); ++characters) {
        if (characters == most) return std::string(text.substr(0, at)) + "\xe2\x80\xa6";  // "…"
        // Past the continuation bytes of this character.
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80) ++at;
    }
    return std::string(text);
}

}  // namespace ferrow
