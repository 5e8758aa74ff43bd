// The yearly summary report: its whole text for a loan with prepayments, and the ways its walk
// ends. Figures were worked out by hand from the unrounded month-by-month walk.
#include <gtest/gtest.h>

#include <string>

#include "core/report_check.h"
#include "report_fixtures.h"
#include "reports/reports.h"
#include "storage/prepayments.h"

namespace ferrow {
namespace {

using testing::CrLfLines;

const std::string kRule(55, '=');

LoanRecord Loan(const char* title, double principal, float rate, int term, double payment,
                int startMonth, int startYear) {
    return testing::FiguresLoan({title, "Second home", startMonth, startYear}, principal, rate,
                                term, payment);
}

ReportContext Context(const LoanRecord& loan, std::string workspace = "") {
    return testing::PatOwnerContext(loan, std::move(workspace));
}

using testing::Prepaid;

// The last line of the table, the one the walk ends with.
std::string FinalLine(const std::string& report) {
    auto lines = testing::SplitKeepingEnds(report);
    // The report ends with the final line, an empty line, the rule and one more empty line.
    return lines.size() >= 4 ? std::string(lines[lines.size() - 4]) : "";
}

TEST(YearlySummary, WholeReportForALoanWithPrepayments) {
    // 10000 at 10 % from July 1995, 500 prepaid with payment 3 and 1000 with payment 8: the
    // first year closes after payment 6, and the balance falls below one payment at payment 10.
    LoanRecord loan = Loan("Lake House", 10000, 10, 12, 879.16, 7, 1995);
    PrepaymentLoad pre = Prepaid({{3, 500}, {8, 1000}});
    auto out = YearlySummaryReport(Context(loan, "Notes\r\n"), pre);

    // clang-format off
    std::string expected = "Notes\r\n" + CrLfLines({
        kRule,
        "Yearly Summary Report",
        "Report Date : 03-07-1996",
        "",
        "-------- Loan Detail --------->",
        "Title     : Lake House               ",
        "Comments   : Second home              ",
        "Principal : $ 10000     Interest  :  10%     Term      :  12 months",
        "Start Month:  7          Start Year :  1995",
        "",
        "Year   YTD-Interest   YTD-Principal   Balance   Ending-Pymt#",
        " 1995     $386.80        $4,888.16      $4,611.84      6",
        " 1996     $94.72        $3,421.92      $189.93      10",
        "",
        kRule,
        "",
    });
    // clang-format on
    EXPECT_REPORT_TEXT(expected, out.workspace);
    EXPECT_TRUE(out.messages.empty());
    EXPECT_FALSE(out.refused);
}

TEST(YearlySummary, MissingPrepaymentFileIsReportedFirstAndTheReportStillRuns) {
    LoanRecord loan = Loan("Lake House", 10000, 10, 12, 879.16, 1, 1996);
    PrepaymentLoad pre;
    pre.message = Message::Plain("File Det7.Dat can not be found?? ");
    auto out = YearlySummaryReport(Context(loan), pre);
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0], *pre.message);
    EXPECT_EQ(FinalLine(out.workspace),
              " 1996     $542.64        $9,128.12      $871.88      11\r\n");
    // The heading follows the (empty) workspace directly, without an empty line in front.
    EXPECT_EQ(out.workspace.substr(0, 57), kRule + "\r\n");
}

// How the walk ends decides the final line.
TEST(YearlySummary, FinalLines) {
    // clang-format off
    struct Row {
        const char* name;
        LoanRecord loan;
        PrepaymentLoad pre;
        const char* finalLine;
    } rows[] = {
        // 100000 at 7 % (665.30): below one payment after payment 359 of 360.
        {"endsAt359", Loan("Home", 100000, 7, 360, 665.30, 1, 1990), {},
         " 2019     $290.98        $7,027.32      $664.47      359\r\n"},
        // 100000 at 6 % (599.55), the loan of the cost chart: also 359.
        {"endsAt359Again", Loan("Home", 100000, 6, 360, 599.55, 1, 1990), {},
         " 2019     $225.51        $6,369.54      $597.09      359\r\n"},
        // 100000 at 7.5 % (699.21) ends with payment 360, which closes 2019: the final line
        // is the following year with nothing paid in it.
        {"endsClosingAYear", Loan("Home", 100000, 7.5f, 360, 699.21, 1, 1990), {},
         " 2020     $.00        $.00      $6.08      360\r\n"},
        // A payment that only covers the interest never brings the balance below itself.
        {"neverBelowOnePayment", Loan("Home", 10000, 12, 24, 100, 1, 2000), {},
         " 2002     $.00        $.00      $10,000.00      24\r\n"},
        // A prepayment larger than what is owed pays the loan off: the walk stops, nothing owed.
        {"paid off by a prepayment", Loan("Home", 10000, 10, 12, 879.16, 1, 1996),
         Prepaid({{2, 20000}}), " 1996     $160.03        $1,598.29      $.00      2\r\n"},
        // Paid off in December: the year's line, then the final line of the year after.
        {"paid off in December", Loan("Home", 10000, 10, 24, 461.45, 1, 2000),
         Prepaid({{12, 6000}}), " 2001     $.00        $.00      $.00      12\r\n"},
        // 0 % over 12 months paying 83.33: 83.37 is still owed after payment 11, so the walk
        // runs to the term, which closes 2000, and leaves the 0.04 of the rounding.
        {"zero rate", Loan("Home", 1000, 0, 12, 83.33, 1, 2000), {},
         " 2001     $.00        $.00      $.04      12\r\n"},
        // No term at all: only the final line, the principal owed and no payment number.
        {"noTerm", Loan("Home", 10000, 10, 0, 879.16, 5, 1995), {},
         " 1995     $.00        $.00      $10,000.00      \r\n"},
    };
    // clang-format on
    for (const auto& r : rows) {
        auto out = YearlySummaryReport(Context(r.loan), r.pre);
        EXPECT_EQ(FinalLine(out.workspace), r.finalLine) << r.name;
    }
}

TEST(YearlySummary, YearLinesOfAWholeTerm) {
    // 100000 at 7.5 % from January 1990 with 250 prepaid every January: one line per year
    // until the balance falls below one payment in November 2016.
    LoanRecord loan = Loan("Home", 100000, 7.5f, 360, 699.21, 1, 1990);
    PrepaymentLoad pre;
    for (int n = 1; n <= 360; n += 12) pre.table.Set(n, 250);
    std::string report = YearlySummaryReport(Context(loan), pre).workspace;
    auto lines = testing::SplitKeepingEnds(report);
    // 10 heading lines, the column heading, 26 year lines, the final line, blank, rule, blank.
    ASSERT_EQ(lines.size(), 10u + 1 + 26 + 1 + 3);
    EXPECT_EQ(lines[11], " 1990     $7,451.01        $939.51      $98,810.49      12\r\n");
    EXPECT_EQ(lines[12], " 1991     $7,358.66        $1,031.86      $97,528.63      24\r\n");
    EXPECT_EQ(lines[36], " 2015     $929.05        $7,461.47      $8,277.96      312\r\n");
    EXPECT_EQ(lines[37], " 2016     $326.24        $7,365.07      $662.89      323\r\n");
}

TEST(YearlySummary, TermBeyondTheTable) {
    // 480 months: payments 361 to 479 run without prepayments, the one of payment 360 counts.
    LoanRecord loan = Loan("Long", 100000, 7.5f, 480, 658.07, 1, 1990);
    auto out = YearlySummaryReport(Context(loan), Prepaid({{360, 100}}));
    EXPECT_EQ(FinalLine(out.workspace),
              " 2029     $293.82        $6,944.95      $446.28      479\r\n");
}

}  // namespace
}  // namespace ferrow
