/*
 * Gives the prepayment that goes with one payment number: the table's figure, raised by the
 * record's recurring amount when the test in the first function passes for that number.
 */
#include "engine/recurring.h"

namespace ferrow {

bool RecurringPrepaymentApplies(const LoanRecord& loan, int payment) {
    return loan.FixedPrepayment > Money{} && payment >= loan.FixedPrepayFrom &&
           payment <= loan.FixedPrepayTo;
}

Money PrepaymentFor(const LoanRecord& loan, const PrepaymentTable& prepayments, int payment) {
    const Money individual = Money::FromUnits(prepayments(payment));
    return RecurringPrepaymentApplies(loan, payment) ? individual + loan.FixedPrepayment
                                                     : individual;
}

}  // namespace ferrow
