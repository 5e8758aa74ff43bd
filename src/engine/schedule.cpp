#include "engine/schedule.h"

#include "engine/amortize.h"  // ShownCents
#include "engine/recurring.h"

namespace ferrow {

std::vector<ScheduleRow> MonthlySchedule(const LoanRecord& loan,
                                         const PrepaymentTable& prepayments) {
    return MonthlySchedule(
        loan, [&](int n) { return PrepaymentFor(loan, prepayments, n); }, EarlyPayoff::KeepWalking);
}

std::vector<ScheduleRow> MonthlySchedule(const LoanRecord& loan,
                                         const PrepaymentSource& prepaymentFor,
                                         EarlyPayoff payoff) {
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
        row.prepayment = prepaymentFor(n);
        const Money owed = balance;
        balance = balance - row.principal - row.prepayment;
        // Paid off before the term: this payment takes only what was still owed and ends the walk.
        const bool paidOff =
            payoff == EarlyPayoff::EndWalk && n < loan.TermMonths && balance <= Money{};
        if (paidOff) {
            if (row.principal >= owed) {
                row.principal = owed;
                row.prepayment = Money{};
            } else {
                row.prepayment = owed - row.principal;
            }
        }
        if (paidOff || n == loan.TermMonths) balance = Money{};
        row.balance = balance;
        rows.push_back(row);
        if (paidOff) break;
        if (++month == 13) {
            month = 1;
            ++year;
        }
    }
    return rows;
}

}  // namespace ferrow
