/*
 * Walks a loan payment by payment, carrying the balance from one row to the next. Interest comes
 * off the payment first, the rest is principal, and the prepayment is subtracted after that. The
 * table overload only wraps its table in a callback, so one loop serves both. SettledSchedule runs
 * that same loop, then corrects the last row.
 */
#include "engine/schedule.h"

#include <cmath>
#include <optional>

#include "engine/recurring.h"

namespace ferrow {
// AnnualRate is a percentage: 6 gives 0.005 a month.
double MonthlyRate(const LoanRecord& loan) {
    return static_cast<double>(loan.AnnualRate) / 100 / 12;
}

std::optional<Money> MonthInterest(double monthlyRate, Money balance) {
    const double value = monthlyRate * balance.ToDouble();
    if (!std::isfinite(value)) return std::nullopt;
    return Money::TryFromDecimal(Decimal::FromDouble(value).RoundedTo(2));
}

ScheduleWalk WalkSchedule(const LoanRecord& loan, const PrepaymentTable& prepayments) {
    return WalkSchedule(loan, [&](int n) { return PrepaymentFor(loan, prepayments, n); });
}

ScheduleWalk WalkSchedule(const LoanRecord& loan, const PrepaymentSource& prepaymentFor) {
    ScheduleWalk walk;
    std::vector<ScheduleRow>& rows = walk.rows;
    if (loan.TermMonths <= 0) return walk;
    rows.reserve(static_cast<std::size_t>(loan.TermMonths));
    int month = loan.StartMonth >= 1 && loan.StartMonth <= 12 ? loan.StartMonth : 1;
    int year = loan.StartYear();
    Money balance = loan.Principal;
    const double monthlyRate = MonthlyRate(loan);
    const Money payment = loan.MonthlyPayment;
    for (int n = 1; n <= loan.TermMonths; ++n) {
        ScheduleRow row;
        row.number = n;
        row.month = month;
        row.year = year;
        row.payment = payment;
        // Kept as Money, so the balance and the year sums stay exact whole cents.
        std::optional<Money> interest = MonthInterest(monthlyRate, balance);
        std::optional<Money> principal, after;
        row.prepayment = prepaymentFor(n);
        // Negative when the payment is below the interest; the balance then grows.
        if (interest) principal = Money::TryDifference(payment, *interest);
        // The balance drops by the rounded principal, the same figure the row shows, so the rows
        // add up.
        if (principal) after = Money::TryDifference(balance, principal->RoundedToCents());
        if (after) after = Money::TryDifference(*after, row.prepayment);
        if (!after) {
            walk.overflowAt = n;
            return walk;
        }
        row.interest = *interest;
        row.principal = principal->RoundedToCents();
        // The last scheduled payment is left out: its row keeps the regular figures though its
        // balance becomes 0.
        const bool paidOff = n < loan.TermMonths && *after <= Money{};
        // Its principal and prepayment take at least the balance, so it pays just that.
        if (paidOff) PayWhatIsOwed(balance, row);
        balance = *after;
        if (paidOff || n == loan.TermMonths) balance = Money{};
        row.balance = balance;
        rows.push_back(row);
        if (paidOff) break;
        if (++month == 13) {
            month = 1;
            ++year;
        }
    }
    return walk;
}

// With 100 owed, principal 60 and prepayment 50 cut the prepayment to 40; principal 60 and
// prepayment 10 raise the principal to 90. Interest stays as it was.
void PayWhatIsOwed(Money owed, ScheduleRow& row) {
    if (row.principal >= owed) {
        row.principal = owed;
        row.prepayment = Money{};
    } else if (row.principal + row.prepayment >= owed) {
        row.prepayment = owed - row.principal;
    } else {
        row.principal = owed - row.prepayment;
    }
    row.payment = row.principal + row.interest;
}

ScheduleWalk SettledSchedule(const LoanRecord& loan, const PrepaymentSource& prepaymentFor) {
    ScheduleWalk walk = WalkSchedule(loan, prepaymentFor);
    std::vector<ScheduleRow>& rows = walk.rows;
    if (walk.overflowAt != 0 || rows.empty() || rows.back().balance != Money{}) return walk;
    // What was owed before the last row is the balance of the row above it, or the whole principal
    // when there is one row. A row already settled by an early payoff comes out unchanged.
    const Money owed = rows.size() >= 2 ? rows[rows.size() - 2].balance : loan.Principal;
    PayWhatIsOwed(owed, rows.back());
    return walk;
}

}  // namespace ferrow
