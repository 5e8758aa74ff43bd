// The month-by-month schedule of a loan as the yearly amortization schedule shows it: interest
// and principal rounded to cents, prepayments applied, the balance set to 0 with the last
// payment. The yearly report and the CSV export both take their figures from here.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "storage/loanrecord.h"
#include "text/money.h"

namespace ferrow {

// A month's interest on `balance` at the record's rate, in whole cents (the shortest decimal
// form of the double, halves away from zero); nothing when it leaves the Money range. Every
// month walk takes its interest from here, so the schedule and the walks over several loans
// agree to the cent.
double MonthlyRate(const LoanRecord& loan);
std::optional<Money> MonthInterest(double monthlyRate, Money balance);

struct ScheduleRow {
    int number = 0;  // payment number, from 1
    int month = 1;   // calendar month of the payment, 1..12
    int year = 0;    // calendar year of the payment
    Money prepayment;
    // The record's MonthlyPayment, also in the last month; principal + interest in the month
    // that pays the loan off early.
    Money payment;
    Money principal;
    Money interest;
    Money balance;  // after this payment
};

struct ScheduleWalk {
    std::vector<ScheduleRow> rows;
    // The payment whose figures would have left the Money range (a damaged record): the rows
    // stop before it. 0 when none.
    int overflowAt = 0;
};

// Payments 1..TermMonths, or up to the payment before the last that takes the balance to 0 or
// below: that one pays the loan off with what is owed (its principal cut to the balance and its
// prepayment to nothing, or else its prepayment to what the principal leaves), its balance is 0
// and it is the last row. A start month outside 1..12 (a damaged record) is walked from January.
ScheduleWalk WalkSchedule(const LoanRecord& loan, const PrepaymentTable& prepayments);
inline std::vector<ScheduleRow> MonthlySchedule(const LoanRecord& loan,
                                                const PrepaymentTable& prepayments) {
    return WalkSchedule(loan, prepayments).rows;
}

// The prepayment made with payment n (from 1).
using PrepaymentSource = std::function<Money(int n)>;
// The same walk with the prepayments `prepaymentFor` gives instead of the loan's own, for the
// questions about other prepayments than the stored ones (what if, the balance chart).
ScheduleWalk WalkSchedule(const LoanRecord& loan, const PrepaymentSource& prepaymentFor);
inline std::vector<ScheduleRow> MonthlySchedule(const LoanRecord& loan,
                                                const PrepaymentSource& prepaymentFor) {
    return WalkSchedule(loan, prepaymentFor).rows;
}

// The last row of a walk (the one whose balance is 0) made to pay exactly what was owed before
// it, `owed`, plus its interest: the principal part first, up to what is owed, then the
// prepayment, and what both leave falls to the principal. Its payment is principal + interest.
void PayWhatIsOwed(Money owed, ScheduleRow& row);

// WalkSchedule with its last row paying what is owed, so that the principal parts and
// prepayments of the rows add up to the principal: the figures of the CSV export and of the
// totals the program adds to the reports (what if, the balance chart).
ScheduleWalk SettledSchedule(const LoanRecord& loan, const PrepaymentSource& prepaymentFor);

}  // namespace ferrow
