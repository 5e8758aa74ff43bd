// LoanBeyondRange, which the record editor's store and the import hold loans to, says a loan's
// figures leave the amounts the program holds exactly when the walk over its term says so: its
// quick bound never lets a loan through that the walk would stop on.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "editing/editing.h"
#include "engine/amortize.h"
#include "storage/prepayments.h"

namespace ferrow {
namespace {

TEST(LoanRange, AgreesWithTheWalkOverItsTerm) {
    std::mt19937_64 random(32767);
    auto pick = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    int beyond = 0;
    for (int k = 0; k < 20000; ++k) {
        LoanRecord loan;
        // Principals from 1 to the largest amount, spread over their orders of magnitude.
        loan.Principal = Money::FromTicks(static_cast<std::int64_t>(std::pow(10.0, pick(4, 18.9))));
        loan.AnnualRate = static_cast<float>(pick(0, 99.99));
        loan.TermMonths = static_cast<std::int16_t>(pick(1, 999.9));
        loan.MonthlyPayment =
            k % 3 == 0 ? Money::FromTicks(static_cast<std::int64_t>(std::pow(10.0, pick(0, 18.5))))
                       : ComputePayment(loan);
        if (k % 4 == 0) {
            loan.FixedPrepayment = Money::FromUnits(static_cast<std::int64_t>(pick(1, 1e6)));
            loan.FixedPrepayFrom = 1;
            loan.FixedPrepayTo = loan.TermMonths;
        }
        const bool walkStops =
            AmortizeLoan(loan, PrepaymentTable{}, loan.TermMonths).OverflowAt != 0;
        EXPECT_EQ(LoanBeyondRange(loan).has_value(), walkStops)
            << loan.Principal.ToDouble() << " " << loan.AnnualRate << " " << loan.TermMonths;
        beyond += walkStops ? 1 : 0;
    }
    EXPECT_GT(beyond, 100);  // the walk stops often enough for the comparison to mean something
}

}  // namespace
}  // namespace ferrow
