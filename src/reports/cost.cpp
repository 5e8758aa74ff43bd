// The extended cost of the loan over its full term, without prepayments. Money products and
// differences are exact, so the cost is the figure a bank statement shows to the cent.
#include <string>

#include "reports/reportparts.h"
#include "reports/reports.h"
#include "text/textfields.h"

namespace ferrow {

ReportOutput CostOfLoanReport(const ReportContext& ctx) {
    const LoanRecord& loan = ctx.loan;
    const Money total = loan.MonthlyPayment * loan.TermMonths;
    const Money cost = total - loan.Principal;
    auto field = [](Money m) { return RightJustify(FormatMask(m, "$####,###.00"), 12); };

    LineWriter text(ctx.workspace);
    WriteReportHeader(text, loan, ctx.owner, ctx.date);
    text.Separator();
    text.Line("Extended Cost of Loan Report");
    text.Line("             Payments       -           Principal       =        Est. Cost");
    text.Line(field(total), " ", field(loan.Principal), " ", field(cost));
    text.Separator();

    ReportOutput out;
    out.workspace = std::move(text).Take();
    return out;
}

}  // namespace ferrow
