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

}  // namespace ferrow
