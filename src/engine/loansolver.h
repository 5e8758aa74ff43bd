// The exact loan solver: for monthly compounding with payments at the end of each month,
//     A * g^n - P * (g^n - 1) / i = B,   i = annual rate / 1200, g = 1 + i,
// given four of amount A, rate, months n and payment P (and the final balance B), the fifth.
// Unlike the calculator's constant-ratio rate this is the rate the figures really carry:
// 10000 over 36 months at 332.14 is 12.0 % (the approximation says 12.694 %).
#pragma once

#include <optional>
#include <string>

namespace ferrow {

enum class LoanUnknown { Amount, Rate, Months, Payment };

struct LoanFigures {
    double amount = 0;      // A, the present value; positive for an ordinary loan
    double annualRate = 0;  // percent a year
    double months = 0;      // n, may have a fraction
    double payment = 0;     // P, paid at the end of every month
    double balance = 0;     // B, owed after the n-th payment
};

struct LoanSolution {
    LoanFigures figures;  // the given ones and the solved one
    // When the months were solved and are not whole: the last, partial payment, made with payment
    // ceil(n), that leaves exactly the final balance (the balance after the full payments before
    // it, with its month's interest, less the final balance).
    std::optional<double> lastPayment;
};

struct LoanSolveResult {
    std::optional<LoanSolution> solution;
    std::string error;  // why there is none
    // When the rate was solved and the only one that fits is below 0 (the payments and the final
    // balance add up to less than the amount): that rate, percent a year. There is no solution
    // then and the caller says so with the figure.
    std::optional<double> negativeRate;
};

struct SolveOptions {
    int maxIterations = 200;  // steps of the rate search per bracket before it gives up
};

// The rate is found by Newton's method kept inside a bracket of the root (bisection whenever a
// step would leave it or not shrink it enough), to within 1e-14 a month (1.2e-12 percent a year).
// Where several rates fit (a negative final balance can give two), the one nearest 0 that is not
// negative is taken;
// when it is below 0 there is no solution (negativeRate). A search that does not settle is a
// failure with its own message, never its last guess.
LoanSolveResult SolveLoan(const LoanFigures& given, LoanUnknown unknown,
                          const SolveOptions& options = {});

// The balance owed after `months` payments, from the formula above.
double BalanceAfter(const LoanFigures& figures, double months);

}  // namespace ferrow
