// The monthly payment and AmortizeLoan, on the figures users check against their bank.
#include <gtest/gtest.h>

#include "engine/amortize.h"
#include "shared/test_loan.h"

namespace ferrow {
namespace {

LoanRecord Loan(double principal, float rate, int term, double payment) {
    return testing::TestLoan()
        .Principal(Money::FromDouble(principal))
        .Rate(rate)
        .Term(term)
        .Payment(Money::FromDouble(payment));
}

Money M(std::int64_t ticks) { return Money::FromTicks(ticks); }

TEST(ComputePayment, WorkedExamples) {
    struct Row {
        double principal;
        float rate;
        int term;
        std::int64_t ticks;
    } rows[] = {
        {100000, 7.5f, 360, 6992100},
        {10000, 10, 12, 8791600},
        {150000, 8.25f, 180, 14552100},
        {100000, 7, 360, 6653000},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ComputePayment(Money::FromDouble(r.principal), r.rate, r.term), M(r.ticks))
            << r.principal << " at " << r.rate << " over " << r.term;
}

TEST(ComputePayment, RefusedFiguresGiveZero) {
    EXPECT_EQ(ComputePayment(Money::FromDouble(100000), 0.99f, 360), Money{});
    EXPECT_EQ(ComputePayment(Money::FromDouble(0.99), 7.5f, 360), Money{});
    EXPECT_EQ(ComputePayment(Money::FromDouble(100000), 7.5f, 0), Money{});
    EXPECT_EQ(ComputePayment(Money::FromDouble(100000), 7.5f, -12), Money{});
    EXPECT_EQ(
        ComputePayment(Money::FromDouble(100000), std::numeric_limits<float>::quiet_NaN(), 360),
        Money{});
}

TEST(AmortizeLoan, ZeroPaymentsLeavesThePrincipal) {
    auto res = AmortizeLoan(Loan(10000, 10, 12, 879.16), PrepaymentTable{}, 0);
    EXPECT_EQ(res.Balance, M(100000000));
    EXPECT_EQ(res.TotalInterest, Money{});
    EXPECT_EQ(res.TotalPrincipal, Money{});
    EXPECT_EQ(res.TotalPrepaid, Money{});
    EXPECT_EQ(res.PaymentsDone, 0);
}

TEST(AmortizeLoan, RefusedLoans) {
    // A rate below 1 % gets no payment from the editor, and the engine then refuses the loan.
    LoanRecord lowRate = Loan(10000, 0.5f, 12, 0);
    lowRate.MonthlyPayment = ComputePayment(lowRate);
    for (const LoanRecord& loan :
         {lowRate, Loan(10000, 0, 12, 879.16), Loan(0, 10, 12, 879.16), Loan(-5, 10, 12, 879.16)}) {
        auto res = AmortizeLoan(loan, PrepaymentTable{}, 6);
        EXPECT_EQ(res.PaymentsDone, 0);
        EXPECT_EQ(res.Balance, loan.Principal);
        EXPECT_EQ(res.TotalInterest, Money{});
        EXPECT_EQ(res.TotalPrincipal, Money{});
    }
}

// A negative count runs nothing and leaves the totals at zero (not $.01 each), but is kept.
TEST(AmortizeLoan, NegativeCountIsKeptButRunsNothing) {
    auto res = AmortizeLoan(Loan(10000.5678, 10, 12, 879.16), PrepaymentTable{}, -5);
    EXPECT_EQ(res.PaymentsDone, -5);
    EXPECT_EQ(res.Balance, M(100005678));
    EXPECT_EQ(res.TotalInterest, Money{});
    EXPECT_EQ(res.TotalPrincipal, Money{});
    EXPECT_EQ(res.TotalPrepaid, Money{});
}

// 10000 at 10 % with 879.16: after 6 payments 5124.4493 / 399.4093 / 4875.5507 before rounding.
// Each goes to its nearest cent; adding half a cent first would make the principal 4875.56.
TEST(AmortizeLoan, RoundsEachResultToTheNearestCent) {
    auto six = AmortizeLoan(Loan(10000, 10, 12, 879.16), PrepaymentTable{}, 6);
    EXPECT_EQ(six.PaymentsDone, 6);
    EXPECT_EQ(six.Balance, M(51244500));
    EXPECT_EQ(six.TotalInterest, M(3994100));
    EXPECT_EQ(six.TotalPrincipal, M(48755500));
    EXPECT_EQ(six.TotalPrepaid, Money{});

    // After the last payment the balance is a little below zero: -0.0143 before rounding.
    auto twelve = AmortizeLoan(Loan(10000, 10, 12, 879.16), PrepaymentTable{}, 12);
    EXPECT_EQ(twelve.Balance, M(-100));
    EXPECT_EQ(twelve.TotalInterest, M(5499100));
    EXPECT_EQ(twelve.TotalPrincipal, M(100000100));
}

TEST(AmortizeLoan, PrepaymentLowersTheBalanceByItselfAndTheInterestSaved) {
    LoanRecord loan = Loan(100000, 7.5f, 360, 699.21);
    PrepaymentTable pre;
    pre.Set(1, 1000);
    auto without = AmortizeLoan(loan, PrepaymentTable{}, 12);
    auto with = AmortizeLoan(loan, pre, 12);
    EXPECT_EQ(with.TotalPrepaid, M(10000000));
    // 1000 x (1 + 0.075/12)^11 = 1070.94: the prepayment and eleven months of interest on it.
    EXPECT_EQ(without.Balance - with.Balance, M(10709400));
    EXPECT_EQ(with.Balance, M(980072800));
    EXPECT_EQ(without.Balance, M(990782200));
}

TEST(AmortizeLoan, RunsPastTheTermAndBeyondTheTable) {
    // More payments than the term drive the balance below zero; payments past 360 have no
    // prepayment and never read outside the table.
    PrepaymentTable pre;
    pre.values.fill(1);
    auto res = AmortizeLoan(Loan(10000, 10, 12, 879.16), pre, 400);
    EXPECT_EQ(res.PaymentsDone, 400);
    EXPECT_EQ(res.TotalPrepaid, M(3600000));
    EXPECT_LT(res.Balance, Money{});
}

}  // namespace
}  // namespace ferrow
