// Layer `engine`: the payment and the amortization. It uses `text`, the loan record of
// `storage` and the C++ standard library only.
//
// Loan arithmetic shared by the editor, the short reports and the charts: the monthly payment
// and the month-by-month amortization of a loan with its individual prepayments.
#pragma once

#include <cstdint>
#include <string>

#include "storage/loanrecord.h"
#include "text/money.h"

namespace ferrow {

// The results of one AmortizeLoan run, kept by the caller until the next run.
struct AmortizationResults {
    Money Balance;                  // owed after the payments (0 once the loan is paid off)
    Money TotalInterest;            // interest contained in those payments
    Money TotalPrincipal;           // principal repaid by the regular payments
    Money TotalPrepaid;             // individual prepayments of those payments
    std::int16_t PaymentsDone = 0;  // payments run, 0 when the inputs were refused
    // The payment whose figures would have left the Money range (only a damaged record gets
    // there): the walk stopped before it and the figures are not to be shown. 0 when none.
    std::int16_t OverflowAt = 0;
};

// `value` in whole cents as the editor and the schedule show it: the shortest decimal form of the
// double, rounded to two decimals, halves away from zero (writing it with "#####.##" and reading
// it back gives the same).
Money ShownCents(double value);

// The monthly payment of principal and interest, rounded to cents, and when there is none, why
// (a text that completes "Payment not computed: ").
struct PaymentCalculation {
    Money payment;
    std::string whyNone;       // empty when the payment was computed
    bool beyondRange = false;  // none because it would leave the Money range
};

// For a positive rate the annuity payment; at 0 % the principal divided by the term, rounded to
// cents. No payment for a principal below 1, a negative rate, a term below 1 month or a payment
// beyond the Money range.
PaymentCalculation CalculatePayment(Money principal, float annualRate, std::int32_t termMonths);
inline Money ComputePayment(Money principal, float annualRate, std::int32_t termMonths) {
    return CalculatePayment(principal, annualRate, termMonths).payment;
}
inline Money ComputePayment(const LoanRecord& loan) {
    return ComputePayment(loan.Principal, loan.AnnualRate, loan.TermMonths);
}

// Runs payments 1..n of `loan` against its principal, applying with payment i prepayments(i)
// (none beyond 360) and the record's recurring prepayment where it applies (PrepaymentFor).
// A payment before the last that would take the balance to 0 or below pays the loan off: its
// principal part is cut to the balance (and its prepayment to nothing), or else its prepayment
// to what the principal part leaves, and the walk ends there. A count beyond the term stops at
// the last payment with nothing owed. A loan with no principal or payment, or n = 0, is refused:
// the principal stays owed and everything else is 0. A negative n runs no payment either but is
// kept in PaymentsDone. Every result is rounded to the nearest cent.
AmortizationResults AmortizeLoan(const LoanRecord& loan, const PrepaymentTable& prepayments,
                                 std::int16_t n);

// What a report says instead of figures when a walk stopped at `payment` because its figures
// left the Money range.
std::string WalkOverflowMessage(int payment);

}  // namespace ferrow
