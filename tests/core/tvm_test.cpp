// The time value of money calculator: the three worked answers with their blocks, how the boxes
// are read, and the refusals, which leave the workspace as it was.
#include "reports/tvm.h"

#include <gtest/gtest.h>

#include <string>

#include "core/report_check.h"

namespace ferrow {
namespace {

using testing::CrLfLines;

// Opens each expected block. With its line end it takes 87 characters, the length that the append
// test cuts from the front of the workspace.
const std::string kRule85(85, '=');
// Expected when the boxes fit none of the three calculations: too few hold a number, or all five
// are filled.
const char* kNeedMore = "You need to provide additional information to calculate your results...";

// Takes the boxes in the order present value, rate, months, future value, monthly payment. The
// empty ones choose the calculation: rate, months and future value ask for the present value,
// while present value, months and payment ask for the rate.
TvmEntry Entry(std::string pv, std::string rate, std::string months, std::string fv,
               std::string pmt) {
    return TvmEntry{std::move(pv), std::move(rate), std::move(months), std::move(fv),
                    std::move(pmt)};
}

// A yearly rate of 6 becomes 0.06 / 12 = 0.005 a month, hence 1.005 in the first row. The blocks
// fix the formatting too: a rate of 6 prints as 6. with a bare period, 12.6943 prints as 12.694,
// and a typed future value of 10000 prints as $10,000. while a computed one shows its cents.
TEST(TimeValueOfMoney, WorkedExamples) {
    // clang-format off
    struct Row {
        const char* name;
        TvmEntry entry;
        std::string block;
    } rows[] = {
        // 10000 / 1.005^12 = 9419.0534
        {"present value", Entry("", "6", "12", "10000", ""),
         CrLfLines({kRule85, "Report produced for : Pat Owner", "Find The Present Value:", "",
                    "Present Value   : $9,419.05", "Interest Rate     : 6.",
                    "Number of Periods : 12", "Future Value      : $10,000."})},
        // 1000 x 1.01^12 = 1126.8250
        {"future value", Entry("1000", "12", "12", "", ""),
         CrLfLines({kRule85, "Report produced for : Pat Owner", "Find the Future Value:", "",
                    "Present Value   : $1,000.00", "Interest Rate     : 12.",
                    "Number of Periods : 12", "Future Value      : $1,126.83"})},
        // I = 332.14 x 36 - 10000 = 1957.04; 24 x 1957.04 / (10000 x 37) x 100 = 12.6943
        {"interest rate", Entry("10000", "", "36", "", "332.14"),
         CrLfLines({kRule85, "Report produced for : Pat Owner", "Find the Interest Rate:", "",
                    "Present Value   : $10,000.00", "Interest Rate     : 12.694",
                    "Number of Periods : 36", "Monthly Payment   : $332.14"})},
        // Money boxes lose everything but digits and the period; the rate keeps its sign:
        // 5000 x (1 - .005)^24 = 4433.2676.
        {"typed with signs and commas", Entry("$5,000.00", "-6", "24", "", ""),
         CrLfLines({kRule85, "Report produced for : Pat Owner", "Find the Future Value:", "",
                    "Present Value   : $5,000.00", "Interest Rate     : -6.",
                    "Number of Periods : 24", "Future Value      : $4,433.27"})},
        {"minus dropped from money", Entry("", "7.25", "120", "-5000", ""),
         CrLfLines({kRule85, "Report produced for : Pat Owner", "Find The Present Value:", "",
                    "Present Value   : $2,426.91", "Interest Rate     : 7.25",
                    "Number of Periods : 120", "Future Value      : $5,000."})},
    };
    // clang-format on
    for (const auto& r : rows) {
        // The text already in the workspace must come back in front of the block, so each row
        // proves appending as well as the figures.
        auto out = TimeValueOfMoney(r.entry, "Pat Owner", "Report before\r\n");
        EXPECT_FALSE(out.refused) << r.name;
        EXPECT_TRUE(out.messages.empty()) << r.name;
        EXPECT_REPORT_TEXT("Report before\r\n" + r.block, out.workspace) << r.name;
    }
}

TEST(TimeValueOfMoney, EmptyOwnerEndsTheLineAfterTheColon) {
    auto out = TimeValueOfMoney(Entry("1000", "12", "12", "", ""), "", "");
    auto lines = testing::SplitKeepingEnds(out.workspace);
    ASSERT_GE(lines.size(), 2u);
    // The space after the colon stays although no name follows it.
    EXPECT_EQ(lines[1], "Report produced for : \r\n");
}

// The second call is given the first one's workspace. Equal boxes give an equal block, so the
// result must be the first text twice, with nothing added between the two.
TEST(TimeValueOfMoney, TwoCalculationsAppendTwoBlocks) {
    TvmEntry entry = Entry("1000", "12", "12", "", "");
    auto first = TimeValueOfMoney(entry, "Pat Owner", "");
    auto second = TimeValueOfMoney(entry, "Pat Owner", first.workspace);
    EXPECT_EQ(second.workspace, first.workspace + first.workspace);
    EXPECT_EQ(first.workspace.substr(0, 87), kRule85 + "\r\n");
}

// The figures behind the computed refusals: a rate of -2400 gives the factor 1 - 2400 / 1200 = -1,
// which has no real power 1.5; 1.01^100000 is about e^995, while a double ends near e^709; 1000 x
// 1.01^3000 is about 9.2e15, finite but some ten times the largest amount. The present value row
// lies one cent above the limit, and its message quotes the amount with the dollar sign and commas
// already removed.
TEST(TimeValueOfMoney, Refusals) {
    const char* kUndefined =
        "These figures can not be calculated...please check them and try again";
    const char* kTooLarge =
        "The result is too large to be shown...please check your figures and try again";
    struct Row {
        const char* name;
        TvmEntry entry;
        const char* message;
    } rows[] = {
        {"all empty", Entry("", "", "", "", ""), kNeedMore},
        {"present value without months", Entry("", "6", "", "10000", ""), kNeedMore},
        {"interest rate without payment", Entry("10000", "", "36", "", ""), kNeedMore},
        {"text that is no number", Entry("abc", "x", "y", "z", ""), kNeedMore},
        // Every box filled: no value is left to find.
        {"everything given", Entry("10000", "6", "36", "12000", "332.14"), kNeedMore},
        // -1 months makes the divisor PV x (N + 1) zero.
        {"divisor zero", Entry("10000", "", "-1", "", "332.14"), kUndefined},
        // A growth factor below zero has no fractional power.
        {"no real power", Entry("", "-2400", "1.5", "100", ""), kUndefined},
        // 1.01^100000 overflows.
        {"overflow", Entry("1000", "12", "100000", "", ""), kUndefined},
        // Finite, but far beyond what the masks can show to the cent.
        {"too large", Entry("1000", "12", "3000", "", ""), kTooLarge},
        // An amount beyond the Money range is refused as typed, in every amount box.
        {"future value beyond the range", Entry("", "6", "12", "99999999999999999999", ""),
         "The future value 99999999999999999999 is beyond the largest amount the program holds "
         "(922,337,203,685,477.58)."},
        {"present value beyond the range", Entry("$922,337,203,685,477.59", "6", "12", "", ""),
         "The present value 922337203685477.59 is beyond the largest amount the program holds "
         "(922,337,203,685,477.58)."},
        {"payment beyond the range", Entry("1000", "", "12", "", "922337203685478"),
         "The monthly payment 922337203685478 is beyond the largest amount the program holds "
         "(922,337,203,685,477.58)."},
    };
    for (const auto& r : rows) {
        auto out = TimeValueOfMoney(r.entry, "Pat Owner", "Report before\r\n");
        EXPECT_TRUE(out.refused) << r.name;
        EXPECT_EQ(out.workspace, "Report before\r\n") << r.name;
        // Stops the test on any other count, because the next lines index the list.
        ASSERT_EQ(out.messages.size(), 1u) << r.name;
        EXPECT_EQ(out.messages[0], Message::Plain(r.message)) << r.name;
        EXPECT_EQ(out.messages[0].title, "QFEN") << r.name;
    }
}

}  // namespace
}  // namespace ferrow
