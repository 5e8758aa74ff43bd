// The text helpers the reports, dialogs and editors share: typed amounts and report fields.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/money.h"

namespace ferrow {

// Drops every character but "." and the digits: "$1,234.50" gives "1234.50", "-5" gives "5".
// Typed amounts pass through it before they are read as numbers.
std::string NumericChars(std::string_view text);

// An amount as a user typed it, as exact Money: only "." and the digits count, so
// "$100,000.00" is 100000 (and "-5" is 5).
Money TypedAmount(std::string_view text);

// The largest amount Money holds, to the cent, as the messages that refuse larger ones write it.
inline constexpr std::string_view kLargestAmountText = "922,337,203,685,477.58";

// When the typed amount (read as TypedAmount reads it) lies beyond the Money range, the message
// refusing it: `what`, the value, " is beyond the largest amount the program holds (...)."
std::optional<std::string> AmountRangeRefusal(std::string_view typed, std::string_view what);
// The same for a value already read.
std::optional<std::string> AmountRangeRefusal(const Decimal& value, std::string_view what);

// The report field: appends one blank, then right-justifies the result in `width` columns.
// A result longer than the width comes back unchanged. A result whose numeric value is 0
// (which is every text that starts with "$", and ".00") gets `width` blanks in front instead,
// so RightJustify("$5.00", 12) is 12 blanks, "$5.00" and a blank.
std::string RightJustify(std::string_view text, int width);

}  // namespace ferrow
