#include "engine/amortize.h"

#include <cmath>

#include "engine/recurring.h"
#include "text/textconv.h"

namespace ferrow {

Money ShownCents(double value) {
    return Money::FromDecimal(Decimal::FromDouble(value).RoundedTo(2));
}

Money ComputePayment(Money principal, float annualRate, std::int32_t termMonths) {
    if (principal < Money::FromUnits(1) || !(annualRate >= 1.0f) || termMonths < 1) return Money{};
    // The monthly rate is kept in single precision; the rest is double.
    float r = annualRate / 100.0f / 12.0f;
    double rd = r;
    double payment =
        principal.ToDouble() / ((1.0 - std::pow(1.0 + rd, -static_cast<double>(termMonths))) / rd);
    // Rendered with two decimals and read back, as the editor shows it.
    return ShownCents(payment);
}

AmortizationResults AmortizeLoan(const LoanRecord& loan, const PrepaymentTable& prepayments,
                                 std::int16_t n) {
    AmortizationResults res;
    res.Balance = loan.Principal;
    if (n == 0 || loan.AnnualRate == 0 || !std::isfinite(loan.AnnualRate) ||
        loan.Principal <= Money{} || loan.MonthlyPayment == Money{})
        return res;
    if (n < 0) {
        // No payment runs; the count is kept so the report can say what was asked for.
        res.PaymentsDone = n;
        return res;
    }
    res.PaymentsDone = n;
    const double rate = static_cast<double>(loan.AnnualRate);
    const double payment = loan.MonthlyPayment.ToDouble();
    for (int i = 1; i <= n; ++i) {
        double balance = res.Balance.ToDouble();
        double interest = rate / 100 / 12 * balance;
        double principalPart = payment - interest;
        double prepayment = PrepaymentFor(loan, prepayments, i).ToDouble();
        res.Balance = Money::FromDouble(balance - principalPart - prepayment);
        res.TotalInterest = Money::FromDouble(res.TotalInterest.ToDouble() + interest);
        res.TotalPrincipal = Money::FromDouble(res.TotalPrincipal.ToDouble() + principalPart);
        res.TotalPrepaid = Money::FromDouble(res.TotalPrepaid.ToDouble() + prepayment);
    }
    res.Balance = res.Balance.RoundedToCents();
    res.TotalInterest = res.TotalInterest.RoundedToCents();
    res.TotalPrincipal = res.TotalPrincipal.RoundedToCents();
    res.TotalPrepaid = res.TotalPrepaid.RoundedToCents();
    return res;
}

}  // namespace ferrow
