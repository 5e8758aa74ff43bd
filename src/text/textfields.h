// The two text helpers the reports and dialogs share with the engine.
#pragma once

#include <string>
#include <string_view>

namespace ferrow {

// Drops every character but "." and the digits: "$1,234.50" gives "1234.50", "-5" gives "5".
// Typed amounts pass through it before they are read as numbers.
std::string NumericChars(std::string_view text);

// The report field: appends one blank, then right-justifies the result in `width` columns.
// A result longer than the width comes back unchanged. A result whose numeric value is 0
// (which is every text that starts with "$", and ".00") gets `width` blanks in front instead,
// so RightJustify("$5.00", 12) is 12 blanks, "$5.00" and a blank.
std::string RightJustify(std::string_view text, int width);

}  // namespace ferrow
