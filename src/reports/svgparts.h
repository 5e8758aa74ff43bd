// The small pieces the SVG charts share.
#pragma once

#include <string>
#include <string_view>

namespace ferrow::svg {

// A coordinate with two decimals, always with a period whatever the locale.
std::string Num(double value);
// `text` with the characters XML gives a meaning escaped, for an element or an attribute.
std::string Xml(std::string_view text);
// A step of 1, 2 or 5 times a power of ten that divides `top` into at most `lines` parts.
double GridStep(double top, int lines);

}  // namespace ferrow::svg
