// Money conversions, decimal rounding and the Windows-1252 edge of the data files.
#include <gtest/gtest.h>

#include <limits>

#include "storage/loanrecord.h"
#include "text/cp1252.h"
#include "text/decimal.h"
#include "text/money.h"
#include "text/textconv.h"

namespace ferrow {
namespace {

// A tick is a ten-thousandth, and the half is judged on the shortest decimal that names the
// double, not on its binary value. So 5124.44925 is exactly 51244492.5 ticks and goes to 51244493,
// while 0.1 + 0.2, really 0.30000000000000004, still gives 3000.
TEST(Money, FromDoubleRoundsTheShortestDecimalHalfAwayFromZero) {
    struct Row {
        double value;
        std::int64_t ticks;
    } rows[] = {
        {1234.5678, 12345678},  {1234.5, 12345000}, {0.00005, 1}, {-0.00005, -1},
        {0.00004999, 0},        {2.00015, 20002},   {1e-300, 0},  {-1234.56785, -12345679},
        {5124.44925, 51244493}, {0.1 + 0.2, 3000},
    };
    for (const auto& r : rows) EXPECT_EQ(Money::FromDouble(r.value).ticks, r.ticks) << r.value;
}

TEST(Money, SaturatesInsteadOfWrapping) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(Money::FromDouble(1e300).ticks, kMax);
    EXPECT_EQ(Money::FromDouble(-1e300).ticks, kMin);
    EXPECT_EQ(Money::FromDouble(std::numeric_limits<double>::infinity()).ticks, kMax);
    // NaN lies on neither side of the range, so it has no end to saturate to and becomes 0.
    EXPECT_EQ(Money::FromDouble(std::numeric_limits<double>::quiet_NaN()).ticks, 0);
    EXPECT_EQ((Money::FromTicks(kMax) + Money::FromTicks(1)).ticks, kMax);
    EXPECT_EQ((Money::FromTicks(kMin) - Money::FromTicks(1)).ticks, kMin);
    EXPECT_EQ((Money::FromTicks(kMax) * 2).ticks, kMax);
    // Turning units into ticks multiplies by 10000, so this conversion can overflow by itself and
    // must saturate too.
    EXPECT_EQ(Money::FromUnits(kMax).ticks, kMax);
}

// A cent is 100 ticks. A remainder of 50 moves away from zero on both sides: 51244450 goes up to
// 51244500 and -150 down to -200, while -143 returns to -100.
TEST(Money, RoundedToCents) {
    EXPECT_EQ(Money::FromTicks(51244493).RoundedToCents().ticks, 51244500);
    EXPECT_EQ(Money::FromTicks(51244450).RoundedToCents().ticks, 51244500);
    EXPECT_EQ(Money::FromTicks(51244449).RoundedToCents().ticks, 51244400);
    EXPECT_EQ(Money::FromTicks(-143).RoundedToCents().ticks, -100);
    EXPECT_EQ(Money::FromTicks(-150).RoundedToCents().ticks, -200);
}

TEST(Decimal, ShortestFormsAndRounding) {
    EXPECT_EQ(Decimal::FromDouble(0.1).ToPlainText(), ".1");
    EXPECT_EQ(Decimal::FromFloat(7.1f).ToPlainText(), "7.1");
    // Widening 7.1f to double first exposes the float's error as digits, which is why floats need
    // FromFloat.
    EXPECT_EQ(Decimal::FromDouble(static_cast<double>(7.1f)).ToPlainText(), "7.099999904632568");
    EXPECT_EQ(Decimal::FromDouble(1e20).ToPlainText(), "100000000000000000000");
    // 9.995 is an exact half at two places, carries through to 10.00, and the text drops the
    // trailing zeros.
    EXPECT_EQ(Decimal::FromDouble(9.995).RoundedTo(2).ToPlainText(), "10");
    // A negative value that rounds to zero must lose its sign, or the text would read "-0".
    EXPECT_EQ(Decimal::FromDouble(-0.004).RoundedTo(2).ToPlainText(), "0");
    EXPECT_EQ(Decimal::FromDouble(123456.0).RoundedToSignificant(2).ToPlainText(), "120000");
    // Four places would need 1e34. The result is empty here, where Money::FromDouble saturates.
    EXPECT_FALSE(Decimal::FromDouble(1e30).ToScaled(4).has_value());
}

TEST(Cp1252, RoundTripsEveryByte) {
    std::string all;
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end. Byte 0 is included, so the conversions must go by the string's length, not stop at a
    // NUL.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, ConvertsAtTheEdge) {
    EXPECT_EQ(Cp1252ToUtf8("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");  // the euro sign
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC 5"), "\x80 5");
    EXPECT_EQ(Utf8ToCp1252("\xE6\x97\xA5"), "?");  // a character the set lacks
    // The literal is split because a hex escape takes every hex digit that follows, so "\xFFb"
    // would be read as one escape.
    EXPECT_EQ(Utf8ToCp1252("a\xFF"
                           "b"),
              "a?b");                                  // invalid UTF-8
    // Four bytes of UTF-8 give one "?", not one per byte or per UTF-16 surrogate.
    EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80"), "?");  // outside the BMP
}

TEST(FixedText, PadsCutsAndKeepsCharactersNotBytes) {
    FixedText<25> t("Home");
    EXPECT_EQ(t.Utf8(), "Home" + std::string(21, ' '));
    EXPECT_EQ(t.Trimmed(), "Home");
    FixedText<25> longer(std::string(30, 'x'));
    EXPECT_EQ(longer.Utf8(), std::string(25, 'x'));
    // 25 "é" are 50 bytes of UTF-8 but 25 characters of the file.
    std::string e25;
    // One character more than the field holds, so the cut must fall after 25 characters, or 50
    // bytes, without splitting a pair.
    for (int i = 0; i < 26; ++i) e25 += "\xC3\xA9";
    FixedText<25> accents(e25);
    EXPECT_EQ(accents.Trimmed().size(), 50u);
    EXPECT_EQ(FixedText<12>("\xE6\x97\xA5.Dat").Trimmed(), "?.Dat");
}

}  // namespace
}  // namespace ferrow

namespace ferrow {
namespace {

// The integer fast path of Money::FromDouble must agree with the decimal route everywhere.
TEST(Money, FromDoubleAgreesWithTheDecimalRoute) {
    // The large values straddle the 64-bit limit of about 9.22e14 units: 9.2e14 still fits, while
    // 9.3e14 must saturate alike on both routes.
    const double values[] = {0.00005,
                             0.000049999,
                             1.23455,
                             123.45675,
                             5124.44925,
                             1e14 + 0.5,
                             9.2e14,
                             9.3e14,
                             1e18,
                             1e-5,
                             3e-5,
                             7.000050000000001,
                             699.21,
                             0.1 + 0.2,
                             1234.5678,
                             922337203685477.5807,
                             922337203685477.5};
    for (double v : values) {
        for (double s : {v, -v}) {
            EXPECT_EQ(Money::FromDouble(s).ticks, Money::FromDecimal(Decimal::FromDouble(s)).ticks)
                << s;
        }
    }
    // The seed must not be zero, since xorshift would then yield zero forever. Being fixed, it
    // repeats the same values on every run.
    std::uint64_t x = 88172645463325252ull;  // xorshift: many doubles of every magnitude
    for (int i = 0; i < 200000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // Dividing by a power of two from 2^0 to 2^39 gives values below 2e12 with varied binary
        // fractions, well inside the range of Money.
        double v =
            static_cast<double>(x % 2000000000000ull) / static_cast<double>(1ull << (x % 40));
        // ASSERT stops at the first mismatch instead of printing up to 200000 failures.
        ASSERT_EQ(Money::FromDouble(v).ticks, Money::FromDecimal(Decimal::FromDouble(v)).ticks)
            << v;
    }
}

TEST(NumericValueIsZero, AgreesWithNumericValue) {
    for (const char* t : {"", " ", "$5", "0", "0.00", ".00 ", "-0", "-.0", "0.01", "5", "-5", "--5",
                          "1.0.1", "0.0.1", "00007", "+0", "+.5", "abc", " 0 0 1"}) {
        // The expected answer comes from NumericValue itself, so malformed texts such as "--5" or
        // "1.0.1" are checked for agreement only, not for a particular value.
        EXPECT_EQ(NumericValueIsZero(t), NumericValue(t) == 0) << '"' << t << '"';
    }
}

}  // namespace
}  // namespace ferrow
