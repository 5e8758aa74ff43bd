// Numbers read exactly: a whole number or a refusal that names the text, never a prefix.
#include "text/exactnumber.h"

#include <gtest/gtest.h>

namespace ferrow {
namespace {

// One text the reader must take, paired with its normalised form, so a row checks the value and
// not the spelling: "007.50" must come back as "7.5" and "-0.00" as "0".
struct Accepted {
    const char* text;
    const char* plain;  // the value as Decimal writes it
};

TEST(ReadExactNumber, ReadsWholeNumbers) {
    // The last row is one ten-thousandth above the largest Money, whose 64-bit tick count ends at
    // 922337203685477.5807, so reading is not bound to the Money range.
    const Accepted rows[] = {
        {"6.5", "6.5"},
        {"  6.5\t", "6.5"},
        {"1,000,000", "1000000"},
        {"999,999.99", "999999.99"},
        {"$200,000", "200000"},
        {"-$1,234.50", "-1234.5"},
        {"-280.354257", "-280.354257"},
        {"007.50", "7.5"},
        {".5", ".5"},
        {"12.", "12"},
        {"0", "0"},
        {"-0.00", "0"},
        {"922337203685477.5808", "922337203685477.5808"},
    };
    for (const auto& r : rows) {
        ExactNumber n = ReadExactNumber(r.text);
        // This has to be an ASSERT, because the next line dereferences the optional, which is
        // empty after a refusal.
        ASSERT_TRUE(n.value) << r.text << ": " << n.error;
        EXPECT_EQ(n.value->ToPlainText(), r.plain) << r.text;
        EXPECT_EQ(n.error, "") << r.text;
    }
}

struct Refused {
    const char* text;
    // Only the start of the message; the loop below appends the reason before comparing.
    const char* error;
};

TEST(ReadExactNumber, RefusesWhatIsNotANumberNamingTheText) {
    const std::string comma = "a comma may only separate groups of three digits (1,000,000).";
    const std::string other =
        "only digits, one decimal point and commas between thousands are read.";
    const Refused rows[] = {
        {"6,5", "\"6,5\" is not a number: "},
        {"1,00", "\"1,00\" is not a number: "},
        {"1,0000", "\"1,0000\" is not a number: "},
        {"1234,567", "\"1234,567\" is not a number: "},
        {",500", "\",500\" is not a number: "},
        {"1,000,", "\"1,000,\" is not a number: "},
        {"1.000,5", "\"1.000,5\" is not a number: "},
        {"1e3", "\"1e3\" is not a number: "},
        {"1E-2", "\"1E-2\" is not a number: "},
        {"6.5%", "\"6.5%\" is not a number: "},
        {"1.2.3", "\"1.2.3\" is not a number: "},
        {"--5", "\"--5\" is not a number: "},
        {"+5", "\"+5\" is not a number: "},
        {"5-", "\"5-\" is not a number: "},
        {"1 000", "\"1 000\" is not a number: "},
        {"0x10", "\"0x10\" is not a number: "},
        {"abc", "\"abc\" is not a number: "},
    };
    for (const auto& r : rows) {
        ExactNumber n = ReadExactNumber(r.text);
        EXPECT_FALSE(n.value) << r.text;
        const std::string text = r.text;
        // The expected reason hangs on a comma anywhere in the text: "1.000,5" expects the comma
        // reason, "1.2.3" the other. A new row that has a comma and a different fault is held to
        // the comma reason too.
        const bool isComma = text.find(',') != std::string::npos;
        EXPECT_EQ(n.error, std::string(r.error) + (isComma ? comma : other)) << r.text;
    }
}

TEST(ReadExactNumber, RefusesTextsWithoutDigits) {
    for (const char* text : {"", "   ", "-", "$", "-$", "."}) {
        ExactNumber n = ReadExactNumber(text);
        EXPECT_FALSE(n.value) << text;
        // The loop checks only the shared wording, since the reasons differ. The two exact checks
        // below show how: blanks are trimmed before quoting, so "  " is reported as "", while "-$"
        // is quoted whole and told it has no digit.
        EXPECT_NE(n.error.find("is not a number"), std::string::npos) << text;
    }
    EXPECT_EQ(ReadExactNumber("  ").error, "\"\" is not a number: a number is needed.");
    EXPECT_EQ(ReadExactNumber("-$").error, "\"-$\" is not a number: it has no digit.");
}

}  // namespace
}  // namespace ferrow
