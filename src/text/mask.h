// Number masks checked when the program is built: a mask is a literal such as "$###,###.#0",
// and a literal that is not a valid mask does not compile.
#pragma once

#include <cstddef>
#include <string_view>

namespace ferrow {

namespace mask_detail {

constexpr bool IsDigitPlace(char c) { return c == '#' || c == '0'; }
// What may stand before the first digit place and is copied as it is (the "$").
constexpr bool IsPrefixLiteral(char c) {
    return c != '#' && c != ',' && c != '.' && !(c >= '0' && c <= '9');
}

// The digit places of a mask's fraction (what follows its period); -1 when there is none or it
// holds anything else: a second period, a comma, a literal.
constexpr int FractionPlaces(std::string_view fraction) {
    if (fraction.empty()) return -1;
    for (char c : fraction) {
        if (!IsDigitPlace(c)) return -1;
    }
    return static_cast<int>(fraction.size());
}

// The digit places of a mask's integer part; -1 when a literal or a digit 1-9 stands among or
// after them, a '#' right of a '0', or a comma anywhere but between groups of three places.
constexpr int IntegerPlaces(std::string_view integer) {
    std::size_t i = 0;
    while (i < integer.size() && IsPrefixLiteral(integer[i])) ++i;
    bool grouped = false, seenZero = false;
    int group = 0;  // places since the last comma
    int places = 0;
    for (; i < integer.size(); ++i) {
        const char c = integer[i];
        if (c == ',') {
            if (group == 0 || (grouped && group != 3)) return -1;
            grouped = true;
            group = 0;
            continue;
        }
        if (!IsDigitPlace(c) || (c == '#' && seenZero)) return -1;
        seenZero = seenZero || c == '0';
        ++group;
        ++places;
    }
    if (grouped && group != 3) return -1;
    return places;
}

// Not constexpr: a constant evaluation that reaches it fails, and the compiler's message names it.
inline void ThisLiteralIsNotAValidMask() {}

}  // namespace mask_detail

// Whether `mask` is a mask as the reports write them:
// - literals (such as "$") only before the first digit place;
// - then the integer places, '#' or '0', every '0' right of every '#' ("##0", not "0##");
// - commas only between integer places, every group after the first comma of three places
//   ("$####,###", not "$##,##");
// - at most one period, followed by at least one place and by places only ('#' or '0');
// - at least one digit place in all.
constexpr bool IsValidMask(std::string_view mask) {
    const std::size_t period = mask.find('.');
    const int integer = mask_detail::IntegerPlaces(mask.substr(0, period));
    const int fraction =
        period == std::string_view::npos ? 0 : mask_detail::FractionPlaces(mask.substr(period + 1));
    return integer >= 0 && fraction >= 0 && integer + fraction > 0;
}

// A mask for FormatMask. Made from a literal, it is checked by the compiler:
// FormatMask(x, "$###,###.#O") is a build error ("ThisLiteralIsNotAValidMask"), not a report
// that shows a wrong figure only where a test happens to look.
class Mask {
  public:
    // Implicit, so a literal goes straight into FormatMask. consteval: never at run time.
    consteval Mask(const char* text) : text_(text) {
        if (!IsValidMask(text_)) mask_detail::ThisLiteralIsNotAValidMask();
    }
    constexpr std::string_view Text() const { return text_; }

  private:
    std::string_view text_;
};

}  // namespace ferrow
