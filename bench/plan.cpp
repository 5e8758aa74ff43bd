// The payoff plan: the builder's plan of 100 loans over 30 years against a plain loop doing the
// same walk (the stored schedules from the start and the plan's months, with the same interest
// rounding; aim: at most 3), and the `ferrowick plan` process on a household's three loans
// against the smallest C++ process (aim: at most 1.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "engine/amortize.h"
#include "engine/schedule.h"
#include "process_bench.h"
#include "reports/payoffplan.h"

namespace {

using namespace ferrow;
using ferrow::testing::Cents;
using ferrow::testing::TestLoan;
using ferrow::testing::Units;

// 100 loans of 30 years from January 2027, 5,000 to 500,000 at 2 to 22 %, the budget their
// payments and 100 more: the plan runs 30 years less a few months.
PayoffPlanContext HundredLoans(Money& budget) {
    // The payments are added to the caller's budget, not assigned, so it must come in as a fresh
    // zero Money; one used before would carry its old sum into the plan.
    PayoffPlanContext ctx;
    ctx.date = CivilDate{2027, 1, 1};
    for (int i = 1; i <= 100; ++i) {
        PlanLoan l;
        l.record = i;
        // The rate repeats every 21 loans: loan 1 pays 3 %, loan 20 pays 22 %, loan 21 drops to 2
        // % and loan 22 is back at 3 %. Principal grows with i, so size and rate order differ.
        l.loan = TestLoan("Loan " + std::to_string(i))
                     .Principal(Units(5000 * i))
                     .Rate(2.0f + static_cast<float>(i % 21))
                     .Term(360)
                     .Starting(1, 2027);
        // Worked out from the principal, rate and term just set, so it has to follow the builder
        // chain.
        l.loan.MonthlyPayment = ComputePayment(l.loan);
        budget += l.loan.MonthlyPayment;
        ctx.loans.push_back(l);
    }
    // With just the sum of the payments there would be nothing extra to hand out in the first
    // month.
    budget += Units(100);
    return ctx;
}

void BM_Plan100Loans30Years(benchmark::State& state) {
    Money budget;
    const PayoffPlanContext ctx = HundredLoans(budget);
    // The plan takes its budget as text, so the sum is formatted once, outside the timed loop.
    const PayoffPlanEntry entry{FormatMask(budget, "0.00"), "avalanche", "", "01-2027"};
    for (auto _ : state) {
        PlannedPayoff planned = PlanPayoff(ctx, entry);
        benchmark::DoNotOptimize(planned);
    }
    // Both end months count, hence the 1 added: a plan that is debt free in January 2027 itself
    // gives 1, not 0. This further run of the plan is untimed.
    state.counters["months"] = PlanPayoff(ctx, entry).plan.planDebtFree - PlanMonth(2027, 1) + 1;
}
BENCHMARK(BM_Plan100Loans30Years)->Unit(benchmark::kMillisecond);

// The same walk as plainly as it can be written: each loan's stored schedule summed, then the
// months of the plan over arrays, the extra going to the loans in avalanche order.
Money PlainWalk(const PayoffPlanContext& ctx, Money budget) {
    const std::size_t n = ctx.loans.size();
    std::vector<Money> balance(n), payment(n), interest(n), due(n);
    std::vector<double> rate(n);
    Money storedInterest;
    for (std::size_t i = 0; i < n; ++i) {
        const LoanRecord& loan = ctx.loans[i].loan;
        rate[i] = MonthlyRate(loan);
        payment[i] = loan.MonthlyPayment;
        balance[i] = loan.Principal;
        // The stored schedule runs down a copy, because balance[i] must still hold the full
        // principal when the plan's months start below.
        Money b = loan.Principal;
        // The last payment is not capped, so b may end below zero; that stops the loop just as
        // zero does, and b is not used afterwards.
        for (int k = 1; k <= loan.TermMonths && b > Money{}; ++k) {
            const Money in = *MonthInterest(rate[i], b);
            storedInterest += in;
            b = b - (payment[i] - in);
        }
    }
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    // Highest rate first. std::sort is not stable, so loans of equal rate, such as 1 and 22 at 3
    // %, may come in either order.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return ctx.loans[a].loan.AnnualRate > ctx.loans[b].loan.AnnualRate;
    });
    Money planInterest;
    for (bool owing = true; owing;) {
        Money sum;
        // A first pass over the loans fixes every due amount, since the extra is known only once
        // all of them are summed. Both passes skip repaid loans by the same test, so old interest
        // and due values are not read again.
        for (std::size_t i : order) {
            if (balance[i] == Money{}) continue;
            interest[i] = *MonthInterest(rate[i], balance[i]);
            // The last payment shrinks to what is owed: with a balance of 100, interest of 1 and a
            // payment of 150, due is 101 and the other 49 stays in the budget as extra.
            due[i] = std::min(payment[i], balance[i] + interest[i]);
            sum += due[i];
        }
        // A repaid loan adds nothing to sum, so its whole former payment turns into extra for the
        // loans still owing.
        Money extra = budget - sum;
        owing = false;
        for (std::size_t i : order) {
            if (balance[i] == Money{}) continue;
            const Money left = balance[i] + interest[i] - due[i];
            // Capped at what is left, so a balance stops at exactly zero, which the skip tests
            // rely on; the unspent extra passes to the next loan in order.
            const Money give = std::min(extra, left);
            extra -= give;
            balance[i] = left - give;
            planInterest += interest[i];
            owing = owing || balance[i] > Money{};
        }
    }
    // Returning both sums makes the result depend on both walks, so the compiler cannot drop
    // either.
    return storedInterest + planInterest;
}

void BM_Plan100LoansPlainLoop(benchmark::State& state) {
    Money budget;
    const PayoffPlanContext ctx = HundredLoans(budget);
    for (auto _ : state) benchmark::DoNotOptimize(PlainWalk(ctx, budget));
}
BENCHMARK(BM_Plan100LoansPlainLoop)->Unit(benchmark::kMillisecond);

// Both in turn, so a machine that gets busier shifts both alike; the ratio of the medians.
void BM_Plan100LoansAgainstPlainLoop(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Money budget;
    const PayoffPlanContext ctx = HundredLoans(budget);
    const PayoffPlanEntry entry{FormatMask(budget, "0.00"), "avalanche", "", "01-2027"};
    std::vector<double> planMs, plainMs;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        PlannedPayoff planned = PlanPayoff(ctx, entry);
        // planned lives until the end of the iteration, so destroying it falls outside both timed
        // spans.
        benchmark::DoNotOptimize(planned);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(PlainWalk(ctx, budget));
        const auto t2 = Clock::now();
        planMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        plainMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        // For an even count this is the upper of the two middle values: index 2 of 4.
        return v[v.size() / 2];
    };
    state.counters["plan_ms"] = median(planMs);
    state.counters["plain_ms"] = median(plainMs);
    state.counters["ratio"] = median(planMs) / median(plainMs);
}
BENCHMARK(BM_Plan100LoansAgainstPlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// A household's folder: a house, a car and a student loan.
class ThreeLoans {
  public:
    ThreeLoans() {
        const LoanRecord loans[] = {TestLoan("House")
                                        .Serial(1)
                                        .Principal(Units(250000))
                                        .Rate(6.5f)
                                        .Term(360)
                                        .Starting(1, 2020)
                                        .Payment(Cents(158017)),
                                    TestLoan("Car")
                                        .Serial(2)
                                        .Principal(Units(32000))
                                        .Rate(7.9f)
                                        .Term(72)
                                        .Starting(6, 2024)
                                        .Payment(Cents(55950)),
                                    TestLoan("Student loan")
                                        .Serial(3)
                                        .Principal(Units(40000))
                                        .Rate(5.25f)
                                        .Term(120)
                                        .Starting(9, 2021)
                                        .Payment(Cents(42917))};
        // The stream is local to the constructor, so the file is flushed and closed before any
        // process is started on the folder.
        std::ofstream data(dir_.Path() / "Ferrow.dat", std::ios::binary);
        for (const LoanRecord& loan : loans) {
            const auto bytes = EncodeRecord(loan);
            data.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    std::vector<std::string> Args() const {
        // The three payments come to 2,568.84, so a budget of 3,500 leaves 931.16 extra in a month
        // when all are due in full.
        return {"plan",   "--budget",   "3500",    "--dir", dir_.Path().string(),
                "--date", "01-03-2027", "--owner", "Bench"};
    }

  private:
    ferrow::testing::TempDir dir_;
};

void BM_PlanCommandAgainstHello(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    // Kept outside the loop, so that writing the folder is untimed and the path in the arguments
    // stays valid for each run.
    const ThreeLoans folder;
    const std::vector<std::string> plan = folder.Args();
    std::vector<double> helloMs, planMs;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bool ok = ferrow::bench::RunQuietly(FERROWICK_HELLO, {});
        const auto t1 = Clock::now();
        // The call stands before ok, so the plan process runs and is timed even when the hello
        // process failed.
        ok = ferrow::bench::RunQuietly(FERROWICK_BINARY, plan) && ok;
        const auto t2 = Clock::now();
        if (!ok) state.SkipWithError("a process failed");
        // A failed pair is still recorded, so a failure in the first iteration leaves the medians
        // a value to index.
        helloMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        planMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["hello_ms"] = median(helloMs);
    state.counters["plan_ms"] = median(planMs);
    state.counters["ratio"] = median(planMs) / median(helloMs);
}
// Wall time is needed here, because the work happens in child processes, whose CPU time is not
// counted as this process's own.
BENCHMARK(BM_PlanCommandAgainstHello)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
