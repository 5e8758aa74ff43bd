#include "engine/schedule.h"

#include "engine/recurring.h"
#include "text/decimal.h"

namespace ferrow {
namespace {

// Rounds to cents the way the schedule always has: the shortest decimal form of the double,
// halves away from zero, which is what writing it with "#####.##" and reading it back gives.
// Kept as Money so the balance and the year sums stay exact whole cents.
Money ToCents(double value) { return Money::FromDecimal(Decimal::FromDouble(value).RoundedTo(2)); }

}  // namespace

std::vector<ScheduleRow> MonthlySchedule(const LoanRecord& loan,
                                         const PrepaymentTable& prepayments) {
    std::vector<ScheduleRow> rows;
    if (loan.TermMonths <= 0) return rows;
    rows.reserve(static_cast<std::size_t>(loan.TermMonths));
    int month = loan.StartMonth >= 1 && loan.StartMonth <= 12 ? loan.StartMonth : 1;
    int year = loan.StartYear();
    Money balance = loan.Principal;
    const double monthlyRate = static_cast<double>(loan.AnnualRate) / 100 / 12;
    const Money payment = loan.MonthlyPayment;
    for (int n = 1; n <= loan.TermMonths; ++n) {
        ScheduleRow row;
        row.number = n;
        row.month = month;
        row.year = year;
        row.payment = payment;
        row.interest = ToCents(monthlyRate * balance.ToDouble());
        row.principal = (payment - row.interest).RoundedToCents();
        row.prepayment = PrepaymentFor(loan, prepayments, n);
        balance = balance - row.principal - row.prepayment;
        if (n == loan.TermMonths) balance = Money{};
        row.balance = balance;
        rows.push_back(row);
        if (++month == 13) {
            month = 1;
            ++year;
        }
    }
    return rows;
}

}  // namespace ferrow
