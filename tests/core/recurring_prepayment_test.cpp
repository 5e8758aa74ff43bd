// The recurring monthly prepayment of a record (FixedPrepayment from FixedPrepayFrom to
// FixedPrepayTo): which payments it adds to, and that every calculation applying prepayments
// treats it exactly like the same amounts typed into the detail file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/amortize.h"
#include "engine/recurring.h"
#include "engine/schedule.h"
#include "report_check.h"
#include "report_fixtures.h"
#include "reports/piechart.h"
#include "reports/reports.h"
#include "reports/yearly.h"

namespace ferrow {
namespace {

using testing::LakeHouse;
using testing::LakeHousePrepayments;

LoanRecord WithRecurring(LoanRecord loan, Money amount, int from, int to) {
    loan.FixedPrepayment = amount;
    loan.FixedPrepayFrom = static_cast<std::int16_t>(from);
    loan.FixedPrepayTo = static_cast<std::int16_t>(to);
    return loan;
}

// --- Which payments prepay what ---------------------------------------------------------------

struct ForCase {
    const char* name;
    double amount;  // FixedPrepayment
    int from, to;
    int payment;
    int individual;   // the detail file's entry for the payment
    double expected;  // the payment's whole prepayment
};

class PrepaymentForTest : public ::testing::TestWithParam<ForCase> {};

TEST_P(PrepaymentForTest, AddsTheRecurringAmountInsideItsRange) {
    const ForCase& c = GetParam();
    LoanRecord loan = WithRecurring(LakeHouse(), Money::FromDouble(c.amount), c.from, c.to);
    loan.TermMonths = 480;
    PrepaymentTable table;
    table.Set(c.payment, c.individual);
    EXPECT_EQ(PrepaymentFor(loan, table, c.payment), Money::FromDouble(c.expected));
}

const ForCase kForCases[] = {
    {"NoAmountNoRecurring", 0, 1, 360, 5, 0, 0},
    {"NoAmountKeepsTheTableEntry", 0, 1, 360, 5, 250, 250},
    {"BeforeTheFirstPayment", 100, 13, 120, 12, 0, 0},
    {"FirstPaymentOfTheRange", 100, 13, 120, 13, 0, 100},
    {"LastPaymentOfTheRange", 100, 13, 120, 120, 0, 100},
    {"AfterTheLastPayment", 100, 13, 120, 121, 0, 0},
    {"AddedToTheTableEntry", 100, 13, 120, 13, 500, 600},
    {"CentsAreKept", 100.5, 1, 360, 50, 0, 100.5},
    {"ASinglePaymentRange", 75, 7, 7, 7, 0, 75},
    {"ARangeBackwardsPrepaysNothing", 100, 120, 13, 50, 0, 0},
    {"NegativeAmountOfADamagedRecordIgnored", -100, 1, 360, 5, 0, 0},
    {"BeyondTheTableOnlyTheRecurringAmount", 100, 1, 480, 400, 999, 100},
};
INSTANTIATE_TEST_SUITE_P(Recurring, PrepaymentForTest, ::testing::ValuesIn(kForCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The same as typing the amounts into the detail file -----------------------------------------

// Lake House prepays 1000, 500 and 250 with payments 1, 3 and 13; on top 100 a month from
// payment 13 to 120. The same loan without a recurring amount but with 100 more in the detail
// file for each of those payments must give the same figures everywhere.
LoanRecord Recurring() { return WithRecurring(LakeHouse(), Money::FromUnits(100), 13, 120); }

PrepaymentLoad TypedIn() {
    PrepaymentLoad load = LakeHousePrepayments();
    for (int k = 13; k <= 120; ++k) load.table.Set(k, load.table(k) + 100);
    return load;
}

// The common header gains its recurring prepayment line; nothing else differs.
std::string WithHeaderLine(std::string text) {
    const std::string after = "Starting Month and Year :  7, 1994\r\n";
    const auto at = text.find(after);
    if (at != std::string::npos) {
        text.insert(
            at + after.size(),
            "PrePayment: $ 100   starting with payment  13 and ending with payment  120\r\n");
    }
    return text;
}

ReportContext Context(const LoanRecord& loan) {
    return ReportContext{loan, "Jane Doe", CivilDate{1996, 3, 7}, "Before\r\n"};
}

TEST(RecurringPrepayment, AmortizeLoanAsIfTypedIn) {
    for (std::int16_t n : {1, 12, 13, 14, 60, 120, 121, 200, 360}) {
        const AmortizationResults a = AmortizeLoan(Recurring(), LakeHousePrepayments().table, n);
        const AmortizationResults b = AmortizeLoan(LakeHouse(), TypedIn().table, n);
        EXPECT_EQ(a.Balance, b.Balance) << n;
        EXPECT_EQ(a.TotalInterest, b.TotalInterest) << n;
        EXPECT_EQ(a.TotalPrincipal, b.TotalPrincipal) << n;
        EXPECT_EQ(a.TotalPrepaid, b.TotalPrepaid) << n;
    }
    // 1000 + 500 + 250 individually and 108 x 100 recurring.
    EXPECT_EQ(AmortizeLoan(Recurring(), LakeHousePrepayments().table, 360).TotalPrepaid,
              Money::FromUnits(12550));
}

TEST(RecurringPrepayment, ReportsAsIfTypedIn) {
    const LoanRecord loan = Recurring();
    const PrepaymentLoad own = LakeHousePrepayments();
    const ReportContext ctx = Context(loan);
    const ReportContext plain = Context(LakeHouse());
    const PrepaymentLoad typed = TypedIn();

    EXPECT_REPORT_TEXT(FullDetailReport(plain, typed).workspace,
                       FullDetailReport(ctx, own).workspace);
    EXPECT_REPORT_TEXT(WithHeaderLine(BalloonReport(plain, typed, {"150", "20000"}).workspace),
                       BalloonReport(ctx, own, {"150", "20000"}).workspace);
    EXPECT_REPORT_TEXT(WithHeaderLine(RemainingBalanceReport(plain, typed, {"100"}).workspace),
                       RemainingBalanceReport(ctx, own, {"100"}).workspace);
    EXPECT_REPORT_TEXT(WithHeaderLine(EquityReport(plain, typed, {"130", "150000"}).workspace),
                       EquityReport(ctx, own, {"130", "150000"}).workspace);
    EXPECT_REPORT_TEXT(YearlySummaryReport(plain, typed).workspace,
                       YearlySummaryReport(ctx, own).workspace);
    EXPECT_REPORT_TEXT(WithHeaderLine(PrepaymentAnalysisReport(plain, typed).workspace),
                       PrepaymentAnalysisReport(ctx, own).workspace);
    for (const YearlySelection& selection :
         {YearlySelection{false, false, "1995", "1"}, YearlySelection{false, true, "1994", "40"},
          YearlySelection{true, true, "2003", "3"}}) {
        const YearlyOutput a = YearlyScheduleReport(ctx, own, selection);
        const YearlyOutput b = YearlyScheduleReport(plain, typed, selection);
        EXPECT_REPORT_TEXT(b.workspace, a.workspace) << selection.startYear;
        EXPECT_EQ(a.printJob, b.printJob) << selection.startYear;
    }
}

TEST(RecurringPrepayment, ChartsAsIfTypedIn) {
    const auto slices = [](const PieChartData& chart) {
        std::vector<float> values;
        for (const PieSlice& s : chart.slices) values.push_back(s.value);
        return values;
    };
    EXPECT_EQ(slices(PrepaymentSavingsChart(Recurring(), LakeHousePrepayments().table)),
              slices(PrepaymentSavingsChart(LakeHouse(), TypedIn().table)));
    EXPECT_EQ(
        slices(EstimatedValueChart(Recurring(), LakeHousePrepayments().table, {"130", "150000"})),
        slices(EstimatedValueChart(LakeHouse(), TypedIn().table, {"130", "150000"})));
}

TEST(RecurringPrepayment, AloneItStillCountsAsPrepaid) {
    // No detail file amounts at all: the analysis and the chart must not say nothing was
    // prepaid.
    const LoanRecord loan = WithRecurring(LakeHouse(), Money::FromUnits(100), 13, 120);
    const PrepaymentLoad none;
    const std::string text = PrepaymentAnalysisReport(Context(loan), none).workspace;
    EXPECT_EQ(text.find("No PrePayments were applied"), std::string::npos);
    EXPECT_NE(text.find("Payments saved if     PrePaid : "), std::string::npos);
    EXPECT_GT(PrepaymentSavingsChart(loan, none.table).slices[1].value, 0.0f);
}

TEST(RecurringPrepayment, CentsReachTheResults) {
    // 10000 at 10 % over 12 months paying 879.16, 100.50 a month with payments 2 and 3. Worked in
    // Python with every store rounded to four decimals (decimal, half up):
    //   bal 9204.1733, 8301.2147, 7390.7315; interest 229.2115; principal 2408.2685; prepaid 201
    // and then to cents.
    LoanRecord loan = testing::FiguresLoan({"Boat"}, 10000, 10, 12, 879.16);
    loan = WithRecurring(loan, Money::FromDouble(100.5), 2, 3);
    const AmortizationResults r = AmortizeLoan(loan, PrepaymentTable{}, 3);
    EXPECT_EQ(r.Balance, Money::FromDouble(7390.73));
    EXPECT_EQ(r.TotalInterest, Money::FromDouble(229.21));
    EXPECT_EQ(r.TotalPrincipal, Money::FromDouble(2408.27));
    EXPECT_EQ(r.TotalPrepaid, Money::FromDouble(201));

    const std::vector<ScheduleRow> rows = MonthlySchedule(loan, PrepaymentTable{});
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0].prepayment, Money{});
    EXPECT_EQ(rows[1].prepayment, Money::FromDouble(100.5));
    EXPECT_EQ(rows[2].prepayment, Money::FromDouble(100.5));
    EXPECT_EQ(rows[3].prepayment, Money{});
    // Interest to the cent on the balance: 83.33 on 10000, 9204.17 after payment 1 (879.16 -
    // 83.33 = 795.83), then 76.70 on it.
    EXPECT_EQ(rows[1].interest, Money::FromDouble(76.70));
    EXPECT_EQ(rows[1].balance, Money::FromDouble(8301.21));
}

}  // namespace
}  // namespace ferrow
