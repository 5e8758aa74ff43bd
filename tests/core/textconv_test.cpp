// Masks, number to text, the numeric value of a text and the report date.
#include "text/textconv.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "text/quoting.h"
#include "text/textfields.h"

namespace ferrow {
namespace {

struct MaskRow {
    // Converts from a string literal, which the table below and the direct FormatMask calls rely
    // on.
    Mask mask;
    // A double, so the whole table runs through that one overload; float, Money and integers have
    // their own tests.
    double value;
    const char* expected;
};

// The mask table of the report conventions, every cell.
const MaskRow kMaskTable[] = {
    {"$###,###.#0", 1234567.891, "$1,234,567.89"},
    {"$###,###.#0", 1234.5, "$1,234.50"},
    {"$###,###.#0", 0.5, "$.50"},
    {"$###,###.#0", 0, "$.00"},
    {"$####,###.#0", 1234567.891, "$1,234,567.89"},
    {"$####,###.#0", 1234.5, "$1,234.50"},
    {"$####,###.#0", 0.5, "$.50"},
    {"$####,###.#0", 0, "$.00"},
    {"$####,###.00", 1234567.891, "$1,234,567.89"},
    {"$####,###.00", 1234.5, "$1,234.50"},
    {"$####,###.00", 0.5, "$.50"},
    {"$####,###.00", 0, "$.00"},
    {"$###,###.00", 1234567.891, "$1,234,567.89"},
    {"$###,###.00", 1234.5, "$1,234.50"},
    {"$###,###.00", 0.5, "$.50"},
    {"$###,###.00", 0, "$.00"},
    {"$#######.00", 1234567.891, "$1234567.89"},
    {"$#######.00", 1234.5, "$1234.50"},
    {"$#######.00", 0.5, "$.50"},
    {"$#######.00", 0, "$.00"},
    {"$####.00", 1234567.891, "$1234567.89"},
    {"$####.00", 1234.5, "$1234.50"},
    {"$####.00", 0.5, "$.50"},
    {"$####.00", 0, "$.00"},
    {"#######.##", 1234567.891, "1234567.89"},
    {"#######.##", 1234.5, "1234.5"},
    {"#######.##", 0.5, ".5"},
    {"#######.##", 0, "."},
    {"###", 1234567.891, "1234568"},
    {"###", 1234.5, "1235"},
    {"###", 0.5, "1"},
    {"###", 0, ""},
    // The other masks of the program, on the same rules.
    {"000", 1, "001"},
    {"000", 360, "360"},
    {"00", 7, "07"},
    {"00.00", 6.5, "06.50"},
    {"00.00", 12.694, "12.69"},
    {"###0", 0, "0"},
    {"###0", 36, "36"},
    {"##.###", 12.69427, "12.694"},
    {"##.###", 7.5, "7.5"},
    {"##.###", 0, "."},
    {"$#,###.00", 250, "$250.00"},
    {"$#,###.00", 0, "$.00"},
    {"$#,###.00", 1500, "$1,500.00"},
    {"$###,###", 115838, "$115,838"},
    {"$###,###", 0, "$"},
    {"#####.00", 0, ".00"},
    {"#####.00", 665.3, "665.30"},
    {"###,###.00", 90000, "90,000.00"},
    {"###,###,##0.00", 699.21, "699.21"},
    {"###,###,##0.00", 0, "0.00"},
    {"$##,###.#0", 1957.04, "$1,957.04"},
    // Negative values get the minus in front of the whole text.
    {"$####,###.#0", -1234.5, "-$1,234.50"},
    {"######.00", -0.0143, "-.01"},
    {"$####,###.#0", -0.004, "$.00"},
    // Halves away from zero on the decimal form, not the binary one.
    {"#####.##", 0.125, ".13"},
    {"#####.##", 2.675, "2.68"},
    {"#####.##", 1.005, "1.01"},
    {"#####.##", -2.675, "-2.68"},
    {"###", 2.5, "3"},
};

TEST(FormatMask, MaskTable) {
    for (const auto& row : kMaskTable)
        EXPECT_EQ(FormatMask(row.value, row.mask), row.expected)
            << row.mask.Text() << " of " << row.value;
}

TEST(FormatMask, FloatUsesItsOwnShortestForm) {
    // Widened to double, 7.575f is about 7.5749998 and would round to 07.57. The shortest decimal
    // that identifies the float is 7.575, a tie, which goes up. The next two values are exact in
    // binary and are ties as well.
    EXPECT_EQ(FormatMask(7.575f, "00.00"), "07.58");
    EXPECT_EQ(FormatMask(7.375f, "00.00"), "07.38");
    EXPECT_EQ(FormatMask(8.375f, "00.00"), "08.38");
}

TEST(FormatMask, MoneyRoundsExactly) {
    EXPECT_EQ(FormatMask(Money::FromTicks(12345000), "$####.00"), "$1234.50");
    EXPECT_EQ(FormatMask(Money::FromTicks(51244493), "#######.##"), "5124.45");
    // 51244450 ticks are 5124.4450, an exact tie, and go up to 5124.45; one tick less goes down to
    // 5124.44. Working on the ticks avoids any binary error at that border.
    EXPECT_EQ(FormatMask(Money::FromTicks(51244450), "#######.##"), "5124.45");
    EXPECT_EQ(FormatMask(Money::FromTicks(51244449), "#######.##"), "5124.44");
    EXPECT_EQ(FormatMask(std::int64_t{-5}, "###"), "-5");
}

// The first character is the place of the sign, a blank or a minus. No zero is written before the
// point, and trailing zeros go together with a point that has nothing after it.
TEST(NumberToText, LeadingBlankOrMinus) {
    EXPECT_EQ(NumberToText(360), " 360");
    EXPECT_EQ(NumberToText(-5), "-5");
    EXPECT_EQ(NumberToText(0), " 0");
    EXPECT_EQ(NumberToText(7.5f), " 7.5");
    EXPECT_EQ(NumberToText(7.1f), " 7.1");
    EXPECT_EQ(NumberToText(8.375f), " 8.375");
    // A float shows seven significant digits.
    EXPECT_EQ(NumberToText(1.0f / 3.0f), " .3333333");
    EXPECT_EQ(NumberToText(Money::FromTicks(12345600)), " 1234.56");
    EXPECT_EQ(NumberToText(Money::FromTicks(12340000)), " 1234");
    EXPECT_EQ(NumberToText(Money::FromTicks(12345678)), " 1234.5678");
    EXPECT_EQ(NumberToText(Money::FromTicks(-5000)), "-.5");
    EXPECT_EQ(NumberToText(Money{}), " 0");
    // The sum in double is 0.30000000000000004, so the text is rounded to fewer digits than a
    // double can hold.
    EXPECT_EQ(NumberToText(0.1 + 0.2), " .3");
}

// Reading stops at the first character that cannot continue the number: the comma in 150,000 gives
// 150, and the e of 1e308 gives 1 because exponents are not read. Blanks, tabs and line feeds are
// skipped even between digits, so " 1 2 3" is 123, but a carriage return ends the reading. A text
// without a leading number gives 0.
TEST(NumericValue, LeadingNumberReading) {
    struct Row {
        const char* text;
        double value;
    } rows[] = {
        {"", 0},          {"3abc", 3},     {"abc", 0},
        {"-1", -1},       {"0.4", 0.4},    {"2.6", 2.6},
        {"$5", 0},        {" 1 2 3", 123}, {"\t7\n.5", 7.5},
        {"1.2.3", 1.2},   {"-", 0},        {"--5", 0},
        {"1e308", 1},     {"+4", 4},       {".00", 0},
        {"150,000", 150}, {"12.5%", 12.5}, {"NaN", 0},
        {"inf", 0},       {"$-0", 0},      {"99999999999999999999", 1e20},
        {"\r5", 0},
    };
    for (const auto& r : rows) EXPECT_EQ(NumericValue(r.text), r.value) << '"' << r.text << '"';
    // 400 nines lie above the largest double, about 1.8e308, and the result is 0 instead of
    // infinity.
    EXPECT_EQ(NumericValue(std::string(400, '9')), 0);
    // This value, 1e-401, lies below the smallest double above zero and also gives 0.
    EXPECT_EQ(NumericValue("0." + std::string(400, '0') + "1"), 0);
}

TEST(TextFields, NumericChars) {
    EXPECT_EQ(NumericChars("$1,234.50"), "1234.50");
    // Only digits and points are kept, so the sign is lost: -5 and 5 give the same text.
    EXPECT_EQ(NumericChars("-5"), "5");
    EXPECT_EQ(NumericChars("7.5%"), "7.5");
    EXPECT_EQ(NumericChars(""), "");
}

// One blank always follows the text. Where it begins with a digit, width - length - 1 blanks come
// before it, never fewer than none: 001 in 5 gets 1, and 07 in 8 gets 5. The rows that begin with
// a point or a dollar sign, and the empty one, get the full width in front, so $1,234.50 in 12
// comes out 22 characters long.
TEST(TextFields, RightJustify) {
    EXPECT_EQ(RightJustify("001", 5), " 001 ");
    EXPECT_EQ(RightJustify("07", 8), "     07 ");
    EXPECT_EQ(RightJustify(".00", 17), std::string(17, ' ') + ".00 ");
    EXPECT_EQ(RightJustify("665.30", 14), std::string(7, ' ') + "665.30 ");
    EXPECT_EQ(RightJustify("$1,234.50", 12), std::string(12, ' ') + "$1,234.50 ");
    EXPECT_EQ(RightJustify("123456789012", 12), "123456789012 ");
    EXPECT_EQ(RightJustify("", 3), std::string(3, ' ') + " ");
}

TEST(ReportDate, Format) {
    EXPECT_EQ(FormatReportDate({1996, 3, 7}), "03-07-1996");
    CivilDate d;
    ASSERT_TRUE(ParseReportDate("12-20-2026", d));
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // of its arguments.
    EXPECT_EQ(d, (CivilDate{2026, 12, 20}));
    // The order is fixed as month, day, year, so a date that begins with the year is refused and
    // not rearranged.
    EXPECT_FALSE(ParseReportDate("2026-12-20", d));
    EXPECT_FALSE(ParseReportDate("13-01-2026", d));
}

// Days a month does not have are no date; leap years follow the Gregorian rule.
TEST(ReportDate, OnlyDaysTheMonthHas) {
    struct Row {
        const char* text;
        bool valid;
    };
    // 1900 is divisible by 100 but not by 400 and has no February 29; 2000 is divisible by 400 and
    // has one. Zero is refused for the month as well as the day.
    const Row rows[] = {
        {"02-31-2024", false}, {"02-30-2024", false}, {"02-29-2024", true},  {"02-29-2023", false},
        {"02-29-1900", false}, {"02-29-2000", true},  {"04-31-1996", false}, {"04-30-1996", true},
        {"12-31-1996", true},  {"01-32-1996", false}, {"00-10-1996", false}, {"06-00-1996", false},
    };
    for (const Row& row : rows) {
        CivilDate d;
        EXPECT_EQ(ParseReportDate(row.text, d), row.valid) << row.text;
    }
}

TEST(RoundHalfEven, TiesToEven) {
    // Here a tie goes to the even neighbour, so 2.5 gives 2, whereas FormatMask turns the same 2.5
    // into 3 under the mask ###.
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    // A value above the 16-bit range stops at the highest value, 32767, instead of wrapping round
    // to a negative one.
    EXPECT_EQ(RoundHalfEvenToInt16(40000), 32767);
}

// The one quoting routine of the CSV fields and the detail-file lines.
TEST(Quoting, EncloseAndDoubleEveryQuote) {
    // The outer quotes are there even for an empty text. A text of one quote becomes four: the
    // pair around it and the quote doubled. Line ends, commas and UTF-8 bytes pass through
    // unchanged.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "\"\""},
        {"a,b", "\"a,b\""},
        {"\"", "\"\"\"\""},
        {"\"\"x\"", "\"\"\"\"\"x\"\"\""},
        {"He said \"no\"", "\"He said \"\"no\"\"\""},
        {"line\r\nend", "\"line\r\nend\""},
        {"caf\xC3\xA9 \"\xE2\x82\xAC\"", "\"caf\xC3\xA9 \"\"\xE2\x82\xAC\"\"\""},
    };
    for (const auto& [text, quoted] : cases) EXPECT_EQ(Quoted(text), quoted) << text;
}

}  // namespace
}  // namespace ferrow
