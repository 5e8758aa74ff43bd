// Fuzz target: the text conventions. The input is an 8-byte number (read as a double, a float,
// a 64-bit integer and Money) followed by a text; every mask the program uses is applied to the
// number and to the numeric value of the text, and the text goes through NumericValue,
// NumericChars, ReadExactNumber, RightJustify, the report date and the Windows-1252 conversions.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "storage/loanrecord.h"
#include "text/cp1252.h"
#include "text/exactnumber.h"
#include "text/money.h"
#include "text/textconv.h"
#include "text/textfields.h"

namespace {

using ferrow::fuzz::Check;

// Every mask of the reports, the dialogs and the detail file.
constexpr ferrow::Mask kMasks[] = {
    "$###,###.#0",  "$####,###.#0", "#####.00",    "######.00",   "###",
    "$####,###.00", "$##,###.#0",   "$##,###.##",  "$###,###.00", "$###,###.##",
    "$###,###",     "$####.00",     "$#######.00", "##.###",      "###0",
    "###,###.00",   "####.00",      "#####.##",    "$#,###.00",
};

void CheckShown(const std::string& text, const char* what) {
    Check(!ferrow::fuzz::HasNonFiniteWord(text), what, text);
}

void CheckRightJustify(std::string_view text, int width) {
    const std::string field = std::string(text) + " ";
    const std::string got = ferrow::RightJustify(text, width);
    std::string want;
    if (static_cast<int>(field.size()) > width) {
        want = field;
    } else if (ferrow::NumericValue(field) == 0) {
        want = std::string(static_cast<std::size_t>(width), ' ') + field;
    } else {
        want = std::string(static_cast<std::size_t>(width) - field.size(), ' ') + field;
    }
    Check(got == want, "RightJustify", got);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint64_t raw = 0;
    std::memcpy(&raw, data, std::min<std::size_t>(size, 8));
    const std::string_view text(
        reinterpret_cast<const char*>(data) + std::min<std::size_t>(size, 8),
        size - std::min<std::size_t>(size, 8));

    double asDouble;
    std::memcpy(&asDouble, &raw, sizeof asDouble);
    float asFloat;
    const auto low = static_cast<std::uint32_t>(raw);
    std::memcpy(&asFloat, &low, sizeof asFloat);
    const auto asInteger = static_cast<std::int64_t>(raw);
    const ferrow::Money asMoney = ferrow::Money::FromTicks(asInteger);

    // The numeric value of any text is a finite number, and its exact form agrees with it.
    const double value = ferrow::NumericValue(text);
    Check(std::isfinite(value), "NumericValue not finite");
    const ferrow::Decimal exact = ferrow::NumericDecimal(text);
    if (value != 0) Check(exact.ToDouble() == value, "NumericDecimal disagrees with NumericValue");

    const std::string digits = ferrow::NumericChars(text);
    Check(digits.find_first_not_of(".0123456789") == std::string::npos, "NumericChars kept a sign");
    Check(std::isfinite(ferrow::NumericValue(digits)), "NumericValue of digits not finite");

    for (const ferrow::Mask mask : kMasks) {
        CheckShown(ferrow::FormatMask(asDouble, mask), "mask of a double");
        CheckShown(ferrow::FormatMask(asFloat, mask), "mask of a float");
        CheckShown(ferrow::FormatMask(asInteger, mask), "mask of an integer");
        CheckShown(ferrow::FormatMask(asMoney, mask), "mask of Money");
        CheckShown(ferrow::FormatMask(exact, mask), "mask of a decimal");
        CheckShown(ferrow::FormatMask(value, mask), "mask of a numeric value");
    }
    CheckShown(ferrow::NumberToText(asDouble), "number to text, double");
    CheckShown(ferrow::NumberToText(asFloat), "number to text, float");
    CheckShown(ferrow::NumberToText(asInteger), "number to text, integer");
    CheckShown(ferrow::NumberToText(asMoney), "number to text, Money");
    CheckShown(ferrow::NumberToText(value), "number to text, numeric value");
    const ferrow::Money converted = ferrow::Money::FromDouble(asDouble);
    CheckShown(ferrow::NumberToText(converted), "number to text, converted Money");
    (void)ferrow::Money::FromDecimal(exact);
    (void)ferrow::RoundHalfEven(asDouble);
    (void)ferrow::RoundHalfEvenToInt16(asDouble);
    (void)ferrow::RoundHalfEvenToInt32(asDouble);

    // A number read exactly is either a value that reads back the same from its plain form, or
    // a refusal that names the text.
    const ferrow::ExactNumber read = ferrow::ReadExactNumber(text);
    if (read.value) {
        const ferrow::ExactNumber again = ferrow::ReadExactNumber(read.value->ToPlainText());
        Check(again.value && again.value->ToPlainText() == read.value->ToPlainText(),
              "exact number does not read back", read.value->ToPlainText());
        Check(read.error.empty(), "exact number with an error", read.error);
    } else {
        Check(read.error.find("\" is not a number: ") != std::string::npos,
              "exact number refused without saying why", read.error);
    }
    if (const auto m = ferrow::Money::TryFromDouble(asDouble))
        Check(*m == converted, "TryFromDouble disagrees with FromDouble");

    CheckRightJustify(text, static_cast<int>(raw % 64));
    CheckRightJustify(digits, static_cast<int>((raw >> 8) % 64));

    ferrow::CivilDate date;
    if (ferrow::ParseReportDate(text, date)) {
        ferrow::CivilDate again;
        Check(ferrow::ParseReportDate(ferrow::FormatReportDate(date), again) && again == date,
              "report date does not read back");
    }

    // Any bytes read from a file write back unchanged; any text stored becomes bytes that do.
    const std::string utf8 = ferrow::Cp1252ToUtf8(text);
    Check(ferrow::Utf8ToCp1252(utf8) == text, "Windows-1252 bytes do not go round");
    const std::string stored = ferrow::Utf8ToCp1252(text);
    Check(ferrow::Utf8ToCp1252(ferrow::Cp1252ToUtf8(stored)) == stored,
          "stored text does not go round");
    const ferrow::FixedText<25> title(text);
    Check(ferrow::FixedText<25>(title.Utf8()) == title, "fixed text does not go round");
    Check(title.Utf8().size() >= 25, "fixed text too short");
    return 0;
}
