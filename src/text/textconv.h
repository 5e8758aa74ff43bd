// Layer `text`, the ground floor: numbers (Decimal, Money), Windows-1252, masks, number to
// text, the numeric value of a text and messages as values. It includes nothing of the project
// and only the C++ standard library.
//
// The text conventions every report, dialog and file of the program shares: the line end,
// number masks, number to text without a mask, the numeric value of a text and the report date.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/decimal.h"
#include "text/mask.h"
#include "text/money.h"

namespace ferrow {

// The line end of every report and data file (LineWriter writes report lines with it).
inline constexpr std::string_view kCrLf = "\r\n";

// A number written with a mask such as "$###,###.#0": '#' and '0' are digit places, a comma
// among the integer places groups by thousands, other characters are copied. The value is
// rounded half away from zero on its decimal form (see Decimal). The mask is checked when the
// program is built (see Mask).
std::string FormatMask(const Decimal& value, Mask mask);
std::string FormatMask(double value, Mask mask);
std::string FormatMask(float value, Mask mask);
std::string FormatMask(Money value, Mask mask);
std::string FormatMask(std::int64_t value, Mask mask);
inline std::string FormatMask(int value, Mask mask) {
    return FormatMask(static_cast<std::int64_t>(value), mask);
}

// Number to text without a mask: one leading blank when not negative, "-" when negative, no
// thousands separators, no trailing zeros and no zero before the period (" 7.5", " 360", " .5").
// Floats keep at most 7 significant digits, doubles 15, Money its 4 decimals.
std::string NumberToText(std::int64_t value);
inline std::string NumberToText(int value) {
    return NumberToText(static_cast<std::int64_t>(value));
}
std::string NumberToText(float value);
std::string NumberToText(double value);
std::string NumberToText(Money value);

// The numeric value of a text, read the way typed and formatted texts are read back: blanks,
// tabs and line feeds anywhere are ignored, then the longest prefix made of an optional sign,
// digits and at most one period is the number. "$5", "abc" and "" read as 0; "3abc" as 3.
// A prefix too large for a double reads as 0.
double NumericValue(std::string_view text);
// Whether NumericValue(text) is 0, without building the number.
bool NumericValueIsZero(std::string_view text);
// The same prefix as an exact decimal.
Decimal NumericDecimal(std::string_view text);

// Rounds to the nearest whole number with halves going to the even neighbour (2.5 -> 2).
// Saturates at the limits of the target type.
std::int64_t RoundHalfEven(double value);
std::int16_t RoundHalfEvenToInt16(double value);
std::int32_t RoundHalfEvenToInt32(double value);

// A double stored into a float; beyond the float range it becomes an infinity (a plain
// conversion would be undefined there).
float ToSingle(double value);

struct CivilDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// mm-dd-yyyy, as every report writes its date (03-07-1996 for 7 March 1996).
std::string FormatReportDate(const CivilDate& date);
// Days of a month of the Gregorian calendar (29 for February 2024, 28 for February 1900); 0 for
// a month outside 1..12.
int DaysInMonth(int year, int month);
// Reads "MM-DD-YYYY"; false when the text is not such a date or names a day the month does not
// have (02-31-2024, 02-29-2023).
bool ParseReportDate(std::string_view text, CivilDate& date);
// The local system date.
CivilDate Today();

}  // namespace ferrow
