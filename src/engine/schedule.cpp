#include "engine/schedule.h"

#include "engine/amortize.h"  // ShownCents
#include "engine/recurring.h"

namespace ferrow {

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
        // Kept as Money, so the balance and the year sums stay exact whole cents.
        row.interest = ShownCents(monthlyRate * balance.ToDouble());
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
