// Every report builder, the calculator and the chart arithmetic on one 360-month loan with
// prepayments, in process: the work a command does once its inputs are in memory.
#include "reports/reports.h"

#include <benchmark/benchmark.h>

#include "reports/piechart.h"
#include "reports/tvm.h"
#include "reports/yearly.h"
#include "storage/prepayments.h"

namespace {

using namespace ferrow;

// 100000 at 7 % from January 1990 (665.30 a month), 250 prepaid with every sixth payment.
struct Fixture {
    ReportContext ctx;
    PrepaymentLoad prepayments;

    // Fills everything in memory, so the benchmarks that use it start from the same inputs and the
    // timed loops need no set-up of their own.
    Fixture() {
        ctx.loan.SerialNo = 1;
        ctx.loan.Title.Assign("Thirty years from 1990");
        ctx.loan.Comments.Assign("Benchmark loan");
        ctx.loan.Principal = Money::FromUnits(100000);
        ctx.loan.AnnualRate = 7.0f;
        ctx.loan.TermMonths = 360;
        ctx.loan.StartMonth = 1;
        // The year is held as an offset from 1964, so 1990 is stored as 26.
        ctx.loan.StartYearIndex = 1990 - 1964;
        // A unit is 10,000 ticks, so 6,653,000 ticks are 665.30.
        ctx.loan.MonthlyPayment = Money::FromTicks(6653000);
        ctx.loan.PrepayFileName.Assign("Det1.Dat");
        ctx.owner = "Benchmark Owner";
        ctx.date = CivilDate{1996, 3, 7};
        // Indexed by payment number, from 6 to 360 in steps of 6: 60 entries, the last on the
        // loan's final payment.
        for (int n = 6; n <= 360; n += 6) prepayments.table.Set(n, 250);
    }
};

// Built on the first call and shared after that. Callers fetch it before their loop, so building
// it is not timed, and it is const, so one benchmark can't change the input of the next.
const Fixture& Loan() {
    static const Fixture fixture;
    return fixture;
}

void BM_FullDetail(benchmark::State& state) {
    const auto& f = Loan();
    // DoNotOptimize keeps the compiler from dropping a report nobody reads. The result is a
    // temporary, so freeing it is part of the time.
    for (auto _ : state) benchmark::DoNotOptimize(FullDetailReport(f.ctx, f.prepayments));
}
BENCHMARK(BM_FullDetail);

void BM_Payment(benchmark::State& state) {
    const auto& f = Loan();
    for (auto _ : state) benchmark::DoNotOptimize(PaymentReport(f.ctx));
}
BENCHMARK(BM_Payment);

void BM_Balloon(benchmark::State& state) {
    const auto& f = Loan();
    // The entry is text, so any conversion the builder makes is timed with it. 360 is the loan's
    // last payment number.
    BalloonEntry entry{"360", ""};
    for (auto _ : state) benchmark::DoNotOptimize(BalloonReport(f.ctx, f.prepayments, entry));
}
BENCHMARK(BM_Balloon);

void BM_RemainingBalance(benchmark::State& state) {
    const auto& f = Loan();
    RemainingEntry entry{"360"};
    for (auto _ : state)
        benchmark::DoNotOptimize(RemainingBalanceReport(f.ctx, f.prepayments, entry));
}
BENCHMARK(BM_RemainingBalance);

void BM_Equity(benchmark::State& state) {
    const auto& f = Loan();
    EquityEntry entry{"360", "150,000"};
    for (auto _ : state) benchmark::DoNotOptimize(EquityReport(f.ctx, f.prepayments, entry));
}
BENCHMARK(BM_Equity);

void BM_YearlyContinuous30(benchmark::State& state) {
    const auto& f = Loan();
    // 360 payments from January 1990 end in December 2019, so 30 years from 1990 cover the whole
    // loan.
    YearlySelection selection{false, true, "1990", "30"};
    for (auto _ : state)
        benchmark::DoNotOptimize(YearlyScheduleReport(f.ctx, f.prepayments, selection));
}
BENCHMARK(BM_YearlyContinuous30);

// Differs from the benchmark above only in the first flag, so the gap between the two times is
// what that flag costs.
void BM_YearlyContinuous30Printed(benchmark::State& state) {
    const auto& f = Loan();
    YearlySelection selection{true, true, "1990", "30"};
    for (auto _ : state)
        benchmark::DoNotOptimize(YearlyScheduleReport(f.ctx, f.prepayments, selection));
}
BENCHMARK(BM_YearlyContinuous30Printed);

void BM_YearlySingle(benchmark::State& state) {
    const auto& f = Loan();
    // 2019 is the loan's last year, payments 349 to 360; the 348 payments of the 29 years before
    // it come first.
    YearlySelection selection{false, false, "2019", ""};
    for (auto _ : state)
        benchmark::DoNotOptimize(YearlyScheduleReport(f.ctx, f.prepayments, selection));
}
BENCHMARK(BM_YearlySingle);

void BM_YearlySummary(benchmark::State& state) {
    const auto& f = Loan();
    for (auto _ : state) benchmark::DoNotOptimize(YearlySummaryReport(f.ctx, f.prepayments));
}
BENCHMARK(BM_YearlySummary);

// Takes the context alone: the prepayments are not passed, as in the payment and rate comparison
// reports.
void BM_CostOfLoan(benchmark::State& state) {
    const auto& f = Loan();
    for (auto _ : state) benchmark::DoNotOptimize(CostOfLoanReport(f.ctx));
}
BENCHMARK(BM_CostOfLoan);

void BM_PrepaymentAnalysis(benchmark::State& state) {
    const auto& f = Loan();
    for (auto _ : state) benchmark::DoNotOptimize(PrepaymentAnalysisReport(f.ctx, f.prepayments));
}
BENCHMARK(BM_PrepaymentAnalysis);

void BM_RateComparison(benchmark::State& state) {
    const auto& f = Loan();
    for (auto _ : state) benchmark::DoNotOptimize(RateComparisonReport(f.ctx));
}
BENCHMARK(BM_RateComparison);

void BM_TimeValueOfMoney(benchmark::State& state) {
    // The three figures fit together: 36 payments of 332.14 pay off 10000 at 1 % a period. The
    // shared loan plays no part here.
    TvmEntry entry{"10000", "", "36", "", "332.14"};
    for (auto _ : state) benchmark::DoNotOptimize(TimeValueOfMoney(entry, "Benchmark Owner", ""));
}
BENCHMARK(BM_TimeValueOfMoney);

void BM_CostOfLoanChart(benchmark::State& state) {
    const auto& f = Loan();
    // Working out the chart's figures and drawing it are both inside the timed call. The three
    // chart benchmarks pass the same last three numbers, so their times differ by the chart and
    // not by its dimensions.
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawPieChart(CostOfLoanChart(f.ctx.loan), 5775, 2775, 195));
}
BENCHMARK(BM_CostOfLoanChart);

void BM_EstimatedValueChart(benchmark::State& state) {
    const auto& f = Loan();
    EquityEntry entry{"360", "150,000"};
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawPieChart(
            EstimatedValueChart(f.ctx.loan, f.prepayments.table, entry), 5775, 2775, 195));
}
BENCHMARK(BM_EstimatedValueChart);

// Needs no entry, unlike the estimated value chart; like that one it takes the bare prepayment
// table, not the whole PrepaymentLoad the reports are given.
void BM_PrepaymentSavingsChart(benchmark::State& state) {
    const auto& f = Loan();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            DrawPieChart(PrepaymentSavingsChart(f.ctx.loan, f.prepayments.table), 5775, 2775, 195));
}
BENCHMARK(BM_PrepaymentSavingsChart);

}  // namespace
