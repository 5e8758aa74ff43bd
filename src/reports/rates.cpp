// The mortgage rate comparison: the monthly payment for 11 rates around the loan's rate and 5
// amounts around its principal. The payment keeps the single-precision steps of the table the
// users have always compared with, so its cents agree with earlier printouts.
#include <cmath>
#include <limits>
#include <string>

#include "reports/reportparts.h"
#include "reports/reports.h"

namespace ferrow {
namespace {

// The annuity payment for an annual rate in percent, an amount and a term in months.
double ComparisonPayment(float rate, Money amount, int term) {
    if (term == 0) return 0;  // no payments, nothing to pay per month
    const double a = amount.ToDouble();
    const float i = ToSingle(static_cast<double>(rate) / 1200);
    const float onePlusI = 1.0f + i;
    const float f = ToSingle(std::pow(static_cast<double>(onePlusI), term));
    const float iTimesF = i * f;
    const float fMinus1 = f - 1.0f;
    // At a rate of 0 (or one so small that 1 + i is 1 in single precision) the formula is 0/0;
    // its limit is the amount spread evenly over the term.
    if (fMinus1 == 0) return a / term;
    double payment = static_cast<double>(iTimesF) * a / static_cast<double>(fMinus1);
    if (std::isfinite(payment)) return payment;
    // A rate so high that the single-precision growth factor overflows: the same annuity in
    // double precision, which tends to i times the amount.
    payment = static_cast<double>(i) * a / (1 - std::pow(static_cast<double>(onePlusI), -term));
    return std::isfinite(payment) ? payment : 0;
}

}  // namespace

ReportOutput RateComparisonReport(const ReportContext& ctx) {
    const LoanRecord& loan = ctx.loan;
    const Money p = loan.Principal;
    const Money first = p - Money::FromDouble(0.1 * p.ToDouble());
    const Money step = Money::FromDouble(0.05 * p.ToDouble());
    Money amounts[5];
    for (int k = 0; k < 5; ++k) amounts[k] = first + step * k;

    LineWriter text(ctx.workspace);
    WriteReportHeader(text, loan, ctx.owner, ctx.date);
    text.Blank();
    text.Separator();
    text.Line("Mortgage Rate Comparisions Report");
    text.Text(std::string(13, ' '));
    for (Money a : amounts) text.Text(FormatMask(a, "###,###.00"), "     ");
    text.Line();
    for (int j = 0; j <= 10; ++j) {
        const float rate =
            ToSingle(static_cast<double>(loan.AnnualRate - 1.0f) + 0.2 * static_cast<double>(j));
        text.Text(FormatMask(rate, "00.00"), "  ");
        for (Money a : amounts)
            text.Text("       ", FormatMask(ComparisonPayment(rate, a, loan.TermMonths), "####.00"),
                      "   ");
        text.Line();
    }
    text.Separator();
    text.Blank();

    ReportOutput out;
    out.workspace = std::move(text).Take();
    return out;
}

}  // namespace ferrow
