// The reports that walk a loan through AmortizeLoan, once the loan is paid off or its record is
// damaged beyond the Money range: counts beyond the loan stop at its last payment, and figures
// that cannot be held are not shown at all.
#include <gtest/gtest.h>

#include "engine/amortize.h"
#include "report_check.h"
#include "report_fixtures.h"
#include "reports/piechart.h"
#include "reports/reports.h"
#include "reports/yearly.h"
#include "storage/prepayments.h"

namespace ferrow {
namespace {

using testing::CrLfLines;
using testing::LakeHouse;
using testing::LakeHousePrepayments;

const CivilDate kDate{1996, 3, 7};
const std::string k12(12, ' ');

ReportContext Context(LoanRecord loan, std::string workspace = "") {
    return ReportContext{std::move(loan), "Jane Doe", kDate, std::move(workspace)};
}

// Its prepayments pay the Lake House off with payment 339 (tests/tools/loan_walks.py): 98250
// of principal, 1750 prepaid and 138331.13 of interest, whatever count beyond that is asked.
TEST(RemainingBalanceReport, CountsBeyondThePayoffStopAtIt) {
    const std::string body = CrLfLines({
        "339 Payments of  have been made.",
        "Your investment in Principal : " + k12 + "$100,000.00   which includes: " + k12 +
            "$1,750.00  in prepayments",
        "Your investment in Interest  : " + k12 + "$138,331.13 ",
        "",
        "The remaining balance due is : " + k12 + "$.00 ",
        "",
        "",
    });
    for (const char* count : {"339", "360", "405", "32767"}) {
        ReportOutput out =
            RemainingBalanceReport(Context(LakeHouse()), LakeHousePrepayments(), {count});
        EXPECT_NE(out.workspace.find("\r\n" + body), std::string::npos) << count << "\n"
                                                                        << out.workspace;
    }
    // "As of Today" in March 2026 counts 380 payments for a loan of July 1994.
    const std::string asOfToday = AsOfTodayPayments(LakeHouse(), CivilDate{2026, 3, 1});
    EXPECT_EQ(asOfToday, " 380");
    ReportOutput out =
        RemainingBalanceReport(Context(LakeHouse()), LakeHousePrepayments(), {asOfToday});
    EXPECT_NE(out.workspace.find("\r\n" + body), std::string::npos);
}

// 9e14 at 30 % paying 1 a month: the first payment's balance, 9.225e14, is beyond the range.
LoanRecord Damaged() {
    return testing::TestLoan("Damaged")
        .Principal(Money::FromUnits(900'000'000'000'000))
        .Rate(30)
        .Term(32767)
        .Payment(Money::FromUnits(1))
        .Starting(1, 2000);
}

TEST(DamagedRecord, WalksBeyondTheMoneyRangeShowNoFigures) {
    const std::vector<Message> said{Message::Plain(WalkOverflowMessage(1))};
    const PrepaymentLoad none;
    const ReportContext ctx = Context(Damaged(), "before\r\n");
    std::vector<std::pair<const char*, ReportOutput>> outs = {
        {"balloon", BalloonReport(ctx, none, {"12", "0"})},
        {"remaining", RemainingBalanceReport(ctx, none, {"12"})},
        {"equity", EquityReport(ctx, none, {"12", "150000"})},
        {"summary", YearlySummaryReport(ctx, none)},
    };
    for (const auto& [name, out] : outs) {
        EXPECT_EQ(out.workspace, "before\r\n") << name;
        EXPECT_EQ(out.messages, said) << name;
    }
    YearlyOutput yearly = YearlyScheduleReport(ctx, none, {true, true, "2000", "5"});
    EXPECT_EQ(yearly.workspace, "before\r\n");
    EXPECT_EQ(yearly.messages, said);
    EXPECT_TRUE(yearly.printJob.empty());
    EXPECT_TRUE(EstimatedValueChart(Damaged(), none.table, {"12", "150000"}).slices.empty());
}

}  // namespace
}  // namespace ferrow
