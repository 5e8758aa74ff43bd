// The extended cost of the loan over its full term, without prepayments. Money products and
// differences are exact, so the cost is the figure a bank statement shows to the cent.
#include <string>

#include "text/textfields.h"
#include "reports/reports.h"

namespace ferrow {

ReportOutput CostOfLoanReport(const ReportContext& ctx) {
    const LoanRecord& loan = ctx.loan;
    const Money total = loan.MonthlyPayment * loan.TermMonths;
    const Money cost = total - loan.Principal;
    auto field = [](Money m) { return RightJustify(FormatMask(m, "$####,###.00"), 12); };

    std::string text = WriteReportHeader(ctx.workspace, loan, ctx.owner, ctx.date);
    text += kSeparatorLine;
    text += "Extended Cost of Loan Report\r\n";
    text += "             Payments       -           Principal       =        Est. Cost\r\n";
    text += field(total) + " " + field(loan.Principal) + " " + field(cost) + "\r\n";
    text += kSeparatorLine;

    ReportOutput out;
    out.workspace = std::move(text);
    return out;
}

}  // namespace ferrow
