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

constexpr std::string_view kCommaRule =
    "a comma may only separate groups of three digits (1,000,000).";

std::string_view TrimBlanks(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The integer part from s[i] on: plain digits, or 1 to 3 digits followed by groups of ",ddd".
// Appends its digits and leaves i after it; false when a comma is out of place.
bool ReadIntegerPart(std::string_view s, std::size_t& i, std::string& digits) {
    std::size_t group = 0;  // digits since the last comma, or since the start
    bool grouped = false;
    for (; i < s.size() && (IsDigit(s[i]) || s[i] == ','); ++i) {
        if (s[i] == ',') {
            if (group == 0 || (grouped ? group != 3 : group > 3)) return false;
            grouped = true;
            group = 0;
            continue;
        }
        digits += s[i];
        ++group;
    }
    return !grouped || group == 3;
}

// The digits from s[i] on (after the period); appends them, leaves i after them and returns
// how many there were.
int ReadFractionPart(std::string_view s, std::size_t& i, std::string& digits) {
    int count = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        digits += s[i];
        ++count;
    }
    return count;
}

// The number as Decimal keeps numbers: no leading or trailing zeros, 0 without a sign.
ExactNumber Normalised(bool negative, std::string digits, int fractionDigits) {
    ExactNumber r;
    const std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        r.value = Decimal{};
        return r;
    }
    Decimal d;
    d.negative = negative;
    d.exponent = -fractionDigits;
    digits.erase(0, lead);
    const std::size_t last = digits.find_last_not_of('0');
    d.exponent += static_cast<int>(digits.size() - 1 - last);
    digits.erase(last + 1);
    d.digits = std::move(digits);
    r.value = d;
    return r;
}

}  // namespace

ExactNumber ReadExactNumber(std::string_view text) {
    const std::string_view s = TrimBlanks(text);
    if (s.empty()) return Refused(s, "a number is needed.");

    std::size_t i = 0;
    const bool negative = s[i] == '-';
    if (negative) ++i;
    if (i < s.size() && s[i] == '$') ++i;

    std::string digits;
    if (!ReadIntegerPart(s, i, digits)) return Refused(s, kCommaRule);
    int fractionDigits = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        fractionDigits = ReadFractionPart(s, i, digits);
        if (i < s.size() && s[i] == ',') return Refused(s, kCommaRule);
    }
    if (i < s.size())
        return Refused(s, "only digits, one decimal point and commas between thousands are read.");
    if (digits.empty()) return Refused(s, "it has no digit.");
    return Normalised(negative, std::move(digits), fractionDigits);
}

}  // namespace ferrow
