#include "text/exactnumber.h"

namespace ferrow {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

ExactNumber Refused(std::string_view text, std::string_view why) {
    ExactNumber r;
    r.error = "\"" + std::string(text) + "\" is not a number: " + std::string(why);
    return r;
}

}  // namespace

ExactNumber ReadExactNumber(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    const std::string_view s = text.substr(begin, end - begin);
    if (s.empty()) return Refused(s, "a number is needed.");

    std::size_t i = 0;
    Decimal d;
    if (s[i] == '-') {
        d.negative = true;
        ++i;
    }
    if (i < s.size() && s[i] == '$') ++i;

    // The integer part: plain digits, or 1 to 3 digits followed by groups of ",ddd".
    std::string digits;
    std::size_t group = 0;  // digits since the last comma, or since the start
    bool grouped = false;
    for (; i < s.size() && (IsDigit(s[i]) || s[i] == ','); ++i) {
        if (s[i] == ',') {
            if (group == 0 || (grouped ? group != 3 : group > 3))
                return Refused(s, "a comma may only separate groups of three digits (1,000,000).");
            grouped = true;
            group = 0;
            continue;
        }
        digits += s[i];
        ++group;
    }
    if (grouped && group != 3)
        return Refused(s, "a comma may only separate groups of three digits (1,000,000).");

    int fractionDigits = 0;
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && IsDigit(s[i]); ++i) {
            digits += s[i];
            ++fractionDigits;
        }
        if (i < s.size() && s[i] == ',')
            return Refused(s, "a comma may only separate groups of three digits (1,000,000).");
    }
    if (i < s.size())
        return Refused(s, "only digits, one decimal point and commas between thousands are read.");
    if (digits.empty()) return Refused(s, "it has no digit.");

    // Normalise as Decimal keeps numbers: no leading or trailing zeros, 0 without a sign.
    d.exponent = -fractionDigits;
    std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        ExactNumber zero;
        zero.value = Decimal{};
        return zero;
    }
    digits.erase(0, lead);
    std::size_t last = digits.find_last_not_of('0');
    d.exponent += static_cast<int>(digits.size() - 1 - last);
    digits.erase(last + 1);
    d.digits = std::move(digits);
    ExactNumber r;
    r.value = d;
    return r;
}

}  // namespace ferrow
