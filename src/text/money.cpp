/*
 * Converts numbers to ten-thousandths (ticks) and does integer arithmetic on them with every
 * overflow caught. The Try functions return nothing when a result leaves the range, while the
 * plain conversions and operators pin it to the nearest limit. A double is split into an integer
 * mantissa and a power of ten, then scaled up exactly or down with rounding, without building a
 * Decimal.
 */
#include "text/money.h"

#include <charconv>  // std::to_chars
#include <cmath>
#include <limits>

namespace ferrow {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Damaged files and absurd typed figures must not wrap around into plausible amounts.
std::int64_t Saturate(bool negative) { return negative ? kMin : kMax; }

// The shortest form of a finite double that reads back as it: mantissa x 10^exponent, the
// mantissa of at most 17 digits.
struct ShortestForm {
    bool negative = false;
    std::uint64_t mantissa = 0;
    int exponent = 0;
};

// The value must be finite, because the loop takes every character before the exponent, other than
// the period, for a digit. 1234.5 is written as 1.2345e+03 and gives mantissa 12345 and exponent 3
// - 4 = -1.
ShortestForm ReadShortestForm(double value) {
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* p = buf;
    ShortestForm form;
    form.negative = *p == '-';
    if (form.negative) ++p;
    int fractionDigits = 0;
    bool inFraction = false;
    for (; p != res.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            inFraction = true;
            continue;
        }
        form.mantissa = form.mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        if (inFraction) ++fractionDigits;
    }
    int exp10 = 0;
    if (p != res.ptr) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exp10);
    form.exponent = exp10 - fractionDigits;
    return form;
}

// mantissa x 10^shift; nullopt beyond the range of Money.
std::optional<std::int64_t> ScaledUp(std::uint64_t mantissa, int shift) {
    // A nonzero mantissa times 10^19 is already beyond the signed range, and stopping here also
    // keeps scale itself from overflowing. Zero never gets this far, as TryFromDouble returns it
    // early.
    if (shift > 18) return std::nullopt;
    std::uint64_t scale = 1;
    for (int i = 0; i < shift; ++i) scale *= 10;
    std::uint64_t t = 0;
    if (__builtin_mul_overflow(mantissa, scale, &t) || t > static_cast<std::uint64_t>(kMax))
        return std::nullopt;
    return static_cast<std::int64_t>(t);
}

// mantissa / 10^places, halves away from zero.
std::int64_t ScaledDown(std::uint64_t mantissa, int places) {
    if (places > 18) return 0;  // below half a ten-thousandth: the mantissa has 17 digits
    std::uint64_t divisor = 1;
    for (int i = 0; i < places; ++i) divisor *= 10;
    std::uint64_t q = mantissa / divisor, r = mantissa % divisor;
    // Same as asking whether twice r reaches the divisor. 1.00005 arrives as 100005 with one place
    // to drop: q = 10000 and r = 5, so it rounds up to 10001 ticks.
    if (r >= divisor - r) ++q;
    return static_cast<std::int64_t>(q);
}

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

std::optional<Money> Money::TryFromDecimal(const Decimal& value) {
    auto t = value.ToScaled(4);
    if (!t) return std::nullopt;
    return Money{*t};
}

Money Money::FromDouble(double value) {
    // NaN has to be caught first: TryFromDouble refuses it as it does infinity, and the sign test
    // below would then pin it to the upper limit.
    if (std::isnan(value)) return Money{};
    if (auto m = TryFromDouble(value)) return *m;
    return Money{Saturate(value < 0)};
}

std::optional<Money> Money::TryFromDouble(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0) return Money{};
    // The same rounding as FromDecimal(Decimal::FromDouble(value)), on the digits of the
    // shortest form held in an integer: the amortization converts four times a payment.
    const ShortestForm form = ReadShortestForm(value);
    // 1234.5 has exponent -1, so shift is 3 and 12345 becomes 12345000 ticks.
    const int shift = form.exponent + 4;  // ticks = mantissa x 10^shift
    const std::optional<std::int64_t> ticks =
        shift >= 0 ? ScaledUp(form.mantissa, shift) : ScaledDown(form.mantissa, -shift);
    if (!ticks) return std::nullopt;
    // The ticks lie between 0 and kMax here, so negating them cannot overflow.
    return Money{form.negative ? -*ticks : *ticks};
}

Money Money::RoundedToCents() const {
    // The remainder takes the sign of ticks, hence the two mirrored branches: 12350 goes to 12400
    // and -12350 to -12400. Where the next cent lies outside the range, the amount is returned
    // unrounded.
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

std::optional<Money> Money::TrySum(Money a, Money b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a.ticks, b.ticks, &r)) return std::nullopt;
    return Money{r};
}

std::optional<Money> Money::TryDifference(Money a, Money b) {
    std::int64_t r = 0;
    if (__builtin_sub_overflow(a.ticks, b.ticks, &r)) return std::nullopt;
    return Money{r};
}

Money operator+(Money a, Money b) {
    std::int64_t r = 0;
    // A sum can overflow only when both operands have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (__builtin_add_overflow(a.ticks, b.ticks, &r)) return Money{Saturate(b.ticks < 0)};
    return Money{r};
}

Money operator-(Money a, Money b) {
    std::int64_t r = 0;
    // A difference overflows only when the operands lie on opposite sides of zero, so taking away
    // a positive b can only have passed the lower limit.
    if (__builtin_sub_overflow(a.ticks, b.ticks, &r)) return Money{Saturate(b.ticks > 0)};
    return Money{r};
}

// Going through the subtraction lets the most negative amount, which has no positive counterpart,
// saturate to kMax.
Money operator-(Money a) { return Money{} - a; }

Money operator*(Money a, std::int64_t k) {
    std::int64_t r = 0;
    // Neither factor is zero when the product overflows, so differing signs mean that it passed
    // the lower limit.
    if (__builtin_mul_overflow(a.ticks, k, &r)) return Money{Saturate((a.ticks < 0) != (k < 0))};
    return Money{r};
}

}  // namespace ferrow
