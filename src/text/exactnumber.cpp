#include "text/exactnumber.h"

namespace ferrow {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

ExactNumber Refused(std::string_view text, std::string_view why) {
    ExactNumber out;
    out.error = "\"" + std::string(text) + "\" is not a number" + std::string(why) + ".";
    return out;
}

}  // namespace

ExactNumber ReadExactNumber(std::string_view typed) {
    const auto first = typed.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    std::string_view text = typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
    std::size_t k = 0;
    bool negative = false;
    if (k < text.size() && (text[k] == '-' || text[k] == '+')) negative = text[k++] == '-';
    if (k < text.size() && text[k] == '$') ++k;
    std::string integer, fraction;
    std::size_t group = 0;  // digits since the last comma
    bool comma = false, period = false;
    for (; k < text.size(); ++k) {
        const char c = text[k];
        if (IsDigit(c)) {
            (period ? fraction : integer) += c;
            ++group;
        } else if (c == ',' && !period) {
            // A comma closes a group: the first of 1 to 3 digits, every later one of exactly 3.
            if (integer.empty() || (comma ? group != 3 : group > 3)) {
                return Refused(text, ": a comma stands only between groups of three digits");
            }
            comma = true;
            group = 0;
        } else if (c == '.' && !period) {
            if (comma && group != 3) {
                return Refused(text, ": a comma stands only between groups of three digits");
            }
            period = true;
        } else if (c == 'e' || c == 'E') {
            return Refused(text, ": an exponent is not taken");
        } else {
            return Refused(text, "");
        }
    }
    if (comma && !period && group != 3) {
        return Refused(text, ": a comma stands only between groups of three digits");
    }
    if (integer.empty() && fraction.empty()) return Refused(text, "");
    // digits x 10^exponent without leading or trailing zeros.
    std::string digits = integer + fraction;
    int exponent = -static_cast<int>(fraction.size());
    const auto lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        digits.clear();
        exponent = 0;
    } else {
        digits.erase(0, lead);
        while (digits.back() == '0') {
            digits.pop_back();
            ++exponent;
        }
    }
    ExactNumber out;
    out.value = Decimal{negative && !digits.empty(), digits, exponent};
    return out;
}

}  // namespace ferrow
