// Money: a signed 64-bit count of ten-thousandths of a currency unit, as stored in the data
// files (1234.5 is 12345000). Sums of Money are exact; only conversions from double round.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>

#include "text/decimal.h"

namespace ferrow {

struct Money {
    std::int64_t ticks = 0;  // ten-thousandths

    static constexpr std::int64_t kScale = 10000;

    static constexpr Money FromTicks(std::int64_t t) { return Money{t}; }
    static Money FromUnits(std::int64_t units);
    // Takes the shortest decimal form of the double and rounds it to four decimals, halves away
    // from zero. Values beyond the range saturate; NaN gives 0.
    static Money FromDouble(double value);
    static Money FromDecimal(const Decimal& value);
    // The same conversions, but nothing where the value lies outside the range (or is NaN)
    // instead of the nearest limit: for figures that must be refused rather than pinned.
    static std::optional<Money> TryFromDouble(double value);
    static std::optional<Money> TryFromDecimal(const Decimal& value);
    // a + b and a - b, nothing where they leave the range.
    static std::optional<Money> TrySum(Money a, Money b);
    static std::optional<Money> TryDifference(Money a, Money b);

    double ToDouble() const { return static_cast<double>(ticks) / kScale; }
    Decimal ToDecimal() const { return Decimal::FromScaled(ticks, 4); }
    // Nearest cent, halves away from zero.
    Money RoundedToCents() const;

    friend constexpr auto operator<=>(Money, Money) = default;
    friend Money operator+(Money a, Money b);
    friend Money operator-(Money a, Money b);
    friend Money operator-(Money a);
    friend Money operator*(Money a, std::int64_t k);
    Money& operator+=(Money b) { return *this = *this + b; }
    Money& operator-=(Money b) { return *this = *this - b; }
};

}  // namespace ferrow
