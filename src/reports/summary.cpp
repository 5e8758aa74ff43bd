// The yearly summary: one line per calendar year of the loan's own unrounded walk, which stops
// as soon as the balance falls below one payment or the loan is paid off.
#include <cstdint>
#include <string>

#include "engine/amortize.h"  // WalkOverflowMessage
#include "engine/recurring.h"
#include "reports/reportparts.h"
#include "reports/reports.h"
#include "storage/prepayments.h"

namespace ferrow {
namespace {

// The pieces follow one another without padding, so the columns only line up while the
// amounts keep their width; that is how the report has always looked.
void YearLine(LineWriter& out, int year, double interest, double principal, double balance,
              int paymentNo) {
    out.Line(NumberToText(year), "     ", FormatMask(interest, "$##,###.#0"), "        ",
             FormatMask(principal, "$###,###.#0"), "      ", FormatMask(balance, "$###,###.#0"),
             "      ", FormatMask(paymentNo, "###"));
}

}  // namespace

ReportOutput YearlySummaryReport(const ReportContext& ctx, const PrepaymentLoad& prepayments) {
    const LoanRecord& loan = ctx.loan;
    ReportOutput out;
    if (prepayments.message) out.messages.push_back(*prepayments.message);

    LineWriter text(ctx.workspace);
    WriteLoanDetail(text, "Yearly Summary Report", loan, ctx.date);
    text.Line("Year   YTD-Interest   YTD-Principal   Balance   Ending-Pymt#");

    const double payment = loan.MonthlyPayment.ToDouble();
    const double rateFraction = static_cast<double>(loan.AnnualRate) / 100;
    double balance = loan.Principal.ToDouble();
    double ytdInterest = 0, ytdPrincipal = 0;
    int endingPayment = loan.TermMonths;
    int years = 0;
    for (int n = 1; n <= loan.TermMonths; ++n) {
        double interest = rateFraction / 12 * balance;
        double principalPart = payment - interest;
        double prepayment = PrepaymentFor(loan, prepayments.table, n).ToDouble();
        const double before = balance;
        balance = balance - principalPart - prepayment;
        // A payment before the last that takes the balance to 0 or below pays off what is owed.
        const bool paidOff = n < loan.TermMonths && balance <= 0;
        if (paidOff) {
            if (principalPart >= before) principalPart = before;
            balance = 0;
        }
        // The balance has taken the interest as it was; only the sums leave out what is below
        // a cent.
        if (interest < 0.01) interest = 0;
        ytdInterest += interest;
        ytdPrincipal += principalPart;
        if (!Money::TryFromDouble(balance) || !Money::TryFromDouble(ytdInterest) ||
            !Money::TryFromDouble(ytdPrincipal)) {
            out.workspace = ctx.workspace;
            out.messages.push_back(Message::Plain(WalkOverflowMessage(n)));
            return out;
        }
        bool last = paidOff || balance < payment;
        if (last) endingPayment = n;
        if ((loan.StartMonth + n - 1) % 12 == 0) {
            ++years;
            YearLine(text, years + loan.StartYear() - 1, ytdInterest, ytdPrincipal, balance, n);
            ytdInterest = ytdPrincipal = 0;
        }
        if (last) break;
    }
    YearLine(text, years + loan.StartYear(), ytdInterest, ytdPrincipal, balance, endingPayment);
    text.Blank();
    text.Separator();
    text.Blank();

    out.workspace = std::move(text).Take();
    return out;
}

}  // namespace ferrow
