// A number read exactly as typed, for the program's own input boxes and options: blanks around
// it, a sign, a "$" before the digits, thousands commas only between groups of exactly three
// digits ("1,000,000"), one decimal period. Anything else ("6,5", "1,00", "1e3", "12abc") is
// refused with a message naming the text, never read as some other number.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/decimal.h"

namespace ferrow {

struct ExactNumber {
    std::optional<Decimal> value;  // absent when the text was refused (or empty)
    std::string error;             // why it was refused; empty for a blank text
};

ExactNumber ReadExactNumber(std::string_view text);

}  // namespace ferrow
