// What If: the active loan as stored beside the same loan with other figures (a new rate or
// term, extra monthly payments, a lump sum, biweekly payments, refinancing), both walked month
// by month as the yearly schedule walks them, in one block for the workspace.
#pragma once

#include <string>

#include "reports/report.h"
#include "storage/loanrecord.h"

namespace ferrow {

// The window's boxes (or the command line's options) as typed; a blank box is left out.
struct WhatIfEntry {
    std::string newRate;  // percent a year
    std::string newTerm;  // months
    std::string extraMonthly;
    std::string extraFrom;  // the first payment with the extra amount, 1 when blank
    std::string lumpSum;
    std::string lumpAt;
    bool biweekly = false;
    std::string refinanceAt;
    std::string closingCosts;
};

// "Compare": the workspace with the block appended, every line ended by CR LF:
//     85 "=", "Report produced for : " owner, "What If for : " title, an empty line, the column
//     heads, then "Monthly Payment", "Number of Payments", "Payoff Date", "Total Interest",
//     "Total Paid", "Interest Saved" and "Payments Saved", each label padded to 20, ": ", and
//     the values right-justified in 17 characters (money "$###,###,##0.00", dates "MM-YYYY");
//     with refinancing also "Closing Costs" and "Break-even Payment".
// As stored is the loan with its prepayment table and recurring prepayment. Refused, with the
// workspace unchanged and a message saying why, for a text that is not a number as typed, a
// figure out of range, a payment that does not cover the interest, or a payment number
// beyond the payoff.
ReportOutput WhatIfReport(const ReportContext& ctx, const PrepaymentTable& prepayments,
                          const WhatIfEntry& entry);

}  // namespace ferrow
