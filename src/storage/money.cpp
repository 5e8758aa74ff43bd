/*
 * Builds amounts as 64-bit tick counts and does their arithmetic in integers. The factories and
 * operators that overflow clamp to the limit on the side of the true result, while rounding hands
 * the amount back unrounded instead. Doubles pass through Decimal, so both share one conversion.
 */
#include "storage/money.h"

#include <cmath>
#include <limits>

namespace ferrow {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Damaged files and absurd typed figures must not wrap around into plausible amounts.
std::int64_t Saturate(bool negative) { return negative ? kMin : kMax; }

}  // namespace

Money Money::FromUnits(std::int64_t units) {
    std::int64_t t = 0;
    if (__builtin_mul_overflow(units, kScale, &t)) return Money{Saturate(units < 0)};
    return Money{t};
}

Money Money::FromDecimal(const Decimal& value) {
    auto t = value.ToScaled(4);
    if (!t) return Money{Saturate(value.negative)};
    return Money{*t};
}

Money Money::FromDouble(double value) {
    if (std::isnan(value)) return Money{};
    if (std::isinf(value)) return Money{Saturate(value < 0)};
    return FromDecimal(Decimal::FromDouble(value));
}

Money Money::RoundedToCents() const {
    // The remainder takes the sign of ticks, so halves round away from zero: 12350 leaves 50 and
    // becomes 12400, -12350 becomes -12400.
    std::int64_t rem = ticks % 100;
    std::int64_t base = ticks - rem;
    if (rem >= 50) {
        std::int64_t r = 0;
        if (__builtin_add_overflow(base, 100, &r)) return *this;
        return Money{r};
    }
    if (rem <= -50) {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(base, 100, &r)) return *this;
        return Money{r};
    }
    return Money{base};
}

Money operator+(Money a, Money b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a.ticks, b.ticks, &r)) return Money{Saturate(b.ticks < 0)};
    return Money{r};
}

Money operator-(Money a, Money b) {
    std::int64_t r = 0;
    // Subtracting a positive b can only overflow downwards, a negative one only upwards; the sign
    // of b therefore picks the limit.
    if (__builtin_sub_overflow(a.ticks, b.ticks, &r)) return Money{Saturate(b.ticks > 0)};
    return Money{r};
}

Money operator-(Money a) { return Money{} - a; }

Money operator*(Money a, std::int64_t k) {
    std::int64_t r = 0;
    if (__builtin_mul_overflow(a.ticks, k, &r)) return Money{Saturate((a.ticks < 0) != (k < 0))};
    return Money{r};
}

}  // namespace ferrow
