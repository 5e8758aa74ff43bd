// The prepayment analysis: its whole text for a loan with prepayments, and the savings lines for
// the Part's cases. Figures come from the unrounded walk over the whole term, worked by hand.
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

LoanRecord Loan(double principal, float rate, int term, double payment) {
    return testing::FiguresLoan({"Lake House", "Second home", 7, 1995}, principal, rate, term,
                                payment);
}

ReportContext Context(const LoanRecord& loan, std::string workspace = "") {
    return testing::PatOwnerContext(loan, std::move(workspace));
}

using testing::Prepaid;

// What follows the header: from "------------- PrePayment Report" to the end.
std::string Analysis(const std::string& report) {
    auto at = report.find("------------- PrePayment Report");
    return at == std::string::npos ? "" : report.substr(at);
}

TEST(PrepaymentAnalysis, WholeReportForALoanWithPrepayments) {
    // 10000 at 10 % over 12 months, 500 prepaid with payment 3 and 1000 with payment 8: the
    // balance falls below one payment at payment 10, two payments early, and the interest of
    // the walk is 483.1093 against 549.92 without prepayments.
    LoanRecord loan = Loan(10000, 10, 12, 879.16);
    PrepaymentLoad pre = Prepaid({{3, 500}, {8, 1000}});
    pre.message = Message::Plain("File Det7.Dat can not be found?? ");
    auto out = PrepaymentAnalysisReport(Context(loan, "Earlier text\r\n"), pre);

    // clang-format off
    std::string expected = "Earlier text\r\n" + CrLfLines({
        "",
        kRule,
        "",
        "Report Produced for: Pat Owner",
        "Report Date: 03-07-1996",
        "",
        "Title     : Lake House               ",
        "Principal : $10,000.00    Interest  :  10%    Term  :  12 months",
        "Starting Month and Year :  7, 1995",
        "",
        "",
        "",
        "------------- PrePayment Report -------------",
        "Total Interest if not PrePaid :             $549.92 ",
        "Total Outlay   if not PrePaid :             $10,549.92 ",
        "",
        "Payments saved if     PrePaid :     2    (may be a partial payment)",
        "Total saved if     PrePaid :             $66.81 ",
        kRule,
        "",
    });
    // clang-format on
    EXPECT_REPORT_TEXT(expected, out.workspace);
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0], *pre.message);
}

TEST(PrepaymentAnalysis, SavingsLines) {
    // clang-format off
    struct Row {
        const char* name;
        LoanRecord loan;
        PrepaymentLoad pre;
        std::string analysis;
    } rows[] = {
        {"no prepayments", Loan(10000, 10, 12, 879.16), {},
         CrLfLines({"------------- PrePayment Report -------------",
                    "Total Interest if not PrePaid :             $549.92 ",
                    "Total Outlay   if not PrePaid :             $10,549.92 ", "",
                    " * * No PrePayments were applied * * ", "", kRule, ""})},
        // One unit prepaid: below one payment after payment 11 of 12, one payment saved.
        {"a single small prepayment", Loan(10000, 10, 12, 879.16), Prepaid({{5, 1}}),
         CrLfLines({"------------- PrePayment Report -------------",
                    "Total Interest if not PrePaid :             $549.92 ",
                    "Total Outlay   if not PrePaid :             $10,549.92 ", "",
                    "Payments saved if     PrePaid :     1    (may be a partial payment)",
                    "Total saved if     PrePaid :             $.07 ", kRule, ""})},
        // Paid off at payment 5; the walk goes on to 12 and counts no interest on the negative
        // balance.
        {"early payoff", Loan(10000, 10, 12, 879.16), Prepaid({{2, 5000}}),
         CrLfLines({"------------- PrePayment Report -------------",
                    "Total Interest if not PrePaid :             $549.92 ",
                    "Total Outlay   if not PrePaid :             $10,549.92 ", "",
                    "Payments saved if     PrePaid :     7    (may be a partial payment)",
                    "Total saved if     PrePaid :             $319.27 ", kRule, ""})},
        // 50 a month never brings 10000 at 10 % below one payment: the whole term is "saved",
        // and the interest without prepayments is negative.
        {"payment too small", Loan(10000, 10, 12, 50), Prepaid({{3, 100}}),
         CrLfLines({"------------- PrePayment Report -------------",
                    "Total Interest if not PrePaid :             -$9,400.00 ",
                    "Total Outlay   if not PrePaid :             $600.00 ", "",
                    "Payments saved if     PrePaid :    12    (may be a partial payment)",
                    "Total saved if     PrePaid :             -$10,411.10 ", kRule, ""})},
    };
    // clang-format on
    for (const auto& r : rows) {
        auto out = PrepaymentAnalysisReport(Context(r.loan), r.pre);
        EXPECT_REPORT_TEXT(r.analysis, Analysis(out.workspace)) << r.name;
        EXPECT_TRUE(out.messages.empty()) << r.name;
    }
}

TEST(PrepaymentAnalysis, ThirtyYearLoanWithYearlyPrepayments) {
    // 100000 at 7.5 % with 250 prepaid every 12th payment: paid off at payment 323.
    LoanRecord loan = Loan(100000, 7.5f, 360, 699.21);
    PrepaymentLoad pre;
    for (int n = 1; n <= 360; n += 12) pre.table.Set(n, 250);
    std::string expected =
        CrLfLines({"------------- PrePayment Report -------------",
                   "Total Interest if not PrePaid :             $151,715.60 ",
                   "Total Outlay   if not PrePaid :             $251,715.60 ", "",
                   "Payments saved if     PrePaid :    37    (may be a partial payment)",
                   "Total saved if     PrePaid :             $18,453.74 ", kRule, ""});
    EXPECT_REPORT_TEXT(expected, Analysis(PrepaymentAnalysisReport(Context(loan), pre).workspace));
}

TEST(PrepaymentAnalysis, NoSavedPaymentsLeavesTheCountBlank) {
    // Below one payment only with the last payment: nothing saved, and the count's mask
    // writes nothing for 0.
    LoanRecord loan = Loan(100000, 7.5f, 360, 699.21);
    PrepaymentLoad pre = Prepaid({{360, 1}});
    // clang-format off
    std::string expected =
        CrLfLines({"------------- PrePayment Report -------------",
                   "Total Interest if not PrePaid :             $151,715.60 ",
                   "Total Outlay   if not PrePaid :             $251,715.60 ", "",
                   "Payments saved if     PrePaid :" + std::string(11, ' ') +
                       "(may be a partial payment)",
                   "Total saved if     PrePaid :             -$6.08 ", kRule, ""});
    // clang-format on
    EXPECT_REPORT_TEXT(expected, Analysis(PrepaymentAnalysisReport(Context(loan), pre).workspace));
}

}  // namespace
}  // namespace ferrow
