// The month-by-month schedule of a loan as the yearly amortization schedule shows it: interest
// and principal rounded to cents, prepayments applied, the balance set to 0 with the last
// payment. The yearly report and the CSV export both take their figures from here.
#pragma once

#include <functional>
#include <vector>

#include "storage/loanrecord.h"
#include "text/money.h"

namespace ferrow {

struct ScheduleRow {
    int number = 0;  // payment number, from 1
    int month = 1;   // calendar month of the payment, 1..12
    int year = 0;    // calendar year of the payment
    Money prepayment;
    Money payment;  // always the record's MonthlyPayment, also in the last month
    Money principal;
    Money interest;
    Money balance;  // after this payment
};

// Payments 1..TermMonths. A start month outside 1..12 (a damaged record) is walked from January.
std::vector<ScheduleRow> MonthlySchedule(const LoanRecord& loan,
                                         const PrepaymentTable& prepayments);

// The prepayment made with payment n (from 1).
using PrepaymentSource = std::function<Money(int n)>;
// What a walk does when the prepayments pay the loan off before its term: go on with the
// balance below zero (the stored reports' figures), or let the payment that reaches zero take
// only what is owed (the principal part, then the prepayment) and end the walk there.
enum class EarlyPayoff { KeepWalking, EndWalk };
// The same walk with the prepayments `prepaymentFor` gives instead of the loan's own, for the
// questions about other prepayments than the stored ones (what if, the balance chart).
std::vector<ScheduleRow> MonthlySchedule(const LoanRecord& loan,
                                         const PrepaymentSource& prepaymentFor,
                                         EarlyPayoff payoff = EarlyPayoff::EndWalk);

}  // namespace ferrow
