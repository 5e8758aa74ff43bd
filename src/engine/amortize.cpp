#include "engine/amortize.h"

#include <cmath>
#include <optional>

#include "engine/recurring.h"
#include "text/textconv.h"

namespace ferrow {

Money ShownCents(double value) {
    return Money::FromDecimal(Decimal::FromDouble(value).RoundedTo(2));
}

PaymentCalculation CalculatePayment(Money principal, float annualRate, std::int32_t termMonths) {
    PaymentCalculation calc;
    if (principal < Money::FromUnits(1)) {
        calc.whyNone = "the principal is less than 1.";
        return calc;
    }
    if (std::isnan(annualRate) || annualRate < 0.0f) {
        calc.whyNone = "the annual rate is negative.";
        return calc;
    }
    if (termMonths < 1) {
        calc.whyNone = "the term is less than 1 month.";
        return calc;
    }
    std::optional<Money> payment;
    if (annualRate == 0.0f) {
        // No interest: the principal in equal parts, in whole cents, halves away from zero.
        const std::int64_t part = std::int64_t{termMonths} * 100;
        std::int64_t cents = principal.ticks / part;
        if (2 * (principal.ticks % part) >= part) ++cents;
        payment = Money::FromTicks(cents * 100);
    } else {
        // The monthly rate is kept in single precision; the rest is double.
        float r = annualRate / 100.0f / 12.0f;
        double rd = r;
        double annuity = (1.0 - std::pow(1.0 + rd, -static_cast<double>(termMonths))) / rd;
        double value = principal.ToDouble() / annuity;
        // Rendered with two decimals and read back, as the editor shows it.
        if (std::isfinite(value))
            payment = Money::TryFromDecimal(Decimal::FromDouble(value).RoundedTo(2));
    }
    if (!payment) {
        calc.whyNone = "the payment would be beyond the largest amount the program holds.";
        calc.beyondRange = true;
        return calc;
    }
    calc.payment = *payment;
    return calc;
}

AmortizationResults AmortizeLoan(const LoanRecord& loan, const PrepaymentTable& prepayments,
                                 std::int16_t n) {
    AmortizationResults res;
    res.Balance = loan.Principal;
    if (n == 0 || !std::isfinite(loan.AnnualRate) || loan.Principal <= Money{} ||
        loan.MonthlyPayment == Money{})
        return res;
    if (n < 0) {
        // No payment runs; the count is kept so the report can say what was asked for.
        res.PaymentsDone = n;
        return res;
    }
    // A damaged record without a term has no last payment to stop at.
    const int last = loan.TermMonths >= 1 ? loan.TermMonths : std::int32_t{n} + 1;
    const int count = n < last ? n : last;
    const double rate = static_cast<double>(loan.AnnualRate);
    const double payment = loan.MonthlyPayment.ToDouble();
    bool paidOff = false;
    for (int i = 1; i <= count && !paidOff; ++i) {
        double balance = res.Balance.ToDouble();
        double interest = rate / 100 / 12 * balance;
        double principalPart = payment - interest;
        double prepayment = PrepaymentFor(loan, prepayments, i).ToDouble();
        std::optional<Money> after = Money::TryFromDouble(balance - principalPart - prepayment);
        if (after && i < last && *after <= Money{}) {
            // Paid off: this payment takes exactly what is owed.
            paidOff = true;
            if (principalPart >= balance) {
                principalPart = balance;
                prepayment = 0;
            } else {
                prepayment = balance - principalPart;
            }
            after = Money{};
        }
        auto interestSum = Money::TryFromDouble(res.TotalInterest.ToDouble() + interest);
        auto principalSum = Money::TryFromDouble(res.TotalPrincipal.ToDouble() + principalPart);
        auto prepaidSum = Money::TryFromDouble(res.TotalPrepaid.ToDouble() + prepayment);
        if (!after || !interestSum || !principalSum || !prepaidSum) {
            res.OverflowAt = static_cast<std::int16_t>(i);
            res.PaymentsDone = static_cast<std::int16_t>(i - 1);
            return res;
        }
        res.Balance = *after;
        res.TotalInterest = *interestSum;
        res.TotalPrincipal = *principalSum;
        res.TotalPrepaid = *prepaidSum;
        res.PaymentsDone = static_cast<std::int16_t>(i);
    }
    // Asked for more payments than the loan has: it is over, nothing is owed.
    if (n > res.PaymentsDone) res.Balance = Money{};
    res.Balance = res.Balance.RoundedToCents();
    res.TotalInterest = res.TotalInterest.RoundedToCents();
    res.TotalPrincipal = res.TotalPrincipal.RoundedToCents();
    res.TotalPrepaid = res.TotalPrepaid.RoundedToCents();
    return res;
}

std::string WalkOverflowMessage(int payment) {
    return "The figures of this loan go beyond the largest amount the program holds "
           "(922,337,203,685,477.58) at payment " +
           std::to_string(payment) + "; the record is damaged, so no figures are shown.";
}

}  // namespace ferrow
