// AmortizeLoan over a whole 360-month loan, and mask rendering.
#include <benchmark/benchmark.h>

#include "engine/amortize.h"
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

}  // namespace
