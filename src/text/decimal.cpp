/*
 * Implements decimal arithmetic on a string of digits and a power of ten. Doubles and floats come
 * in through the shortest text that to_chars writes, scaled integers through their plain digits,
 * and both are normalized before use. Rounding to decimals or to significant digits ends in one
 * shared helper, and the conversions to text, scaled integers and doubles read the normalized
 * form. Code that changes the digits must normalize again, since an empty string is the only form
 * of zero.
 */
#include "text/decimal.h"

#include <charconv>  // std::to_chars, std::from_chars
#include <cmath>
#include <limits>

namespace ferrow {
namespace {

// Dropping leading zeros leaves the value alone, but each trailing zero dropped has to raise the
// exponent by one. "0012300" with exponent -2 becomes "123" with exponent 0. Zero also loses its
// sign, so there is no negative zero.
void Normalize(Decimal& d) {
    std::size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d.digits.clear();
        d.exponent = 0;
        d.negative = false;
        return;
    }
    d.digits.erase(0, lead);
    std::size_t last = d.digits.find_last_not_of('0');
    d.exponent += static_cast<int>(d.digits.size() - 1 - last);
    d.digits.erase(last + 1);
}

// Parses the scientific output of to_chars: "-1.2345e+02".
Decimal FromScientific(const char* first, const char* last) {
    Decimal d;
    const char* p = first;
    if (p != last && *p == '-') {
        d.negative = true;
        ++p;
    }
    int fractionDigits = 0;
    bool inFraction = false;
    for (; p != last && *p != 'e'; ++p) {
        if (*p == '.') {
            inFraction = true;
        } else {
            d.digits.push_back(*p);
            if (inFraction) ++fractionDigits;
        }
    }
    int exp = 0;
    if (p != last) {
        ++p;  // 'e'
        // from_chars accepts a minus sign but not a plus, so the plus must be skipped or exp would
        // stay 0.
        if (p != last && *p == '+') ++p;
        std::from_chars(p, last, exp);
    }
    // The digits were collected without their period, so each fraction digit lowers the exponent:
    // 1.2345e+02 gives "12345" with 2 - 4 = -2, which is 123.45.
    d.exponent = exp - fractionDigits;
    Normalize(d);
    return d;
}

// Keeps the first `keep` digits and rounds half away from zero on the next one.
Decimal Truncate(const Decimal& d, long keep) {
    if (d.IsZero()) return d;
    long n = static_cast<long>(d.digits.size());
    if (keep >= n) return d;
    Decimal r = d;
    if (keep < 0) return Decimal{};
    // With keep = 0 this looks at the first digit, so a value can still round up to one unit of
    // the place above it: 0.007 at two decimals becomes 0.01.
    bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    r.digits.erase(static_cast<std::size_t>(keep));
    r.exponent += static_cast<int>(n - keep);
    if (up) {
        long i = keep - 1;
        // The carry runs left through the nines. If it passes the first digit, a new 1 goes in
        // front: 9.99 kept to two digits goes from "99" to "00" to "100" with exponent -1, which
        // is 10.
        while (i >= 0 && r.digits[static_cast<std::size_t>(i)] == '9') {
            r.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0)
            ++r.digits[static_cast<std::size_t>(i)];
        else
            r.digits.insert(r.digits.begin(), '1');
    }
    Normalize(r);
    if (!r.IsZero()) r.negative = d.negative;
    return r;
}

}  // namespace

Decimal Decimal::FromDouble(double value) {
    if (!std::isfinite(value) || value == 0) return Decimal{};
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return FromScientific(buf, res.ptr);
}

// Needs the float overload of to_chars: widening to double first would bring out the binary error
// as extra digits, and 7.575 would no longer read as 7.575.
Decimal Decimal::FromFloat(float value) {
    if (!std::isfinite(value) || value == 0) return Decimal{};
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return FromScientific(buf, res.ptr);
}

Decimal Decimal::FromScaled(std::int64_t units, int scale) {
    Decimal d;
    if (units == 0) return d;
    d.negative = units < 0;
    // Through unsigned so that the most negative value has a magnitude too.
    std::uint64_t mag =
        d.negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    d.digits = std::to_string(mag);
    d.exponent = -scale;
    Normalize(d);
    return d;
}

Decimal Decimal::RoundedTo(int decimals) const {
    if (IsZero() || exponent >= -decimals) return *this;
    // digits beyond 10^-decimals are dropped: keep = size - (-decimals - exponent)
    long keep = static_cast<long>(digits.size()) - (static_cast<long>(-decimals) - exponent);
    if (keep < 0) return Decimal{};
    return Truncate(*this, keep);
}

// The stored digits have no leading zeros, so the count starts at the first significant one:
// 0.01234 to two digits is 0.012.
Decimal Decimal::RoundedToSignificant(int significant) const {
    return Truncate(*this, significant);
}

// The sign is not included. A value below one gives an empty text, not "0".
std::string Decimal::IntegerDigits() const {
    if (IsZero()) return "";
    long n = static_cast<long>(digits.size());
    long intLen = n + exponent;
    if (intLen <= 0) return "";
    if (exponent >= 0) return digits + std::string(static_cast<std::size_t>(exponent), '0');
    return digits.substr(0, static_cast<std::size_t>(intLen));
}

std::string Decimal::FractionDigits(int count) const {
    std::string out(static_cast<std::size_t>(count < 0 ? 0 : count), '0');
    if (IsZero() || exponent >= 0) return out;
    long n = static_cast<long>(digits.size());
    // digit k (0-based from the left) has weight 10^(exponent + n - 1 - k); fraction position
    // j (0-based after the period) has weight 10^-(j+1).
    for (long k = 0; k < n; ++k) {
        long j = -(exponent + n - 1 - k) - 1;
        // A negative j is a digit of the integer part, and j at or past count is cut off. Places
        // no digit reaches keep their zero, so 0.05 gives "05" for two places.
        if (j >= 0 && j < count)
            out[static_cast<std::size_t>(j)] = digits[static_cast<std::size_t>(k)];
    }
    return out;
}

std::optional<std::int64_t> Decimal::ToScaled(int scale) const {
    Decimal r = RoundedTo(scale);
    if (r.IsZero()) return 0;
    long totalExp = r.exponent + scale;     // r = digits x 10^(totalExp) units
    if (totalExp < 0) return std::nullopt;  // cannot happen after rounding
    // At most 19 digits in all keeps the value below 10^19, which fits an unsigned 64-bit integer,
    // so the loop over the digits cannot wrap.
    if (static_cast<long>(r.digits.size()) + totalExp > 19) return std::nullopt;
    std::uint64_t mag = 0;
    for (char c : r.digits) mag = mag * 10 + static_cast<std::uint64_t>(c - '0');
    for (long i = 0; i < totalExp; ++i) {
        if (mag > std::numeric_limits<std::uint64_t>::max() / 10) return std::nullopt;
        mag *= 10;
    }
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The limit is the same for both signs, so the most negative 64-bit value is refused too and
    // the negation below cannot overflow.
    if (mag > kMax) return std::nullopt;
    auto v = static_cast<std::int64_t>(mag);
    return r.negative ? -v : v;
}

std::string Decimal::ToPlainText() const {
    if (IsZero()) return "0";
    std::string out = negative ? "-" : "";
    out += IntegerDigits();
    if (exponent < 0) {
        out += '.';
        out += FractionDigits(-exponent);
    }
    return out;
}

double Decimal::ToDouble() const {
    if (IsZero()) return 0;
    std::string text = (negative ? "-" : "") + digits + "e" + std::to_string(exponent);
    double v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars reports too large and too small with the same error, so the decimal magnitude
        // tells them apart. Too large is held at the largest finite double instead of becoming
        // infinite.
        if (static_cast<long>(digits.size()) + exponent < 0) return 0;  // underflow
        return negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    }
    return v;
}

}  // namespace ferrow
