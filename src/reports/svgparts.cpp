/*
 * Turns numbers and text into strings fit for SVG markup and picks round grid spacings, in free
 * functions that share no state.
 */
#include "reports/svgparts.h"

#include <array>
#include <charconv>
#include <cmath>

namespace ferrow::svg {

std::string Num(double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, 2);
    // to_chars writes no terminating null, so the length comes from result.ptr.
    return std::string(buffer.data(), result.ptr);
}

std::string Xml(std::string_view text) {
    std::string out;
    // One pass over the input, so the ampersand of an inserted entity is not escaped again.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

double GridStep(double top, int lines) {
    // Needs `top` and `lines` above 0 for the logarithm; 870 over 5 gives 174, power 100 and step
    // 200.
    const double rough = top / lines;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= rough) return m * power;
    }
    return 10 * power;
}

}  // namespace ferrow::svg
