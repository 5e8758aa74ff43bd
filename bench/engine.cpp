// AmortizeLoan over a whole 360-month loan, mask rendering, and the exact solver's rate,
// months and payment (bench/solver/compare-financial sets these against another library's;
// each sets the counter `answer` to the monthly rate, the months or the payment it found).
#include <benchmark/benchmark.h>

#include "engine/amortize.h"
#include "engine/loansolver.h"
#include "text/textconv.h"

namespace {

using namespace ferrow;

void BM_AmortizeLoan360(benchmark::State& state) {
    LoanRecord loan;
    loan.Principal = Money::FromUnits(100000);
    loan.AnnualRate = 7.5f;
    loan.TermMonths = 360;
    loan.MonthlyPayment = ComputePayment(loan);
    PrepaymentTable pre;
    for (int i = 1; i <= 360; i += 12) pre.Set(i, 250);
    for (auto _ : state) benchmark::DoNotOptimize(AmortizeLoan(loan, pre, 360));
}
BENCHMARK(BM_AmortizeLoan360);

void BM_FormatMaskMoney(benchmark::State& state) {
    Money m = Money::FromDouble(1234567.891);
    for (auto _ : state) benchmark::DoNotOptimize(FormatMask(m, "$###,###.#0"));
}
BENCHMARK(BM_FormatMaskMoney);

void BM_FormatMaskDouble(benchmark::State& state) {
    double v = 562.4999;
    for (auto _ : state) benchmark::DoNotOptimize(FormatMask(v, "#####.##"));
}
BENCHMARK(BM_FormatMaskDouble);

// 200,000 at 6 % a year over 360 months, paying 1,199.10 a month.
LoanFigures ThirtyYearLoan() {
    LoanFigures f;
    f.amount = 200000;
    f.annualRate = 6;
    f.months = 360;
    f.payment = 1199.10;
    return f;
}

void Solve(benchmark::State& state, LoanUnknown unknown) {
    const LoanFigures given = ThirtyYearLoan();
    // Each call's result is made and dropped in the loop, as a caller's would be: assigning it
    // to one kept outside would time a move of its message besides the solve.
    for (auto _ : state) {
        LoanSolveResult each = SolveLoan(given, unknown);
        benchmark::DoNotOptimize(each);
    }
    const LoanSolveResult result = SolveLoan(given, unknown);
    if (!result.solution) {
        state.SkipWithError("no solution");
        return;
    }
    const LoanFigures& f = result.solution->figures;
    const double answer = unknown == LoanUnknown::Rate     ? f.annualRate / 1200
                          : unknown == LoanUnknown::Months ? f.months
                                                           : f.payment;
    state.counters["answer"] = answer;
}

void BM_SolveRate(benchmark::State& state) { Solve(state, LoanUnknown::Rate); }
void BM_SolveMonths(benchmark::State& state) { Solve(state, LoanUnknown::Months); }
void BM_SolvePayment(benchmark::State& state) { Solve(state, LoanUnknown::Payment); }
BENCHMARK(BM_SolveRate);
BENCHMARK(BM_SolveMonths);
BENCHMARK(BM_SolvePayment);

}  // namespace
