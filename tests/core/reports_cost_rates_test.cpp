// The extended cost of loan and the mortgage rate comparison: whole texts, the worked figures
// and the rows where the annuity formula has no value of its own.
#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>
#include <vector>

#include "core/report_check.h"
#include "report_fixtures.h"
#include "reports/reports.h"
#include "storage/prepayments.h"

namespace ferrow {
namespace {

using testing::CrLfLines;

// Pins the exact text of the cost of loan and rate comparison reports. A loan is built from
// figures, wrapped in a context and run through a report, and then either the whole workspace or
// chosen lines are compared. Header rebuilds the common header, so the whole-text tests spell out
// only the body; the line tests cut the text with SplitKeepingEnds or TableLines and so expect CR
// LF on whole lines. The last test runs four reports over extreme records and only searches their
// text for "nan" and "inf".
const std::string kRule(55, '=');

// The title Home and the start in January 1990 are fixed here and written out again in Header, so
// the two have to change together.
LoanRecord Loan(double principal, float rate, int term, double payment) {
    return testing::FiguresLoan({"Home", "Main house", 1, 1990}, principal, rate, term, payment);
}

ReportContext Context(const LoanRecord& loan, std::string workspace = "") {
    return testing::PatOwnerContext(loan, std::move(workspace));
}

// The common header of a 360-month loan from January 1990, as the reports put it down.
std::string Header(const char* principal, const char* rate, const char* prepaymentLine = nullptr) {
    // The first empty entry gives the line end that closes whatever text stands before the header.
    // The joined Principal line is a temporary string seen through a string_view; it lives until
    // this full expression ends, and CrLfLines has copied it by then.
    std::string out = CrLfLines({
        "",
        kRule,
        "",
        "Report Produced for: Pat Owner",
        "Report Date: 03-07-1996",
        "",
        "Title     : Home                     ",
        std::string("Principal : ") + principal + "    Interest  : " + rate +
            "%    Term  :  360 months",
        "Starting Month and Year :  1, 1990",
    });
    // The optional line belongs between the starting month and the closing empty line, which is
    // why that empty line is added separately below.
    if (prepaymentLine) out += CrLfLines({prepaymentLine});
    return out + "\r\n";
}

// --- Extended cost of loan -----------------------------------------------------------------

TEST(CostOfLoan, WholeReportWithARecurringPrepayment) {
    // 100000, 665.30 a month for 360 months: 239508.00 paid, 139508.00 of it the cost. The
    // recurring prepayment shows in the header and changes nothing in the figures.
    LoanRecord loan = Loan(100000, 7, 360, 665.30);
    loan.FixedPrepayment = Money::FromUnits(100);
    loan.FixedPrepayFrom = 1;
    loan.FixedPrepayTo = 12;
    // "Earlier text" has no line end of its own, so the header's leading CR LF ends that line here
    // instead of making an empty one.
    auto out = CostOfLoanReport(Context(loan, "Earlier text"));

    std::string expected =
        "Earlier text" +
        Header("$100,000.00", " 7",
               "PrePayment: $ 100   starting with payment  1 and ending with payment  12") +
        CrLfLines({
            kRule,
            "Extended Cost of Loan Report",
            "             Payments       -           Principal       =        Est. Cost",
            "            $239,508.00              $100,000.00              $139,508.00 ",
            kRule,
        });
    EXPECT_REPORT_TEXT(expected, out.workspace);
    EXPECT_TRUE(out.messages.empty());
}

// Checks the figures line alone, as payment times term, principal and their difference: 100 x 12 =
// 1,200.00 less 5,000.00 gives -$3,800.00, with the minus before the dollar sign, and 123.45 x 137
// = 16,912.65 less 12,345.67 gives 4,566.98. Zero amounts have no digit before the point.
TEST(CostOfLoan, FiguresLines) {
    // clang-format off
    struct Row {
        const char* name;
        // The row order is principal, payment, term, while Loan takes principal, rate, term,
        // payment. The rate is a constant 8 in the call, as the expected figures do not depend on
        // it.
        double principal, payment;
        int term;
        const char* figures;
    } rows[] = {
        {"payments below the principal", 5000, 100, 12,
         "            $1,200.00              $5,000.00              -$3,800.00 "},
        {"odd cents kept exactly", 12345.67, 123.45, 137,
         "            $16,912.65              $12,345.67              $4,566.98 "},
        {"nothing on file", 0, 0, 0,
         "            $.00              $.00              $.00 "},
    };
    // clang-format on
    for (const auto& r : rows) {
        // The text needs a named string because the lines below are views into it; splitting the
        // temporary report directly would leave them dangling.
        std::string text =
            CostOfLoanReport(Context(Loan(r.principal, 8, r.term, r.payment))).workspace;
        auto lines = testing::SplitKeepingEnds(text);
        // Stops the test before size() - 2 could wrap around on a text of fewer than two lines.
        ASSERT_GE(lines.size(), 2u) << r.name;
        // The closing rule is the last line, and no empty piece follows its line end, so the
        // figures stand second from the end.
        EXPECT_EQ(lines[lines.size() - 2], std::string(r.figures) + "\r\n") << r.name;
    }
}

// --- Mortgage rate comparison --------------------------------------------------------------

std::vector<std::string> TableLines(const std::string& report) {
    // The table starts after the header's last (empty) line and one more line end.
    auto lines = testing::SplitKeepingEnds(report);
    // Holds copies, not views, because several callers pass a temporary report that is gone by the
    // time they read the lines.
    std::vector<std::string> out;
    bool inTable = false;
    for (auto l : lines) {
        // The flag is set before the push, so the title becomes entry 0, the amounts entry 1 and
        // the first rate row entry 2. The whole line has to match, CR LF included; without a match
        // the result is empty and the callers' size checks fail.
        if (l == "Mortgage Rate Comparisions Report\r\n") inTable = true;
        if (inTable) out.emplace_back(l);
    }
    return out;
}

// Eleven rates run from one point below the loan's own to one above in steps of 0.20, against 90
// to 110 percent of the principal. Cells are not scaled from a rounded payment: 699.21 x 1.1 would
// give 769.13, but the unrounded 699.2145 x 1.1 gives the 769.14 expected here.
TEST(RateComparison, WholeReportAtSevenAndAHalfPercent) {
    // The middle row and column hold the loan's own payment, 699.21.
    auto out = RateComparisonReport(Context(Loan(100000, 7.5f, 360, 699.21)));
    // clang-format off
    std::string expected = Header("$100,000.00", " 7.5") + "\r\n" + CrLfLines({
        kRule,
        "Mortgage Rate Comparisions Report",
        "             90,000.00     95,000.00     100,000.00     105,000.00     110,000.00     ",
        "06.50         568.86          600.47          632.07          663.67          695.28   ",
        "06.70         580.75          613.02          645.28          677.54          709.81   ",
        "06.90         592.74          625.67          658.60          691.53          724.46   ",
        "07.10         604.83          638.43          672.03          705.63          739.23   ",
        "07.30         617.01          651.29          685.57          719.85          754.13   ",
        "07.50         629.29          664.25          699.21          734.17          769.14   ",
        "07.70         641.66          677.31          712.96          748.61          784.26   ",
        "07.90         654.12          690.47          726.81          763.15          799.49   ",
        "08.10         666.67          703.71          740.75          777.79          814.82   ",
        "08.30         679.31          717.05          754.79          792.52          830.26   ",
        "08.50         692.02          730.47          768.91          807.36          845.81   ",
        kRule,
    }) + "\r\n";
    // clang-format on
    EXPECT_REPORT_TEXT(expected, out.workspace);
}

// A label is the loan's rate less 1 plus 0.20 times the row, with two decimals and at least two
// digits before the point. For 0.5 that is -0.50 in row 0 and 0.10 in row 3; the minus goes before
// the padded digits, as in "-00.50".
TEST(RateComparison, RowLabels) {
    // clang-format off
    struct Row {
        float rate;
        std::vector<std::string> labels;
    } rows[] = {
        // 7.375 is exact in binary and rounds half away from zero; 7.575 and the like are
        // read by their decimal form.
        {8.375f, {"07.38", "07.58", "07.78", "07.98", "08.18", "08.38", "08.58", "08.78", "08.98",
                  "09.18", "09.38"}},
        {3, {"02.00", "02.20", "02.40", "02.60", "02.80", "03.00", "03.20", "03.40", "03.60",
             "03.80", "04.00"}},
        {0.5f, {"-00.50", "-00.30", "-00.10", "00.10", "00.30", "00.50", "00.70", "00.90", "01.10",
                "01.30", "01.50"}},
    };
    // clang-format on
    for (const auto& r : rows) {
        auto table =
            TableLines(RateComparisonReport(Context(Loan(100000, r.rate, 360, 0))).workspace);
        ASSERT_EQ(table.size(), 1u + 1 + 11 + 1 + 1) << r.rate;  // title, amounts, rows, rule, end
        for (std::size_t j = 0; j < 11; ++j) {
            const std::string& line = table[2 + j];
            // The label is what stands before the first blank, so a minus sign is compared along
            // with the digits.
            EXPECT_EQ(line.substr(0, line.find(' ')), r.labels[j]) << r.rate << " row " << j;
        }
    }
}

// Each heading is rounded to cents from the exact share: 123456.78 x 0.95 = 117283.941 shows
// 117,283.94, and x 1.05 = 129629.619 shows 129,629.62. A zero principal still gets all five
// columns.
TEST(RateComparison, ColumnAmounts) {
    // clang-format off
    struct Row {
        double principal;
        const char* heading;
    } rows[] = {
        {100000,
         "             90,000.00     95,000.00     100,000.00     105,000.00     110,000.00     "},
        {123456.78,
         "             111,111.10     117,283.94     123,456.78     129,629.62     135,802.46     "},
        {0, "             .00     .00     .00     .00     .00     "},
    };
    // clang-format on
    for (const auto& r : rows) {
        auto table =
            TableLines(RateComparisonReport(Context(Loan(r.principal, 3, 180, 0))).workspace);
        ASSERT_GE(table.size(), 2u);
        EXPECT_EQ(table[1], std::string(r.heading) + "\r\n") << r.principal;
    }
}

TEST(RateComparison, RowsWithoutAnOrdinaryValue) {
    // clang-format off
    struct Row {
        const char* name;
        float rate;
        // Counts rate rows from 0; the title and the amounts line are added as 2 when the table is
        // indexed.
        std::size_t row;
        const char* line;
    } rows[] = {
        // At 0 % the formula is 0/0; the row shows its limit, the amount over the term.
        {"zero rate", 1, 0,
         "00.00         250.00          263.89          277.78          291.67          305.56   "},
        {"just above zero", 1, 1,
         "00.20         257.61          271.93          286.24          300.55          314.86   "},
        // Negative rates still compute from the formula.
        {"negative rate", 0.5f, 0,
         "-00.50         231.65          244.52          257.39          270.26          283.13   "},
        // So high that the single-precision growth factor overflows: i times the amount.
        {"overflowing growth", 1000, 0,
         "999.00         74925.00          79087.50          83250.00          87412.50          91575.00   "},
        {"overflowing growth, own rate", 1000, 5,
         "1000.00         75000.00          79166.66          83333.33          87500.00          91666.66   "},
    };
    // clang-format on
    for (const auto& r : rows) {
        // The loan's own payment is 0, yet the cells hold real payments: the table is worked out
        // from rate, term and amount.
        std::string report = RateComparisonReport(Context(Loan(100000, r.rate, 360, 0))).workspace;
        auto table = TableLines(report);
        ASSERT_GT(table.size(), 2 + r.row) << r.name;
        EXPECT_EQ(table[2 + r.row], std::string(r.line) + "\r\n") << r.name;
        // Searches the whole report, so the header and the other ten rows are covered as well.
        EXPECT_EQ(report.find("nan"), std::string::npos) << r.name;
        EXPECT_EQ(report.find("inf"), std::string::npos) << r.name;
    }
}

TEST(RateComparison, NoTermShowsNoPayment) {
    auto table = TableLines(RateComparisonReport(Context(Loan(100000, 7.5f, 0, 0))).workspace);
    ASSERT_EQ(table.size(), 15u);
    // Entries 2 to 12 are the eleven rate rows. Cutting five characters removes the label, which
    // works because the rates 6.50 to 8.50 all print as two digits, point and two decimals without
    // a sign.
    for (std::size_t j = 2; j < 13; ++j)
        EXPECT_EQ(table[j].substr(5),
                  "         .00          .00          .00          .00          .00   \r\n")
            << j;
}

// --- Damaged records ----------------------------------------------------------------------

// A record read from a damaged file may hold any bits; no report may show "nan" or "inf".
TEST(DamagedRecords, NoReportShowsANonNumber) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* name;
        // FiguresLoan casts the term to 16 bits, so 32767 is the largest term a row can give.
        LoanRecord loan;
    } rows[] = {
        {"rate not a number", Loan(100000, nan, 360, 699.21)},
        {"infinite rate", Loan(100000, inf, 360, 699.21)},
        {"largest rate", Loan(100000, std::numeric_limits<float>::max(), 360, 699.21)},
        {"negative infinite rate", Loan(100000, -inf, 360, 699.21)},
        {"largest amounts", Loan(9e14, 7.5f, 32767, 9e14)},
        {"negative term", Loan(100000, 7.5f, -360, 699.21)},
    };
    // Folding the case also catches spellings such as "NaN" or "INF". The cast to unsigned char is
    // needed because tolower is undefined for negative char values other than EOF.
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (const auto& r : rows) {
        PrepaymentLoad pre;
        pre.table.Set(12, 1000);
        // The braced list holds its own copies of the four texts and lives as long as the loop, so
        // the reference stays valid.
        for (const std::string& text : {YearlySummaryReport(Context(r.loan), pre).workspace,
                                        CostOfLoanReport(Context(r.loan)).workspace,
                                        PrepaymentAnalysisReport(Context(r.loan), pre).workspace,
                                        RateComparisonReport(Context(r.loan)).workspace}) {
            // Plain letters are searched, so new report wording such as "information" would fail
            // here too.
            EXPECT_EQ(lower(text).find("nan"), std::string::npos) << r.name;
            EXPECT_EQ(lower(text).find("inf"), std::string::npos) << r.name;
        }
    }
}

}  // namespace
}  // namespace ferrow
