#include "text/textfields.h"

#include "text/textconv.h"

namespace ferrow {

std::string NumericChars(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c == '.' || (c >= '0' && c <= '9')) out += c;
    return out;
}

std::string RightJustify(std::string_view text, int width) {
    std::string t(text);
    t += ' ';
    auto len = static_cast<int>(t.size());
    if (len > width) return t;
    if (NumericValueIsZero(t)) return std::string(static_cast<std::size_t>(width), ' ') + t;
    return std::string(static_cast<std::size_t>(width - len), ' ') + t;
}

}  // namespace ferrow
