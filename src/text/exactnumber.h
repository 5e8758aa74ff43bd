// Numbers read exactly as typed, for the program's own inputs (the solver's options and boxes,
// the recurring prepayment): where the reports' reading takes the leading digits of anything,
// this one takes a whole number or refuses it, so "6,5" is never 65 and "1e3" never 13.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/decimal.h"

namespace ferrow {

struct ExactNumber {
    std::optional<Decimal> value;  // set when the text is a number
    std::string error;             // otherwise why not, naming the text
};

// Blanks and tabs around the number are allowed; then an optional "-", an optional "$", digits
// with at most one decimal point. Commas may only separate groups of exactly three digits in the
// integer part ("1,000,000"); any other comma ("6,5", "1,00", ",5"), an exponent ("1e3"), a
// second sign or point, or any other character is refused, as is a text without a digit.
ExactNumber ReadExactNumber(std::string_view text);

}  // namespace ferrow
