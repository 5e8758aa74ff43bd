// The prepayment analysis: what the loan costs without its prepayments and what they save, from
// an unrounded walk over the whole term.
#include <cstdint>
#include <string>

#include "engine/recurring.h"
#include "reports/reportparts.h"
#include "reports/reports.h"
#include "storage/prepayments.h"
#include "text/textfields.h"

namespace ferrow {

ReportOutput PrepaymentAnalysisReport(const ReportContext& ctx, const PrepaymentLoad& prepayments) {
    const LoanRecord& loan = ctx.loan;
    ReportOutput out;
    if (prepayments.message) out.messages.push_back(*prepayments.message);

    LineWriter text(ctx.workspace);
    WriteReportHeader(text, loan, ctx.owner, ctx.date);

    // The walk always runs the whole term: once prepayments have overpaid the loan the balance
    // goes negative and its "interest", below a cent, is no longer counted.
    const double payment = loan.MonthlyPayment.ToDouble();
    const double rateFraction = static_cast<double>(loan.AnnualRate) / 100;
    double balance = loan.Principal.ToDouble();
    double interestTotal = 0;
    Money prepaidTotal;
    int payoff = 0;
    for (int n = 1; n <= loan.TermMonths; ++n) {
        double interest = rateFraction / 12 * balance;
        double principalPart = payment - interest;
        const Money prepayment = PrepaymentFor(loan, prepayments.table, n);
        balance = balance - principalPart - prepayment.ToDouble();
        if (interest < 0.01) interest = 0;
        interestTotal += interest;
        prepaidTotal += prepayment;
        if (balance < payment && payoff == 0) payoff = n;
    }

    const Money outlay = loan.MonthlyPayment * loan.TermMonths;
    const Money interestNotPrepaid = outlay - loan.Principal;

    text.Blank(2);
    text.Line("------------- PrePayment Report -------------");
    text.Line("Total Interest if not PrePaid : ",
              RightJustify(FormatMask(interestNotPrepaid, "$###,###.#0"), 12));
    text.Line("Total Outlay   if not PrePaid : ",
              RightJustify(FormatMask(outlay, "$####,###.#0"), 12));
    text.Blank();
    if (prepaidTotal == Money{}) {
        text.Line(" * * No PrePayments were applied * * ");
        text.Blank();
    } else {
        const int saved = loan.TermMonths - payoff;
        const double totalSaved = interestNotPrepaid.ToDouble() - interestTotal;
        text.Line("Payments saved if     PrePaid : ", RightJustify(FormatMask(saved, "###"), 6),
                  "   (may be a partial payment)");
        text.Line("Total saved if     PrePaid : ",
                  RightJustify(FormatMask(totalSaved, "$####,###.#0"), 12));
    }
    text.Separator();
    text.Blank();

    out.workspace = std::move(text).Take();
    return out;
}

}  // namespace ferrow
