// The month-by-month schedule of a loan as the yearly amortization schedule shows it: interest
// and principal rounded to cents, prepayments applied, the balance set to 0 with the last
// payment. The yearly report and the CSV export both take their figures from here.
#pragma once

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

}  // namespace ferrow
