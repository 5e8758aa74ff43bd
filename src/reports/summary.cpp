// The yearly summary: one line per calendar year of the loan's own unrounded walk, which stops
// as soon as the balance falls below one payment.
#include <cstdint>
#include <string>

#include "engine/recurring.h"
#include "reports/reports.h"
#include "storage/prepayments.h"

namespace ferrow {
namespace {

std::string Line(std::string_view text) {
    std::string out(text);
    out += kCrLf;
    return out;
}

std::string SummaryHeading(const LoanRecord& loan, const CivilDate& date) {
    std::string out = kSeparatorLine;
    out += Line("Yearly Summary Report");
    out += Line("Report Date : " + FormatReportDate(date));
    out += kCrLf;
    out += Line("-------- Loan Detail --------->");
    out += Line("Title     : " + loan.Title.Utf8());
    out += Line("Comments   : " + loan.Comments.Utf8());
    out += Line("Principal : $" + NumberToText(loan.Principal) +
                "     Interest  : " + NumberToText(loan.AnnualRate) +
                "%     Term      : " + NumberToText(loan.TermMonths) + " months");
    out += Line("Start Month: " + NumberToText(loan.StartMonth) +
                "          Start Year : " + NumberToText(loan.StartYear()));
    out += kCrLf;
    return out;
}

// The pieces follow one another without padding, so the columns only line up while the
// amounts keep their width; that is how the report has always looked.
std::string YearLine(int year, double interest, double principal, double balance, int paymentNo) {
    return Line(NumberToText(year) + "     " + FormatMask(interest, "$##,###.#0") + "        " +
                FormatMask(principal, "$###,###.#0") + "      " +
                FormatMask(balance, "$###,###.#0") + "      " + FormatMask(paymentNo, "###"));
}

}  // namespace

ReportOutput YearlySummaryReport(const ReportContext& ctx, const PrepaymentLoad& prepayments) {
    const LoanRecord& loan = ctx.loan;
    ReportOutput out;
    if (prepayments.message) out.messages.push_back(*prepayments.message);

    std::string text = ctx.workspace + SummaryHeading(loan, ctx.date);
    text += Line("Year   YTD-Interest   YTD-Principal   Balance   Ending-Pymt#");

    const double payment = loan.MonthlyPayment.ToDouble();
    const double rateFraction = static_cast<double>(loan.AnnualRate) / 100;
    double balance = loan.Principal.ToDouble();
    double ytdInterest = 0, ytdPrincipal = 0;
    int endingPayment = loan.TermMonths;
    int years = 0;
    for (int n = 1; n <= loan.TermMonths; ++n) {
        double interest = rateFraction / 12 * balance;
        double principalPart = payment - interest;
        const double prepayment = PrepaymentFor(loan, prepayments.table, n).ToDouble();
        balance = balance - principalPart - prepayment;
        // The balance has taken the interest as it was; only the sums leave out what is below
        // a cent, which is all interest once prepayments have overpaid the loan.
        if (interest < 0.01) interest = 0;
        ytdInterest += interest;
        ytdPrincipal += principalPart;
        bool last = balance < payment;
        if (last) endingPayment = n;
        if ((loan.StartMonth + n - 1) % 12 == 0) {
            ++years;
            text += YearLine(years + loan.StartYear() - 1, ytdInterest, ytdPrincipal, balance, n);
            ytdInterest = ytdPrincipal = 0;
        }
        if (last) break;
    }
    text += YearLine(years + loan.StartYear(), ytdInterest, ytdPrincipal, balance, endingPayment);
    text += kCrLf;
    text += std::string(55, '=');
    text += kCrLf;
    text += kCrLf;

    out.workspace = std::move(text);
    return out;
}

}  // namespace ferrow
