/*
 * Turns numbers into text, with a mask or plain, reads them back from typed text, rounds doubles
 * to whole numbers, and writes and reads report dates. The FormatMask overloads for
 * floating-point, Money and integer values convert to Decimal and call the Decimal one, which
 * reads the mask into a MaskLayout, rounds once to its decimals, then builds the integer part and
 * the fraction from that same rounded value. NumericDecimal and NumericValueIsZero scan a text by
 * the same rules. The functions share no state.
 */
#include "text/textconv.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace ferrow {
namespace {

bool IsDigitPlace(char c) { return c == '#' || c == '0'; }

// Integer digits and fraction without sign, with no zero before the period: "12.5", ".5", "0".
std::string PlainMagnitude(const Decimal& d) {
    if (d.IsZero()) return "0";
    std::string out = d.IntegerDigits();
    // A negative exponent is the number of decimals: 12.5 has the digits "125" and exponent -1, so
    // one fraction digit follows the period. A whole number gets no period.
    if (d.exponent < 0) {
        out += '.';
        out += d.FractionDigits(-d.exponent);
    }
    return out;
}

std::string SignedText(const Decimal& d) {
    std::string out(1, d.negative ? '-' : ' ');
    out += PlainMagnitude(d);
    return out;
}

std::string GroupThousands(const std::string& digits) {
    std::string out;
    std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes in where the digits still to come are a multiple of three: "1234567" gets
        // one at i = 1 (6 left) and at i = 4 (3 left). Without i > 0, "123" would start with a
        // comma.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// A mask read once, before any value goes into it. "$###,###.#0" has the prefix "$", groups
// by thousands, no integer "0" place and two decimals of which the second is always shown.
struct MaskLayout {
    std::string prefix;           // literals before the first integer digit place (the "$")
    std::string intSuffix;        // literals of the integer part after it
    int intZeroPlaces = 0;        // "0" places of the integer part: the fewest integer digits shown
    bool groupThousands = false;  // a comma between the first and the last integer place
    bool hasPeriod = false;
    // A view into the mask's characters, not a copy, so a layout must not outlive the mask text.
    std::string_view fracMask;  // what follows the period
    int decimals = 0;           // digit places of the fraction
    int lastZero = -1;          // ordinal of the last "0" place of the fraction, -1 for none
};

void ReadFraction(std::string_view fracMask, MaskLayout& layout) {
    layout.fracMask = fracMask;
    for (char c : fracMask) {
        if (!IsDigitPlace(c)) continue;
        // The ordinal is taken before the count goes up: "#0" gives lastZero 1 and decimals 2.
        if (c == '0') layout.lastZero = layout.decimals;
        ++layout.decimals;
    }
}

void ReadInteger(std::string_view intMask, MaskLayout& layout) {
    // In a part without digit places both are npos; then each literal goes to the prefix and no
    // comma groups.
    const std::size_t firstPlace = intMask.find_first_of("#0");
    const std::size_t lastPlace = intMask.find_last_of("#0");
    for (std::size_t i = 0; i < intMask.size(); ++i) {
        const char c = intMask[i];
        if (c == '0') ++layout.intZeroPlaces;
        // A comma groups only when it stands among the digit places.
        if (c == ',' && firstPlace != std::string_view::npos && i > firstPlace && i < lastPlace)
            layout.groupThousands = true;
        // Commas are dropped here even when they stand outside the digit places and group nothing.
        if (IsDigitPlace(c) || c == ',') continue;
        // Literals stand before the digits when they come before the first digit place (the "$"
        // of every money mask), after them otherwise.
        if (firstPlace == std::string_view::npos || i < firstPlace)
            layout.prefix += c;
        else
            layout.intSuffix += c;
    }
}

MaskLayout ReadMask(std::string_view mask) {
    MaskLayout layout;
    // The first period splits the mask; a later one belongs to the fraction mask and is copied
    // there as a literal.
    const std::size_t period = mask.find('.');
    layout.hasPeriod = period != std::string_view::npos;
    ReadInteger(layout.hasPeriod ? mask.substr(0, period) : mask, layout);
    if (layout.hasPeriod) ReadFraction(mask.substr(period + 1), layout);
    return layout;
}

// Pads with zeros before grouping, so that the added zeros are grouped too: 7 in "0,000" becomes
// "0007", then "0,007". Digits beyond the mask's places are kept, never cut off.
std::string IntegerPart(const Decimal& rounded, const MaskLayout& layout) {
    std::string digits = rounded.IntegerDigits();
    const auto zeroPlaces = static_cast<std::size_t>(layout.intZeroPlaces);
    if (digits.size() < zeroPlaces) digits.insert(0, zeroPlaces - digits.size(), '0');
    return layout.groupThousands ? GroupThousands(digits) : digits;
}

// The decimals shown: every place up to the last "0" place, and beyond it as far as the last
// digit that is not zero ("#.#0" shows 1.5 as "1.50", "#.##" as "1.5").
int ShownDecimals(const std::string& frac, const MaskLayout& layout) {
    for (int k = layout.decimals - 1; k > layout.lastZero; --k)
        if (frac[static_cast<std::size_t>(k)] != '0') return k + 1;
    return layout.lastZero + 1;
}

// The fraction's digits and literals in mask order; commas there are dropped.
std::string FractionPart(const Decimal& rounded, const MaskLayout& layout) {
    // ShownDecimals and the loop below index frac by place ordinal, so it must hold one character
    // for each fraction place, trailing zeros included.
    const std::string frac = rounded.FractionDigits(layout.decimals);
    const int shown = ShownDecimals(frac, layout);
    std::string out;
    int ordinal = 0;
    for (char c : layout.fracMask) {
        if (IsDigitPlace(c)) {
            if (ordinal < shown) out += frac[static_cast<std::size_t>(ordinal)];
            // Counts hidden places too, so literals after them still appear: 1.5 in "#.##%" gives
            // "1.5%".
            ++ordinal;
        } else if (c != ',') {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string FormatMask(const Decimal& value, Mask mask) {
    const MaskLayout layout = ReadMask(mask.Text());
    // Rounding comes before the split so that a carry reaches the integer part: 9.996 in "#.00"
    // becomes "10.00". The sign is also taken from the rounded value and goes before the prefix,
    // as in "-$5.00".
    const Decimal rounded = value.RoundedTo(layout.decimals);
    std::string out;
    if (rounded.negative) out += '-';
    out += layout.prefix;
    out += IntegerPart(rounded, layout);
    out += layout.intSuffix;
    // The period depends on the mask alone: 2 in "#.##" shows no decimals but still comes out as
    // "2.".
    if (layout.hasPeriod) {
        out += '.';
        out += FractionPart(rounded, layout);
    }
    return out;
}

std::string FormatMask(double value, Mask mask) {
    return FormatMask(Decimal::FromDouble(value), mask);
}
std::string FormatMask(float value, Mask mask) {
    return FormatMask(Decimal::FromFloat(value), mask);
}
std::string FormatMask(Money value, Mask mask) { return FormatMask(value.ToDecimal(), mask); }
std::string FormatMask(std::int64_t value, Mask mask) {
    return FormatMask(Decimal::FromScaled(value, 0), mask);
}

std::string NumberToText(std::int64_t value) { return SignedText(Decimal::FromScaled(value, 0)); }
std::string NumberToText(float value) {
    // Seven digits hide the error of binary storage: 0.1f is really 0.10000000149..., and reads "
    // .1".
    return SignedText(Decimal::FromFloat(value).RoundedToSignificant(7));
}
std::string NumberToText(double value) {
    return SignedText(Decimal::FromDouble(value).RoundedToSignificant(15));
}
std::string NumberToText(Money value) { return SignedText(value.ToDecimal()); }

// Collects the digits without the period and counts those after it. "-012.50" gives "1250" with
// exponent -2, which is then normalised to "125" with exponent -1.
Decimal NumericDecimal(std::string_view text) {
    Decimal d;
    bool signAllowed = true, seenPeriod = false;
    int fractionDigits = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        // A sign counts only before the first digit or period: "5-3" stops at the "-" and reads as
        // 5, "--5" as 0.
        if (signAllowed && (c == '-' || c == '+')) {
            d.negative = c == '-';
            signAllowed = false;
            continue;
        }
        signAllowed = false;
        if (c >= '0' && c <= '9') {
            // Zeros after the period must stay for now, because fractionDigits counts them: ".05"
            // needs exponent -2.
            if (d.digits.empty() && c == '0' && !seenPeriod) continue;  // leading zeros
            d.digits += c;
            if (seenPeriod) ++fractionDigits;
        } else if (c == '.' && !seenPeriod) {
            seenPeriod = true;
        } else {
            break;
        }
    }
    d.exponent = -fractionDigits;
    // Normalise: strip trailing zeros, and leading zeros of a pure fraction.
    std::size_t lead = d.digits.find_first_not_of('0');
    // Returns a fresh zero instead of d, so a sign or exponent picked up on the way is dropped, as
    // for "-0.00".
    if (lead == std::string::npos) return Decimal{};
    d.digits.erase(0, lead);
    std::size_t last = d.digits.find_last_not_of('0');
    // Must run before the erase, since it counts the trailing zeros about to go: "2500" becomes
    // "25" with exponent 2.
    d.exponent += static_cast<int>(d.digits.size() - 1 - last);
    d.digits.erase(last + 1);
    return d;
}

// Scans as NumericDecimal does, so a change to the accepted characters belongs in both. The first
// digit from 1 to 9 settles the answer.
bool NumericValueIsZero(std::string_view text) {
    bool signAllowed = true, seenPeriod = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        if (signAllowed && (c == '-' || c == '+')) {
            signAllowed = false;
            continue;
        }
        signAllowed = false;
        if (c >= '1' && c <= '9') return false;
        if (c == '0') continue;
        if (c == '.' && !seenPeriod) {
            seenPeriod = true;
            continue;
        }
        break;
    }
    return true;
}

double NumericValue(std::string_view text) {
    Decimal d = NumericDecimal(text);
    // The sum is the number of digits before the period (12.5: 3 - 1 = 2). The cast keeps it
    // signed, as the exponent may be negative.
    if (static_cast<long>(d.digits.size()) + d.exponent > 308) return 0;
    return d.ToDouble();
}

std::int64_t RoundHalfEven(double value) {
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    // Follows the current floating-point rounding mode; halves go to even only in the default one.
    double r = std::nearbyint(value);
    // The literal is 2^63 as a double. The largest int64 has no exact double, so the test is >=,
    // which also catches infinity.
    if (r >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

std::int16_t RoundHalfEvenToInt16(double value) {
    std::int64_t r = RoundHalfEven(value);
    // Clamps after rounding: 32767.5 rounds to 32768 and comes back as 32767.
    if (r > std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    if (r < std::numeric_limits<std::int16_t>::min())
        return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(r);
}

std::int32_t RoundHalfEvenToInt32(double value) {
    std::int64_t r = RoundHalfEven(value);
    if (r > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (r < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

float ToSingle(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    // A double just above the largest float already becomes infinity instead of rounding down to
    // it. NaN passes both tests and stays NaN.
    if (value > kMax) return std::numeric_limits<float>::infinity();
    if (value < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

std::string FormatReportDate(const CivilDate& date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", date.month, date.day, date.year);
    return buf;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Keeps the table index below within 0..11.
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool ParseReportDate(std::string_view text, CivilDate& date) {
    // The length test comes first, because the fixed positions read here and by num exist only in
    // a text of ten characters.
    if (text.size() != 10 || text[2] != '-' || text[5] != '-') return false;
    auto num = [&](std::size_t pos, std::size_t len, int& out) {
        out = 0;
        for (std::size_t i = pos; i < pos + len; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    CivilDate d;
    if (!num(0, 2, d.month) || !num(3, 2, d.day) || !num(6, 4, d.year)) return false;
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month)) {
        return false;
    }
    // Assigned only after all checks, so the caller's date is unchanged when the result is false.
    date = d;
    return true;
}

CivilDate Today() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm_year counts from 1900 and tm_mon from 0, so March 1996 arrives as 96 and 2.
    return CivilDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

}  // namespace ferrow
