// The Full Detail Report: the stored fields of the active loan and its prepayments so far.
#include <cstdint>
#include <string>

#include "engine/recurring.h"
#include "reports/reportparts.h"
#include "reports/reports.h"
#include "storage/prepayments.h"

namespace ferrow {

ReportOutput FullDetailReport(const ReportContext& ctx, const PrepaymentLoad& prepayments) {
    const LoanRecord& loan = ctx.loan;
    ReportOutput result;
    if (prepayments.message) result.messages.push_back(*prepayments.message);

    // The table holds 360 payments; a longer term from a damaged record adds only the
    // recurring prepayment beyond.
    Money sum;
    for (int i = 1; i <= loan.TermMonths; ++i) sum += PrepaymentFor(loan, prepayments.table, i);

    LineWriter out(ctx.workspace);
    out.Blank();
    WriteLoanDetail(out, "Full Detail Report", loan, ctx.date);
    out.Line("Accumulated Prepayments already made: $", NumberToText(sum), "     ");
    out.Line("Monthly Payment: $", NumberToText(loan.MonthlyPayment));
    out.Blank();
    out.Separator();
    out.Blank();

    result.workspace = std::move(out).Take();
    return result;
}

}  // namespace ferrow
