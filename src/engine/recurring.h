// The prepayment made with each payment of a loan: the individual amount of its detail file plus
// the recurring monthly amount of the record. Every calculation that applies prepayments asks
// here, so the two kinds are added in one place only.
#pragma once

#include "storage/loanrecord.h"
#include "text/money.h"

namespace ferrow {

// True when the record's recurring prepayment applies to `payment`: a positive FixedPrepayment
// and FixedPrepayFrom <= payment <= FixedPrepayTo. A record whose amount is 0 (every record the
// editor wrote before the amount could be typed) never prepays anything this way.
bool RecurringPrepaymentApplies(const LoanRecord& loan, int payment);

// prepayments(payment) plus FixedPrepayment where it applies. With 100 a month from payment 13
// to 120 and an individual 500 with payment 13, payment 13 prepays 600 and payment 121 nothing.
Money PrepaymentFor(const LoanRecord& loan, const PrepaymentTable& prepayments, int payment);

}  // namespace ferrow
