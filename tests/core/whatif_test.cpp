// What If against an independent decimal walk (tests/tools/whatif_walk.py, whose output gives
// every figure below): 100,000 at 7.5 % over 360 months from January 2000, payment 699.21.
#include "reports/whatif.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/report_check.h"
#include "shared/test_loan.h"

namespace ferrow {
namespace {

using testing::Cents;
using testing::CrLfLines;
using testing::TestLoan;
using testing::Units;

// The loan the tests start from. Its payment is stored to the cent, not worked out, and that
// rounding leaves a small balance after payment 360 on which several figures below depend.
LoanRecord Mortgage() {
    return TestLoan("House on Elm Street")
        .Principal(Units(100000))
        .Rate(7.5f)
        .Term(360)
        .Starting(1, 2000)
        .Payment(Cents(69921));
}

// Puts a line into the workspace first, so that a report must follow it and a refusal must give it
// back alone.
ReportContext Context(const LoanRecord& loan) {
    ReportContext ctx;
    ctx.loan = loan;
    ctx.owner = "Pat Doe";
    ctx.workspace = "before\r\n";
    return ctx;
}

// Right-aligns a figure in its 17-character column: $699.21 has 7 characters and gets 10 spaces.
// The text must not be longer than 17, as the unsigned subtraction would wrap to a huge count.
std::string Right(const std::string& text) { return std::string(17 - text.size(), ' ') + text; }

// The figure lines of a block, laid out by hand from the two columns.
struct Column {
    std::string payment, count, date, interest, paid;
};
// Each label takes 22 characters and each column 17, so a figure line is 56 long. The two Saved
// lines keep the stored column blank, and the heading is fixed text that does not go through
// Right.
std::string Figures(const Column& a, const Column& b, const std::string& interestSaved,
                    const std::string& paymentsSaved) {
    return CrLfLines({"                        As stored        What if",
                      "Monthly Payment     : " + Right(a.payment) + Right(b.payment),
                      "Number of Payments  : " + Right(a.count) + Right(b.count),
                      "Payoff Date         : " + Right(a.date) + Right(b.date),
                      "Total Interest      : " + Right(a.interest) + Right(b.interest),
                      "Total Paid          : " + Right(a.paid) + Right(b.paid),
                      "Interest Saved      : " + Right("") + Right(interestSaved),
                      "Payments Saved      : " + Right("") + Right(paymentsSaved)});
}

// Total paid is 360 x 699.21 = 251,715.60. That is 6.38 less than principal plus interest,
// 251,721.98, because this much is still owed after the last regular payment.
const Column kStored{"$699.21", "360", "12-2029", "$151,721.98", "$251,715.60"};

// Spells out the whole text by hand instead of using Figures and Right, so a mistake in those
// helpers cannot hide one in the layout. The walk cases below compare only the figures at the end.
TEST(WhatIf, EmptyBoxesGiveIdenticalColumnsInTheBlockLayout) {
    const ReportOutput out = WhatIfReport(Context(Mortgage()), PrepaymentTable{}, WhatIfEntry{});
    ASSERT_TRUE(out.messages.empty());
    EXPECT_FALSE(out.refused);
    const std::string expected = "before\r\n" + std::string(85, '=') +
                                 "\r\n"
                                 "Report produced for : Pat Doe\r\n"
                                 "What If for : House on Elm Street\r\n"
                                 "\r\n"
                                 "                        As stored        What if\r\n"
                                 "Monthly Payment     :           $699.21          $699.21\r\n"
                                 "Number of Payments  :               360              360\r\n"
                                 "Payoff Date         :           12-2029          12-2029\r\n"
                                 "Total Interest      :       $151,721.98      $151,721.98\r\n"
                                 "Total Paid          :       $251,715.60      $251,715.60\r\n"
                                 "Interest Saved      :" +
                                 std::string(30, ' ') +
                                 "$0.00\r\n"
                                 "Payments Saved      :" +
                                 std::string(34, ' ') + "0\r\n";
    EXPECT_TRUE(testing::SameReportText(expected, out.workspace));
}

struct Case {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    WhatIfEntry entry;
    Column whatIf;
    std::string interestSaved, paymentsSaved;
};

class WhatIfCases : public ::testing::TestWithParam<Case> {};

TEST_P(WhatIfCases, MatchTheIndependentWalk) {
    const Case& c = GetParam();
    const ReportOutput out = WhatIfReport(Context(Mortgage()), PrepaymentTable{}, c.entry);
    ASSERT_FALSE(out.refused) << (out.messages.empty() ? "" : out.messages.front().text);
    const std::string figures = Figures(kStored, c.whatIf, c.interestSaved, c.paymentsSaved);
    // Without this a workspace that is too short would make the start position below wrap around.
    ASSERT_GE(out.workspace.size(), figures.size());
    EXPECT_TRUE(testing::SameReportText(
        figures, out.workspace.substr(out.workspace.size() - figures.size())));
}

// Leaves the other boxes at their defaults, so the extra amount acts alone. An empty from means
// payment 1: both Extra100 cases expect the same figures.
WhatIfEntry Extra(std::string amount, std::string from) {
    WhatIfEntry e;
    e.extraMonthly = std::move(amount);
    e.extraFrom = std::move(from);
    return e;
}
WhatIfEntry Lump(std::string amount, std::string at) {
    WhatIfEntry e;
    e.lumpSum = std::move(amount);
    e.lumpAt = std::move(at);
    return e;
}
// The report still counts in months: the 280 payments expected for this box, from January 2000 on,
// end in 04-2023.
WhatIfEntry Biweekly() {
    WhatIfEntry e;
    e.biweekly = true;
    return e;
}
// Shares its name with the block builder above; the arguments tell them apart. An empty string
// keeps the stored value, as in RateZero, where the term stays 360.
WhatIfEntry Figures(std::string rate, std::string term) {
    WhatIfEntry e;
    e.newRate = std::move(rate);
    e.newTerm = std::move(term);
    return e;
}

// How the figures hang together for the extra 100: 360 - 245 = 115 payments saved, 151,721.98 -
// 95,406.46 = 56,315.52 interest saved, and 100,000 + 95,406.46 paid. A lump sum at payment 360
// raises the total paid by the 6.38 still owed and leaves interest and count alone. At rate 0 the
// payment 100,000 / 360 is rounded to 277.78, and 360 of them make 100,000.80.
INSTANTIATE_TEST_SUITE_P(
    Walk, WhatIfCases,
    ::testing::Values(Case{"Extra100FromPayment1",
                           Extra("100", "1"),
                           {"$699.21", "245", "05-2020", "$95,406.46", "$195,406.46"},
                           "$56,315.52",
                           "115"},
                      Case{"Extra100FromBlank",
                           Extra("$100.00", ""),
                           {"$699.21", "245", "05-2020", "$95,406.46", "$195,406.46"},
                           "$56,315.52",
                           "115"},
                      Case{"LumpSum10000AtPayment12",
                           Lump("10,000", "12"),
                           {"$699.21", "268", "04-2022", "$96,916.15", "$196,916.15"},
                           "$54,805.83",
                           "92"},
                      Case{"Biweekly",
                           Biweekly(),
                           {"$699.21", "280", "04-2023", "$111,974.39", "$211,974.39"},
                           "$39,747.59",
                           "80"},
                      // The same rate and term as stored change nothing.
                      Case{"SameRateAndTerm", Figures("7.5", "360"), kStored, "$0.00", "0"},
                      Case{"ZeroExtra", Extra("0", "5"), kStored, "$0.00", "0"},
                      // Before payment 360 the balance is 701.21 and its principal part 694.83:
                      // a prepayment with it pays only the 6.38 still owed, however large.
                      Case{"LumpSumWithTheLastPayment",
                           Lump("50,000", "360"),
                           {"$699.21", "360", "12-2029", "$151,721.98", "$251,721.98"},
                           "$0.00",
                           "0"},
                      Case{"ExtraFromTheLastPayment",
                           Extra("100", "360"),
                           {"$699.21", "360", "12-2029", "$151,721.98", "$251,721.98"},
                           "$0.00",
                           "0"},
                      // At 0 % the payment is the principal over the term, in cents.
                      Case{"RateZero",
                           Figures("0", ""),
                           {"$277.78", "360", "12-2029", "$0.00", "$100,000.80"},
                           "$151,721.98",
                           "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Total paid joins both parts and the costs: 60 x 699.21 + 300 x 581.04 + 3,000 = 219,264.60.
// Interest saved leaves the costs out: 151,721.98 - 116,262.04 = 35,459.94. The new term counts
// from payment 60, so 60 + 300 = 360 saves no payments. 3,000 / 118.17 = 25.4 rounds up to 26, and
// 60 + 26 = 86.
TEST(WhatIf, RefinancingAtPayment60ReachesBreakEvenAtPayment86) {
    // After payment 60 the balance is 94,617.80; at 5.5 % over 300 months the new payment is
    // 581.04, 118.17 a month less, so 3,000 of costs are back after 26 payments.
    WhatIfEntry e = Figures("5.5", "300");
    e.refinanceAt = "60";
    e.closingCosts = "3,000";
    const ReportOutput out = WhatIfReport(Context(Mortgage()), PrepaymentTable{}, e);
    ASSERT_FALSE(out.refused) << (out.messages.empty() ? "" : out.messages.front().text);
    const std::string figures =
        Figures(kStored, {"$581.04", "360", "12-2029", "$116,262.04", "$219,264.60"}, "$35,459.94",
                "0") +
        CrLfLines({"Closing Costs       : " + Right("") + Right("$3,000.00"),
                   "Break-even Payment  : " + Right("") + Right("86")});
    ASSERT_GE(out.workspace.size(), figures.size());
    EXPECT_TRUE(testing::SameReportText(
        figures, out.workspace.substr(out.workspace.size() - figures.size())));
}

// At 9 % over 300 months the balance of 94,617.80 needs about 794 a month, more than the stored
// 699.21, so there is no monthly saving to pay back the costs.
TEST(WhatIf, RefinancingThatCostsMoreEachMonthNeverBreaksEven) {
    WhatIfEntry e = Figures("9", "300");
    e.refinanceAt = "60";
    e.closingCosts = "3000";
    const ReportOutput out = WhatIfReport(Context(Mortgage()), PrepaymentTable{}, e);
    ASSERT_FALSE(out.refused);
    EXPECT_NE(out.workspace.find("Break-even Payment  : " + Right("") + Right("never") + "\r\n"),
              std::string::npos)
        << out.workspace;
}

// The first column is not kStored here, as the prepayments already shorten the stored loan to 282
// payments. With the lower payment of 632.07 it takes 287, so payments saved is 282 - 287 = -5,
// printed with its sign, although interest is saved.
TEST(WhatIf, StoredPrepaymentsCountInBothColumns) {
    // 50 a month from payment 1 to 360 in the record and 1,000 with payment 24 in the table.
    LoanRecord loan = Mortgage();
    loan.FixedPrepayment = Units(50);
    loan.FixedPrepayFrom = 1;
    loan.FixedPrepayTo = 360;
    PrepaymentTable table;
    table.Set(24, 1000);
    const ReportOutput out = WhatIfReport(Context(loan), table, Figures("6.5", ""));
    ASSERT_FALSE(out.refused) << (out.messages.empty() ? "" : out.messages.front().text);
    const std::string figures =
        Figures({"$699.21", "282", "06-2023", "$111,990.74", "$211,990.74"},
                {"$632.07", "287", "11-2023", "$96,363.21", "$196,363.21"}, "$15,627.53", "-5");
    ASSERT_GE(out.workspace.size(), figures.size());
    EXPECT_TRUE(testing::SameReportText(
        figures, out.workspace.substr(out.workspace.size() - figures.size())));
}

struct Refused {
    const char* name;
    WhatIfEntry entry;
    std::string inMessage;  // a part of the message that says why
};

class WhatIfRefusals : public ::testing::TestWithParam<Refused> {};

TEST_P(WhatIfRefusals, AppendNothingAndSayWhy) {
    const Refused& c = GetParam();
    const ReportOutput out = WhatIfReport(Context(Mortgage()), PrepaymentTable{}, c.entry);
    EXPECT_TRUE(out.refused);
    EXPECT_EQ(out.workspace, "before\r\n");
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_NE(out.messages[0].text.find(c.inMessage), std::string::npos) << out.messages[0].text;
}

WhatIfEntry Refinance(std::string at, std::string rate, std::string term, std::string costs) {
    WhatIfEntry e = Figures(std::move(rate), std::move(term));
    e.refinanceAt = std::move(at);
    e.closingCosts = std::move(costs);
    return e;
}

// Unreadable text is quoted back, while other messages name the box or the payment number. 361 is
// the first payment past the stored payoff, and a refinance at 360 is refused although a lump sum
// there is accepted above. A lump sum needs its payment number, unlike the extra amount, whose
// empty box means payment 1.
INSTANTIATE_TEST_SUITE_P(
    Boxes, WhatIfRefusals,
    ::testing::Values(
        Refused{"CommaAsDecimalPoint", Figures("6,5", ""), "\"6,5\""},
        Refused{"Exponent", Extra("1e3", ""), "\"1e3\""},
        Refused{"Letters", Lump("12abc", "3"), "\"12abc\""},
        Refused{"NegativeAmount", Extra("-5", "1"), "Extra Monthly"},
        Refused{"FractionOfAPayment", Lump("100", "2.5"), "At Payment"},
        Refused{"TermZero", Figures("", "0"), "New Term"},
        Refused{"LumpWithoutPayment", Lump("100", ""), "At Payment"},
        Refused{"LumpBeyondPayoff", Lump("100", "361"), "361"},
        Refused{"ExtraBeyondPayoff", Extra("100", "400"), "400"},
        Refused{"RefinanceWithoutNewTerm", Refinance("60", "5.5", "", ""), "New Term"},
        Refused{"RefinanceAtTheLastPayment", Refinance("360", "5.5", "120", ""), "360"},
        Refused{"CostsWithoutRefinance", Refinance("", "", "", "3000"), "Refinance At Payment"}),
    [](const auto& info) { return std::string(info.param.name); });

// Equality is refused too, since a payment of 625.00 would leave the balance at 100,000 for ever
// and no payoff could be reached. The boxes are empty, so the stored payment alone is the cause.
TEST(WhatIf, APaymentThatDoesNotCoverTheInterestIsRefused) {
    // 625.00 is exactly the first month's interest on 100,000 at 7.5 %.
    LoanRecord loan = Mortgage();
    loan.MonthlyPayment = Cents(62500);
    const ReportOutput out = WhatIfReport(Context(loan), PrepaymentTable{}, WhatIfEntry{});
    EXPECT_TRUE(out.refused);
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_NE(out.messages[0].text.find("does not cover the interest of $625.00"),
              std::string::npos)
        << out.messages[0].text;
}

}  // namespace
}  // namespace ferrow
