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

// "Compare": the workspace with the block appended, every line ended by CR LF: the opening of
// the short reports titled "What If Report" (separator, title, the common header with the
// report date and the loan's lines), then the column heads ending over their figures, then
// "Monthly Payment", "Number of Payments", "Payoff Date", "Total Interest", "Total Paid",
// "Interest Saved" and "Payments Saved", each label padded to 20, ": ", and the values
// right-justified in 17 characters (money "$###,###,##0.00", dates "MM-YYYY"); with refinancing
// also "Closing Costs", "Net Saved" and "Break-even Payment".
// Each column's last payment pays what is owed, so Total Paid is the principal, the interest and
// any closing costs. A column whose payment stops paying the interest before the loan is paid
// says "never" for its count and date and has no totals, and nothing that depends on them.
// As stored is the loan with its prepayment table and recurring prepayment; they go on by their
// payment numbers in a refinanced loan, whose New Term defaults to the payments its term has
// left. Refused, with the workspace unchanged and a message saying why, for a text that is not
// a number as typed, a figure out of range, a payment number without its amount (or the other
// way round), or a payment number beyond the payoff.
ReportOutput WhatIfReport(const ReportContext& ctx, const PrepaymentTable& prepayments,
                          const WhatIfEntry& entry);

}  // namespace ferrow
