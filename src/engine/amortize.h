// Layer `engine`: the payment and the amortization. It uses `text`, the loan record of
// `storage` and the C++ standard library only.
//
// Loan arithmetic shared by the editor, the short reports and the charts: the monthly payment
// and the month-by-month amortization of a loan with its individual prepayments.
#pragma once

#include <cstdint>

#include "storage/loanrecord.h"
#include "text/money.h"

namespace ferrow {

// The results of one AmortizeLoan run, kept by the caller until the next run.
struct AmortizationResults {
    Money Balance;                  // owed after the payments (negative when overpaid)
    Money TotalInterest;            // interest contained in those payments
    Money TotalPrincipal;           // principal repaid by the regular payments
    Money TotalPrepaid;             // individual prepayments of those payments
    std::int16_t PaymentsDone = 0;  // payments run, 0 when the inputs were refused
};

// `value` in whole cents as the editor and the schedule show it: the shortest decimal form of the
// double, rounded to two decimals, halves away from zero (writing it with "#####.##" and reading
// it back gives the same).
Money ShownCents(double value);

// The monthly payment of principal and interest, rounded to cents; 0 when the principal, the
// rate (in percent) or the term is below 1.
Money ComputePayment(Money principal, float annualRate, std::int32_t termMonths);
inline Money ComputePayment(const LoanRecord& loan) {
    return ComputePayment(loan.Principal, loan.AnnualRate, loan.TermMonths);
}

// Runs payments 1..n of `loan` against its principal, applying with payment i prepayments(i)
// (none beyond 360) and the record's recurring prepayment where it applies (PrepaymentFor). A loan
// with no rate, principal or payment, or n = 0, is refused: the principal stays owed and everything
// else is 0. A negative n runs no payment either but is kept in PaymentsDone. Every result is
// rounded to the nearest cent.
AmortizationResults AmortizeLoan(const LoanRecord& loan, const PrepaymentTable& prepayments,
                                 std::int16_t n);

}  // namespace ferrow
