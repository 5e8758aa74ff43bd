// The Full Detail Report: the stored fields of the active loan and its prepayments so far.
#include <cstdint>
#include <string>

#include "engine/recurring.h"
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

    std::string text = kSeparatorLine;
    text += "Full Detail Report\r\n";
    text += "Report Date : " + FormatReportDate(ctx.date) + "\r\n\r\n";
    text += "-------- Loan Detail --------->\r\n";
    text += "Title     : " + loan.Title.Utf8() + "\r\n";
    text += "Comments   : " + loan.Comments.Utf8() + "\r\n";
    text += "Principal : $" + NumberToText(loan.Principal) +
            "     Interest  : " + NumberToText(loan.AnnualRate) +
            "%     Term      : " + NumberToText(loan.TermMonths) + " months\r\n";
    text += "Start Month: " + NumberToText(loan.StartMonth) +
            "          Start Year : " + NumberToText(loan.StartYear()) + "\r\n\r\n";
    text += "Accumulated Prepayments already made: $" + NumberToText(sum) + "     \r\n";
    text += "Monthly Payment: $" + NumberToText(loan.MonthlyPayment) + "\r\n\r\n";
    text += kSeparatorLine;
    text += kCrLf;

    result.workspace = ctx.workspace + "\r\n" + text;
    return result;
}

}  // namespace ferrow
