// What If against an independent decimal walk (tests/tools/whatif_walk.py, whose output gives
// every figure below): 100,000 at 7.5 % over 360 months from January 2000, payment 699.21. The
// last payment pays what is owed, so Total Paid is the principal and the interest.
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

ReportContext Context(const LoanRecord& loan) {
    ReportContext ctx;
    ctx.loan = loan;
    ctx.owner = "Pat Doe";
    ctx.date = CivilDate{2027, 1, 3};
    ctx.workspace = "before\r\n";
    return ctx;
}

std::string Right(const std::string& text) { return std::string(17 - text.size(), ' ') + text; }
// A table line: its label, both columns, no blanks at its end.
std::string Line(const std::string& label, const std::string& a, const std::string& b) {
    std::string line = label + Right(a) + Right(b);
    return line.erase(line.find_last_not_of(' ') + 1);
}

// The figure lines of a block, laid out by hand from the two columns.
struct Column {
    std::string payment, count, date, interest, paid;
};
std::string Figures(const Column& a, const Column& b, const std::string& interestSaved,
                    const std::string& paymentsSaved) {
    return CrLfLines({"                              As stored          What if",
                      Line("Monthly Payment     : ", a.payment, b.payment),
                      Line("Number of Payments  : ", a.count, b.count),
                      Line("Payoff Date         : ", a.date, b.date),
                      Line("Total Interest      : ", a.interest, b.interest),
                      Line("Total Paid          : ", a.paid, b.paid),
                      Line("Interest Saved      : ", "", interestSaved),
                      Line("Payments Saved      : ", "", paymentsSaved)});
}

// The tail of `out` against `figures`.
::testing::AssertionResult EndsWith(const ReportOutput& out, const std::string& figures) {
    if (out.refused) {
        return ::testing::AssertionFailure()
               << "refused: " << (out.messages.empty() ? "" : out.messages.front().text);
    }
    if (out.workspace.size() < figures.size()) {
        return ::testing::AssertionFailure() << "too short: " << out.workspace;
    }
    return testing::SameReportText(figures,
                                   out.workspace.substr(out.workspace.size() - figures.size()));
}

const Column kStored{"$699.21", "360", "12-2029", "$151,721.98", "$251,721.98"};

TEST(WhatIf, EmptyBoxesGiveIdenticalColumnsInTheBlockLayout) {
    const ReportOutput out = WhatIfReport(Context(Mortgage()), PrepaymentTable{}, WhatIfEntry{});
    ASSERT_TRUE(out.messages.empty());
    EXPECT_FALSE(out.refused);
    // Headed as the Estimated Monthly Payment Report is; the headings end over their figures.
    const std::string rule(55, '=');
    const std::string expected =
        "before\r\n" + rule +
        "\r\n"
        "What If Report\r\n"
        "\r\n" +
        rule +
        "\r\n"
        "\r\n"
        "Report Produced for: Pat Doe\r\n"
        "Report Date: 01-03-2027\r\n"
        "\r\n"
        "Title     : House on Elm Street      \r\n"
        "Principal : $100,000.00    Interest  :  7.5%    Term  :  360 months\r\n"
        "Starting Month and Year :  1, 2000\r\n"
        "\r\n"
        "                              As stored          What if\r\n"
        "Monthly Payment     :           $699.21          $699.21\r\n"
        "Number of Payments  :               360              360\r\n"
        "Payoff Date         :           12-2029          12-2029\r\n"
        "Total Interest      :       $151,721.98      $151,721.98\r\n"
        "Total Paid          :       $251,721.98      $251,721.98\r\n"
        "Interest Saved      :                              $0.00\r\n"
        "Payments Saved      :                                  0\r\n";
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
    EXPECT_TRUE(EndsWith(out, Figures(kStored, c.whatIf, c.interestSaved, c.paymentsSaved)));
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
                      // Before payment 360 the balance is 701.21: the last payment pays that and
                      // its interest, however large a prepayment goes with it.
                      Case{"LumpSumWithTheLastPayment", Lump("50,000", "360"), kStored, "$0.00",
                           "0"},
                      Case{"ExtraFromTheLastPayment", Extra("100", "360"), kStored, "$0.00", "0"},
                      // At 0 % the payment is the principal over the term, in cents; the last
                      // payment pays the 0.80 less that is owed.
                      Case{"RateZero",
                           Figures("0", ""),
                           {"$277.78", "360", "12-2029", "$0.00", "$100,000.00"},
                           "$151,721.98",
                           "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The refinancing lines: closing costs, what is saved net of them, the break-even payment.
std::string RefinanceLines(const std::string& costs, const std::string& net,
                           const std::string& breakEven) {
    return CrLfLines({Line("Closing Costs       : ", "", costs),
                      Line("Net Saved           : ", "", net),
                      Line("Break-even Payment  : ", "", breakEven)});
}

WhatIfEntry Refinance(std::string at, std::string rate, std::string term, std::string costs) {
    WhatIfEntry e = Figures(std::move(rate), std::move(term));
    e.refinanceAt = std::move(at);
    e.closingCosts = std::move(costs);
    return e;
}

struct RefinanceCase {
    const char* name;
    LoanRecord loan;
    WhatIfEntry entry;
    Column stored, whatIf;
    std::string interestSaved, paymentsSaved, costs, net, breakEven;
};

class WhatIfRefinancing : public ::testing::TestWithParam<RefinanceCase> {};

TEST_P(WhatIfRefinancing, MatchTheIndependentWalk) {
    const RefinanceCase& c = GetParam();
    const ReportOutput out = WhatIfReport(Context(c.loan), PrepaymentTable{}, c.entry);
    EXPECT_TRUE(EndsWith(out, Figures(c.stored, c.whatIf, c.interestSaved, c.paymentsSaved) +
                                  RefinanceLines(c.costs, c.net, c.breakEven)));
}

// 250,000 at 6 % over 360 months paying 2,000 more from payment 1 to 360.
LoanRecord PrepaidMortgage() {
    return TestLoan("Prepaid")
        .Principal(Units(250000))
        .Rate(6.0f)
        .Term(360)
        .Starting(1, 2000)
        .Payment(Cents(149888))
        .Recurring(Units(2000), 1, 360);
}

INSTANTIATE_TEST_SUITE_P(
    Walk, WhatIfRefinancing,
    ::testing::Values(
        // After payment 60 the balance is 94,617.80; at 5.5 % over 300 months the new payment is
        // 581.04, 118.17 a month less, so 3,000 of costs are back after 26 payments.
        RefinanceCase{"At60To5Point5Over300",
                      Mortgage(),
                      Refinance("60", "5.5", "300", "3,000"),
                      kStored,
                      {"$581.04", "360", "12-2029", "$116,262.04", "$219,262.04"},
                      "$35,459.94",
                      "0",
                      "$3,000.00",
                      "$32,459.94",
                      "86"},
        // Without New Term the new loan runs the 300 payments the stored term has left.
        RefinanceCase{"WithoutNewTermTakesThePaymentsLeft",
                      Mortgage(),
                      Refinance("60", "5.5", "", "3000"),
                      kStored,
                      {"$581.04", "360", "12-2029", "$116,262.04", "$219,262.04"},
                      "$35,459.94",
                      "0",
                      "$3,000.00",
                      "$32,459.94",
                      "86"},
        // A dearer loan saves nothing: its costs never come back.
        RefinanceCase{"DearerNeverBreaksEven",
                      Mortgage(),
                      Refinance("60", "9", "300", "3000"),
                      kStored,
                      {"$794.03", "360", "12-2029", "$180,160.16", "$283,160.16"},
                      "-$28,438.18",
                      "0",
                      "$3,000.00",
                      "-$31,438.18",
                      "never"},
        // The stored 2,000 a month goes on in the new loan by its payment numbers; before, the
        // what-if dropped it and showed -$112,027.87 of interest saved.
        RefinanceCase{"StoredPrepaymentsGoOn",
                      PrepaidMortgage(),
                      Refinance("24", "5", "300", "1000"),
                      {"$1,498.88", "89", "05-2007", "$60,083.04", "$310,083.04"},
                      {"$1,127.13", "96", "12-2007", "$57,284.20", "$308,284.20"},
                      "$2,798.84",
                      "-7",
                      "$1,000.00",
                      "$1,798.84",
                      "27"},
        // Without New Term the new loan runs the 300 payments left of the stored term, not the
        // 29 left before the prepayments pay the stored loan off; it saves nothing.
        RefinanceCase{"TermLeftIsTheStoredTerms",
                      PrepaidMortgage(),
                      Refinance("60", "7", "", ""),
                      {"$1,498.88", "89", "05-2007", "$60,083.04", "$310,083.04"},
                      {"$657.98", "100", "04-2008", "$64,376.67", "$314,376.67"},
                      "-$4,293.63",
                      "-11",
                      "$0.00",
                      "-$4,293.63",
                      "never"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WhatIf, StoredPrepaymentsCountInBothColumns) {
    // 50 a month from payment 1 to 360 in the record and 1,000 with payment 24 in the table.
    LoanRecord loan = Mortgage();
    loan.FixedPrepayment = Units(50);
    loan.FixedPrepayFrom = 1;
    loan.FixedPrepayTo = 360;
    PrepaymentTable table;
    table.Set(24, 1000);
    const ReportOutput out = WhatIfReport(Context(loan), table, Figures("6.5", ""));
    EXPECT_TRUE(EndsWith(out, Figures({"$699.21", "282", "06-2023", "$111,990.74", "$211,990.74"},
                                      {"$632.07", "287", "11-2023", "$96,363.21", "$196,363.21"},
                                      "$15,627.53", "-5")));
}

// Loans whose Total Paid was not the principal and the interest: the last payment at the term
// counted as the monthly payment whatever it cleared.
struct TotalsCase {
    const char* name;
    LoanRecord loan;
    WhatIfEntry entry;
    Column stored, whatIf;
    std::string interestSaved, paymentsSaved;
};

class WhatIfTotals : public ::testing::TestWithParam<TotalsCase> {};

TEST_P(WhatIfTotals, PayWhatIsOwedAtTheEnd) {
    const TotalsCase& c = GetParam();
    const ReportOutput out = WhatIfReport(Context(c.loan), PrepaymentTable{}, c.entry);
    EXPECT_TRUE(EndsWith(out, Figures(c.stored, c.whatIf, c.interestSaved, c.paymentsSaved)));
}

TestLoan Loan(std::int64_t units, float rate, int term, Money payment) {
    return TestLoan("Loan")
        .Principal(Units(units))
        .Rate(rate)
        .Term(term)
        .Starting(1, 2000)
        .Payment(payment);
}

INSTANTIATE_TEST_SUITE_P(
    Walk, WhatIfTotals,
    ::testing::Values(
        // The last payment is 984.25 = 964.17 owed + 20.08 interest, not 625.12.
        TotalsCase{"HighRateLastPaymentLarger",
                   Loan(30000, 24.99f, 360, Cents(62512)),
                   WhatIfEntry{},
                   {"$625.12", "360", "12-2029", "$195,402.33", "$225,402.33"},
                   {"$625.12", "360", "12-2029", "$195,402.33", "$225,402.33"},
                   "$0.00",
                   "0"},
        // One more a month saves 4.27 of interest: Total Paid falls by as much.
        TotalsCase{"ExtraOneWithARecurringPrepayment",
                   TestLoan("Loan")
                       .Principal(Units(480000))
                       .Rate(7.5f)
                       .Term(36)
                       .Starting(1, 2000)
                       .Payment(Cents(1493098))
                       .Recurring(Units(100), 10, 18),
                   Extra("1", ""),
                   {"$14,930.98", "36", "12-2002", "$57,383.15", "$537,383.15"},
                   {"$14,930.98", "36", "12-2002", "$57,378.88", "$537,378.88"},
                   "$4.27",
                   "0"},
        // A payment that only pays the interest never pays off; 5 more does in 73 payments.
        TotalsCase{"InterestOnlyWithExtraFive",
                   Loan(1000, 30.0f, 480, Units(25)),
                   Extra("5", ""),
                   {"$25.00", "never", "never", "", ""},
                   {"$25.00", "73", "01-2006", "$1,177.03", "$2,177.03"},
                   "",
                   ""},
        // A what-if that does not change the payment never pays off either.
        TotalsCase{"BothNever",
                   Loan(1000, 30.0f, 480, Units(25)),
                   Extra("0", ""),
                   {"$25.00", "never", "never", "", ""},
                   {"$25.00", "never", "never", "", ""},
                   "",
                   ""},
        // The stored 5 a month pays it off in 73 payments.
        TotalsCase{"StoredPrepaymentPaysItOff",
                   Loan(1000, 30.0f, 480, Units(25)).Recurring(Units(5), 1, 480),
                   WhatIfEntry{},
                   {"$25.00", "73", "01-2006", "$1,177.03", "$2,177.03"},
                   {"$25.00", "73", "01-2006", "$1,177.03", "$2,177.03"},
                   "$0.00",
                   "0"}),
    [](const auto& info) { return std::string(info.param.name); });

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
        Refused{"RefinanceWithoutNewRate", Refinance("60", "", "300", ""), "New Rate"},
        Refused{"AtPaymentWithoutLumpSum", Lump("", "12"), "At Payment goes with a Lump Sum"},
        Refused{"FromPaymentWithoutExtra", Extra("", "12"),
                "From Payment goes with an Extra Monthly"},
        Refused{"TermBeyond999", Figures("", "1000"),
                "New Term (months) must be a whole number "
                "from 1 to 999."},
        Refused{"RefinanceAtTheLastPayment", Refinance("360", "5.5", "120", ""), "360"},
        Refused{"CostsWithoutRefinance", Refinance("", "", "", "3000"), "Refinance At Payment"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WhatIf, AStoredPaymentShortOfTheInterestIsComparedNotRefused) {
    // 625.00 is exactly the first month's interest on 100,000 at 7.5 %: the stored loan never
    // pays off, the what-if at 7 % over 360 does (payment 665.30).
    LoanRecord loan = Mortgage();
    loan.MonthlyPayment = Cents(62500);
    const ReportOutput out = WhatIfReport(Context(loan), PrepaymentTable{}, Figures("7", ""));
    ASSERT_FALSE(out.refused) << (out.messages.empty() ? "" : out.messages.front().text);
    EXPECT_NE(out.workspace.find(Line("Number of Payments  : ", "never", "360") + "\r\n"),
              std::string::npos)
        << out.workspace;
    EXPECT_NE(out.workspace.find(Line("Payoff Date         : ", "never", "12-2029") + "\r\n"),
              std::string::npos);
    EXPECT_NE(out.workspace.find("Interest Saved      :\r\n"), std::string::npos);
}

}  // namespace
}  // namespace ferrow
