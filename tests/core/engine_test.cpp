// The monthly payment and AmortizeLoan, on the figures users check against their bank.
#include <gtest/gtest.h>

#include <limits>
#include <utility>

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

// Low rates use the same formula; 0 % is the principal in equal parts (tests/tools/loan_walks.py).
TEST(ComputePayment, LowAndZeroRates) {
    struct Row {
        double principal;
        float rate;
        int term;
        std::int64_t ticks;
    } rows[] = {
        {10000, 0.5f, 12, 8355900}, {8000, 0.9f, 36, 2253200}, {250000, 0.25f, 360, 7208800},
        {10000, 1, 12, 8378500},    {1000, 0, 12, 833300},     {10000, 0, 7, 14285700},
        {100000, 0, 360, 2777800},  {0.5 * 7 + 1, 0, 7, 6400},  // 4.50 / 7 = 0.6428...
        {1.05, 0, 2, 5300},                                     // 0.525 rounds up
    };
    for (const auto& r : rows) {
        PaymentCalculation calc = CalculatePayment(Money::FromDouble(r.principal), r.rate, r.term);
        EXPECT_EQ(calc.payment, M(r.ticks))
            << r.principal << " at " << r.rate << " over " << r.term;
        EXPECT_EQ(calc.whyNone, "");
    }
}

// The monthly rate is rounded to single precision before the formula runs: on these loans the
// payment in cents is another with the rate kept in double (`loan_walks.py precision`, which
// works both out to 50 digits from the binary rates; the second figure is the double one).
TEST(ComputePayment, TheMonthlyRateIsKeptInSinglePrecision) {
    struct Row {
        double principal;
        float rate;
        int term;
        std::int64_t ticks;
        std::int64_t doubleTicks;
    } rows[] = {
        {1000000, 1.02f, 180, 59937400, 59937500}, {10000, 11.19f, 240, 1045100, 1045200},
        {10000, 14.91f, 360, 1257300, 1257200},    {25000, 9.65f, 360, 2129500, 2129600},
        {200000, 10.66f, 360, 18534500, 18534400}, {300000, 9.78f, 360, 25840700, 25840800},
        {300000, 14.14f, 360, 35878900, 35878800}, {1000000, 13.34f, 240, 119588100, 119588000},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ComputePayment(Money::FromDouble(r.principal), r.rate, r.term), M(r.ticks))
            << r.principal << " at " << r.rate << " over " << r.term << ": " << r.ticks
            << " ticks, not the " << r.doubleTicks << " of a double rate";
    }
}

TEST(ComputePayment, RefusedFiguresGiveZeroAndSayWhy) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Money limit = M(std::numeric_limits<std::int64_t>::max());
    struct Row {
        Money principal;
        float rate;
        int term;
        const char* why;
    } rows[] = {
        {Money::FromDouble(0.99), 7.5f, 360, "the principal is less than 1."},
        {Money::FromDouble(-100), 7.5f, 360, "the principal is less than 1."},
        {Money::FromDouble(100000), -0.5f, 360, "the annual rate is negative."},
        {Money::FromDouble(100000), nan, 360, "the annual rate is negative."},
        {Money::FromDouble(100000), 7.5f, 0, "the term is less than 1 month."},
        {Money::FromDouble(100000), 7.5f, -12, "the term is less than 1 month."},
        {limit, 7.5f, 1, "the payment would be beyond the largest amount the program holds."},
        {Money::FromDouble(100000), std::numeric_limits<float>::max(), 360,
         "the payment would be beyond the largest amount the program holds."},
    };
    for (const auto& r : rows) {
        PaymentCalculation calc = CalculatePayment(r.principal, r.rate, r.term);
        EXPECT_EQ(calc.payment, Money{}) << r.why;
        EXPECT_EQ(calc.whyNone, r.why);
    }
    // The largest principal at 0 % over one month is its own payment, in whole cents.
    EXPECT_EQ(CalculatePayment(limit, 0, 1).payment,
              M(std::numeric_limits<std::int64_t>::max() / 100 * 100));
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
    for (const LoanRecord& loan :
         {Loan(10000, 10, 12, 0), Loan(0, 10, 12, 879.16), Loan(-5, 10, 12, 879.16)}) {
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

TEST(AmortizeLoan, NoPrepaymentsBeyondTheTable) {
    // A damaged term of 400 whose payment barely covers the interest: all 400 payments run,
    // the 360 entries of the table prepay 1 each and nothing is read beyond them.
    PrepaymentTable pre;
    pre.values.fill(1);
    auto res = AmortizeLoan(Loan(10000, 10, 400, 84), pre, 400);
    EXPECT_EQ(res.PaymentsDone, 400);
    EXPECT_EQ(res.TotalPrepaid, M(3600000));
    EXPECT_GT(res.Balance, Money{});
}

// Figures of tests/tools/loan_walks.py: the walk, its payoff rule and its counts.
TEST(AmortizeLoan, PayoffAndCountsBeyondTheLoan) {
    auto cents = [](std::int64_t c) { return Money::FromTicks(c * 100); };
    PrepaymentTable none, third, second, lake;
    third.Set(3, 5000);
    second.Set(2, 5000);
    for (auto [n, amount] : {std::pair{1, 1000}, {3, 500}, {13, 250}}) lake.Set(n, amount);
    LoanRecord boat = Loan(10000, 10, 12, 879.16);
    LoanRecord recurring = boat;
    recurring.FixedPrepayment = Money::FromDouble(250.5);
    recurring.FixedPrepayFrom = 1;
    recurring.FixedPrepayTo = 12;
    LoanRecord halfPercent = Loan(10000, 0.5f, 12, 0);
    halfPercent.MonthlyPayment = ComputePayment(halfPercent);
    struct Row {
        const char* name;
        LoanRecord loan;
        const PrepaymentTable* pre;
        std::int16_t n;
        std::int16_t done;
        std::int64_t balance, interest, principal, prepaid;  // cents
    } rows[] = {
        {"before the prepayment", boat, &third, 2, 2, 840171, 16003, 159829, 0},
        {"with the prepayment", boat, &third, 3, 3, 259257, 23005, 240743, 500000},
        {"after it", boat, &third, 4, 4, 173501, 25165, 326499, 500000},
        // Payment 6 has a principal part above the 870.30 or so still owed: cut to it.
        {"paid off by a payment", boat, &third, 12, 6, 0, 27336, 500000, 500000},
        {"term + 45", boat, &third, 57, 6, 0, 27336, 500000, 500000},
        {"recurring, before", recurring, &second, 4, 4, 67841, 19705, 331959, 600200},
        // Payment 5's principal part covers what is owed: its recurring 250.50 is dropped.
        {"recurring, paid off", recurring, &second, 5, 5, 0, 20270, 399800, 600200},
        {"recurring, the term", recurring, &second, 12, 5, 0, 20270, 399800, 600200},
        {"count 0", boat, &none, 0, 0, 1000000, 0, 0, 0},
        {"the term", boat, &none, 12, 12, -1, 54991, 1000001, 0},
        {"term + 45, nothing owed", boat, &none, 57, 12, 0, 54991, 1000001, 0},
        {"0 %, payment 11", Loan(1000, 0, 12, 83.33), &none, 11, 11, 8337, 0, 91663, 0},
        {"0 %, the term", Loan(1000, 0, 12, 83.33), &none, 12, 12, 4, 0, 99996, 0},
        {"0 %, term + 45", Loan(1000, 0, 12, 83.33), &none, 57, 12, 0, 0, 99996, 0},
        {"0.5 %, the term", halfPercent, &none, 12, 12, 2, 2710, 999998, 0},
        {"0.5 %, term + 45", halfPercent, &none, 57, 12, 0, 2710, 999998, 0},
        {"prepaid, year 2", Loan(100000, 7.5f, 360, 699.21), &lake, 24, 24, 9609318, 1462422,
         215682, 175000},
        {"prepaid, the term", Loan(100000, 7.5f, 360, 699.21), &lake, 360, 339, 0, 13833113,
         9825000, 175000},
        {"prepaid, 405 payments", Loan(100000, 7.5f, 360, 699.21), &lake, 405, 339, 0, 13833113,
         9825000, 175000},
    };
    for (const Row& r : rows) {
        auto res = AmortizeLoan(r.loan, *r.pre, r.n);
        EXPECT_EQ(res.PaymentsDone, r.done) << r.name;
        EXPECT_EQ(res.Balance, cents(r.balance)) << r.name;
        EXPECT_EQ(res.TotalInterest, cents(r.interest)) << r.name;
        EXPECT_EQ(res.TotalPrincipal, cents(r.principal)) << r.name;
        EXPECT_EQ(res.TotalPrepaid, cents(r.prepaid)) << r.name;
        EXPECT_EQ(res.OverflowAt, 0) << r.name;
    }
}

TEST(AmortizeLoan, StopsWhereTheFiguresLeaveTheMoneyRange) {
    // Damaged records whose payment is far below the interest: the balance grows 1 % a month
    // from 1e14 and leaves the range with payment 224 (loan_walks.py); from 9e14 at 30 % the
    // first payment already does.
    struct Row {
        double principal;
        float rate;
        std::int16_t overflowAt;
    } rows[] = {{1e14, 12, 224}, {9e14, 30, 1}};
    for (const Row& r : rows) {
        LoanRecord loan = Loan(r.principal, r.rate, 32767, 1);
        auto res = AmortizeLoan(loan, PrepaymentTable{}, 32767);
        EXPECT_EQ(res.OverflowAt, r.overflowAt);
        EXPECT_EQ(res.PaymentsDone, r.overflowAt - 1);
        EXPECT_LT(res.Balance, Money::FromTicks(std::numeric_limits<std::int64_t>::max()));
    }
    EXPECT_EQ(WalkOverflowMessage(224),
              "The figures of this loan go beyond the largest amount the program holds "
              "(922,337,203,685,477.58) at payment 224; the record is damaged, so no figures "
              "are shown.");
}

}  // namespace
}  // namespace ferrow
