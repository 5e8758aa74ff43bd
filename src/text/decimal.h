// Exact decimal numbers for the text conventions. Every figure that reaches a report goes
// through here, so that rounding happens on the decimal form a user reads, not on binary
// fractions: 7.575 stored as a float is just below 7.575 in binary, yet shows as 7.58.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ferrow {

struct Decimal {
    bool negative = false;
    std::string digits;  // most significant first, no leading or trailing zeros; empty means 0
    int exponent = 0;    // value = digits x 10^exponent

    // The shortest decimal that reads back as the same double (or float). NaN and infinities
    // have no decimal form and give 0.
    static Decimal FromDouble(double value);
    static Decimal FromFloat(float value);
    // units x 10^-scale, for Money (scale 4) and integers (scale 0).
    static Decimal FromScaled(std::int64_t units, int scale);

    bool IsZero() const { return digits.empty(); }
    // Rounded to the given number of decimals, halves away from zero.
    Decimal RoundedTo(int decimals) const;
    // Rounded to the given number of significant digits, halves away from zero.
    Decimal RoundedToSignificant(int significant) const;
    // The digits of the integer part ("" for 0) and exactly n digits of the fraction
    // (truncated, so round first).
    std::string IntegerDigits() const;
    std::string FractionDigits(int n) const;
    // units x 10^-scale after rounding to scale decimals; nullopt when it does not fit 64 bits.
    std::optional<std::int64_t> ToScaled(int scale) const;
    // Plain text without exponent or leading zero: "1234.5", ".5", "-2", "0".
    std::string ToPlainText() const;
    double ToDouble() const;
};

}  // namespace ferrow
