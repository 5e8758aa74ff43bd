// Which masks are valid: the rule a literal passed to FormatMask must meet to compile. The table
// is checked twice, by the compiler (so IsValidMask works in a constant expression, where Mask
// uses it) and at run time (so a failing row is named).
#include "text/mask.h"

#include <gtest/gtest.h>

#include <string_view>

namespace ferrow {
namespace {

struct MaskCase {
    std::string_view mask;
    bool valid;
    std::string_view why;
};

constexpr MaskCase kMaskCases[] = {
    // Every kind of mask the reports and editors use.
    {"$###,###.#0", true, "money, two decimals"},
    {"$####,###.#0", true, "a first group longer than three"},
    {"###,###,##0.00", true, "two commas and a zero place"},
    {"$#,###.##", true, "a first group of one"},
    {"###", true, "integer places only"},
    {"000", true, "zero places only"},
    {"00.00", true, "zero places on both sides"},
    {"0.00#####", true, "'#' after '0' in the fraction"},
    {"##0.000000", true, "six decimals"},
    {"$###,###", true, "grouped, no fraction"},
    {".##", true, "no integer place"},
    // Typos that would still format something.
    {"", false, "empty"},
    {"$", false, "no digit place"},
    {"$###,###.#O", false, "the letter O for a zero"},
    {"#1#", false, "a digit other than 0"},
    {"$###,##.##", false, "a group of two after a comma"},
    {"$##,#,###.00", false, "a group of one between commas"},
    {"$####,####.00", false, "a group of four after a comma"},
    {",###", false, "a comma before every place"},
    {"###,", false, "a comma after every place"},
    {"$###,,###", false, "two commas together"},
    {"###.##.##", false, "two periods"},
    {"###.", false, "a period with no place after it"},
    {"$###.0,0", false, "a comma in the fraction"},
    {"0##", false, "'#' after '0' among the integer places"},
    {"###$", false, "a literal after the places"},
    {"##a#", false, "a literal among the places"},
    {"$###.##%", false, "a literal in the fraction"},
};

constexpr bool EveryCaseHolds() {
    for (const MaskCase& c : kMaskCases) {
        if (IsValidMask(c.mask) != c.valid) return false;
    }
    return true;
}
static_assert(EveryCaseHolds());

TEST(Mask, ValidityTable) {
    for (const MaskCase& c : kMaskCases)
        EXPECT_EQ(IsValidMask(c.mask), c.valid) << '"' << c.mask << "\": " << c.why;
}

TEST(Mask, KeepsTheLiteralsText) {
    constexpr Mask mask = "$###,###.#0";
    static_assert(mask.Text() == "$###,###.#0");
    EXPECT_EQ(mask.Text(), "$###,###.#0");
}

}  // namespace
}  // namespace ferrow
