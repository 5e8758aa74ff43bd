/*
 * Reads typed amounts as Money, words the refusal of amounts out of range, and pads report fields.
 * Typed text passes through NumericChars before NumericDecimal, for the amount and for its refusal
 * alike, so both judge the same number.
 */
#include "text/textfields.h"

#include "text/textconv.h"

namespace ferrow {

std::string NumericChars(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c == '.' || (c >= '0' && c <= '9')) out += c;
    return out;
}

Money TypedAmount(std::string_view text) {
    // NumericChars keeps every period, and NumericDecimal stops at the second: "1.2.3" is 1.2.
    return Money::FromDecimal(NumericDecimal(NumericChars(text)));
}

std::optional<std::string> AmountRangeRefusal(const Decimal& value, std::string_view what) {
    if (Money::TryFromDecimal(value)) return std::nullopt;
    return std::string(what) + " " + value.ToPlainText() +
           (value.negative ? " is beyond the smallest amount the program holds (-"
                           : " is beyond the largest amount the program holds (") +
           std::string(kLargestAmountText) + ").";
}

std::optional<std::string> AmountRangeRefusal(std::string_view typed, std::string_view what) {
    return AmountRangeRefusal(NumericDecimal(NumericChars(typed)), what);
}

std::string RightJustify(std::string_view text, int width) {
    std::string t(text);
    t += ' ';
    auto len = static_cast<int>(t.size());
    // Must come before the padding: a negative width - len would turn into a huge size.
    if (len > width) return t;
    if (NumericValueIsZero(t)) return std::string(static_cast<std::size_t>(width), ' ') + t;
    return std::string(static_cast<std::size_t>(width - len), ' ') + t;
}

}  // namespace ferrow
