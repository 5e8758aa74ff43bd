// The loan solver's arithmetic. Everything is written with log1p and expm1 so that rates near 0
// keep their precision: at i = 1e-12 a month, (g^n - 1) / i computed as (pow(g, n) - 1) / i has
// lost four of its sixteen digits, expm1(n * log1p(i)) / i none. The amount and payment are
// taken from the discounted form A = B v^n + P a(i), v = 1 / g, a(i) = (1 - v^n) / i, which
// stays finite for very long terms where g^n overflows.
#include "engine/loansolver.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ferrow {
namespace {

constexpr double kRateTolerance = 1e-14;  // a month

// v^n = (1 + i)^-n.
double Discount(double i, double n) { return std::exp(-n * std::log1p(i)); }

// a(i) = (1 - v^n) / i, the present value of n payments of 1; n at i = 0.
double Annuity(double i, double n) {
    if (i == 0) return n;
    return -std::expm1(-n * std::log1p(i)) / i;
}

// The amount less what the payments and the final balance are worth today: zero at the rate
// sought, h(i) = A - P a(i) - B v^n.
struct RateEquation {
    double A, P, B, n;

    double Value(double i) const { return A - P * Annuity(i, n) - B * Discount(i, n); }

    // h'(i) = -P a'(i) + B n v^n / (1 + i), with a'(i) = (n v^n / (1 + i) - a(i)) / i. Near i = 0
    // that difference cancels, so the first two terms of its series are used there:
    // a'(i) = -n(n+1)/2 + i n(n+1)(n+2)/3 - ...
    double Slope(double i) const {
        const double vn1 = Discount(i, n) / (1 + i);
        double da = 0;
        if (std::fabs(i * n) < 1e-6) {
            da = -n * (n + 1) / 2 + i * n * (n + 1) * (n + 2) / 3;
        } else {
            da = (n * vn1 - Annuity(i, n)) / i;
        }
        return -P * da + B * n * vn1;
    }
};

// Monthly rates to look for a change of sign at: 0, then ten points a decade either side
// from 1e-9 up to 1000 a month and down to -0.999999.
std::vector<double> ScanPoints() {
    std::vector<double> points{0.0};
    for (int k = -90; k <= 30; ++k) {
        const double r = std::pow(10.0, k / 10.0);
        points.push_back(r);
        if (r < 1) points.push_back(-r);
    }
    for (double d : {1e-2, 1e-3, 1e-4, 1e-5, 1e-6}) points.push_back(-(1 - d));
    std::sort(points.begin(), points.end());
    return points;
}

// Safeguarded Newton on [lo, hi], where h changes sign; nothing when it has not settled within
// `maxIterations` steps.
std::optional<double> Refine(const RateEquation& h, double lo, double hi, int maxIterations) {
    double flo = h.Value(lo);
    if (flo > 0) std::swap(lo, hi);  // h(lo) < 0 < h(hi) from here on
    double x = 0.5 * (lo + hi);
    double dxOld = std::fabs(hi - lo);
    double dx = dxOld;
    for (int iter = 0; iter < maxIterations; ++iter) {
        const double f = h.Value(x);
        if (f == 0) return x;
        if (f < 0) {
            lo = x;
        } else {
            hi = x;
        }
        const double df = h.Slope(x);
        const bool leaves = ((x - hi) * df - f) * ((x - lo) * df - f) > 0;
        const bool slow = std::fabs(2 * f) > std::fabs(dxOld * df);
        dxOld = dx;
        if (!std::isfinite(df) || df == 0 || leaves || slow) {
            dx = 0.5 * (hi - lo);
            x = lo + dx;
        } else {
            dx = f / df;
            x -= dx;
        }
        if (std::fabs(dx) < kRateTolerance || std::fabs(hi - lo) < kRateTolerance) return x;
    }
    return std::nullopt;
}

// log1p(z) from the faster log: 1 + z is rounded to s, whose error c = (1 + z) - s is found
// exactly (two-sum), and log(1 + z) = log(s) + c / s to well within an ulp, at 0 as elsewhere.
// The correction is worked out before the call, so that the sum waits for the logarithm only,
// not for a division after it.
double Log1p(double z) {
    const double s = 1 + z;
    if (!std::isfinite(s) || s <= 0) return std::log1p(z);
    const double c = std::fabs(z) <= 1 ? z - (s - 1) : 1 - (s - z);
    const double correction = c / s;
    return std::log(s) + correction;
}

// log1p(t) for |t| <= 2^-6 (a monthly rate up to 18.75 % a year), from its series to t^9,
// whose remainder is below 6e-18 of it there; grouped so that the products run side by side.
// It needs no call, so the months' logarithm of their ratio is not kept waiting behind it.
double Log1pSmall(double t) {
    const double t2 = t * t;
    const double t4 = t2 * t2;
    const double low = t + t2 * (-1.0 / 2 + t * (1.0 / 3));
    const double middle = (-1.0 / 4 + t * (1.0 / 5)) + t2 * (-1.0 / 6 + t * (1.0 / 7));
    const double high = (t4 * t4) * (-1.0 / 8 + t * (1.0 / 9));
    return low + (t4 * middle + high);
}

// log1p(i), the log of a month's growth.
double LogGrowth(double i) { return std::fabs(i) <= 0x1p-6 ? Log1pSmall(i) : Log1p(i); }

// e^x - 1 given e^x: the subtraction loses nothing once e^x is at least 2 or at most 1/2,
// and expm1 keeps the digits nearer 0.
double Expm1(double x, double ex) {
    return std::fabs(x) > 0.6931471805599453 ? ex - 1 : std::expm1(x);
}

// The balance after `months` payments at the monthly rate i, given log1p(i) (0 at i = 0), so
// that a caller that has it already does not compute it again.
double BalanceAfterLog(double A, double P, double i, double logGrowth, double months) {
    if (i == 0) return A - P * months;
    const double x = months * logGrowth;
    const double growth = std::exp(x);
    return A * growth - P * Expm1(x, growth) / i;
}

// The payment that leaves the balance B after n months: (A - B v^n) i / (1 - v^n), with v^n
// and 1 - v^n from one logarithm and one exponential, and a single division after them.
double PaymentFor(double A, double B, double i, double n) {
    if (i == 0) return (A - B) / n;
    const double x = -n * Log1p(i);
    const double vn = std::exp(x);
    return (A - B * vn) * i / -Expm1(x, vn);
}

// e^t - 1 for |t| <= 2^-7, from its series to t^7, whose remainder is below 1e-19 of it there;
// grouped so that the products run side by side rather than one after another.
double Expm1Small(double t) {
    const double t2 = t * t;
    const double low = t + t2 * (1.0 / 2 + t * (1.0 / 6));
    const double high = (1.0 / 24 + t * (1.0 / 120)) + t2 * (1.0 / 720 + t * (1.0 / 5040));
    return low + (t2 * t2) * high;
}

// The whole part of a finite n >= 0, without a call into the maths library (the default
// instruction set has no rounding instruction); from 2^52 on every double is whole.
double WholePart(double n) {
    if (!(n < 4503599627370496.0)) return n;
    return static_cast<double>(static_cast<long long>(n));
}

void Fail(LoanSolveResult& result, std::string why) { result.error = std::move(why); }

struct RateSearch {
    std::optional<double> rate;  // a month
    bool unsettled = false;      // a root was bracketed but not found to the tolerance
};

// The monthly rates the search covers, as the scan below does.
constexpr double kLowestRate = -0.999999;
constexpr double kHighestRate = 1000;

// With a positive amount and neither payment nor final balance negative (one of them above 0),
// h rises strictly over the whole range, so there is one root at most: it is bracketed from
// the rate that zeroes h's tangent at 0, i = -h(0) / h'(0), where the series of a(i) gives
// h(0) = A - P n - B and h'(0) = P n (n + 1) / 2 + B n, and refined as the scan's roots are.
// nullopt when the figures are not of that kind, or when the root is not inside the range or
// a value on the way is not finite: the scan decides then.
std::optional<RateSearch> SolveSingleRate(const RateEquation& h, int maxIterations) {
    if (!(h.A > 0 && h.P >= 0 && h.B >= 0 && (h.P > 0 || h.B > 0) && h.n > 0)) return std::nullopt;
    const double at0 = h.A - h.P * h.n - h.B;
    if (at0 == 0) return RateSearch{0.0};
    const double slope0 = h.P * h.n * (h.n + 1) / 2 + h.B * h.n;
    const double guess = std::clamp(-at0 / slope0, kLowestRate, kHighestRate);
    if (!std::isfinite(guess)) return std::nullopt;
    const double fGuess = h.Value(guess);
    if (!std::isfinite(fGuess)) return std::nullopt;
    if (fGuess == 0) return RateSearch{guess};
    // Step away from the guess, doubling the step, until h changes sign.
    const double direction = fGuess < 0 ? 1 : -1;
    double near = guess;
    double step = std::max(std::fabs(guess), 1e-6);
    for (int k = 0; k < 64; ++k) {
        const double far = std::clamp(near + direction * step, kLowestRate, kHighestRate);
        const double fFar = h.Value(far);
        if (!std::isfinite(fFar)) return std::nullopt;
        if (fFar == 0) return RateSearch{far};
        if ((fFar < 0) != (fGuess < 0)) {
            RateSearch search;
            search.rate = Refine(h, near, far, maxIterations);
            search.unsettled = !search.rate;
            return search;
        }
        if (far == kLowestRate || far == kHighestRate) return std::nullopt;
        near = far;
        step *= 2;
    }
    return std::nullopt;
}

RateSearch SolveRate(const LoanFigures& f, int maxIterations) {
    RateSearch search;
    const RateEquation h{f.amount, f.payment, f.balance, f.months};
    if (const std::optional<RateSearch> single = SolveSingleRate(h, maxIterations)) return *single;
    const std::vector<double> points = ScanPoints();
    std::optional<double> bestRate, bestNegative;
    double prevX = 0, prevF = 0;
    bool havePrev = false;
    for (double x : points) {
        const double fx = h.Value(x);
        if (!std::isfinite(fx)) {
            havePrev = false;
            continue;
        }
        std::optional<double> root;
        if (fx == 0) {
            root = x;
        } else if (havePrev && (prevF < 0) != (fx < 0)) {
            root = Refine(h, prevX, x, maxIterations);
            if (!root) search.unsettled = true;
        }
        // The rate nearest 0 that is not negative, else the negative one nearest 0.
        std::optional<double>& best = root && *root < 0 ? bestNegative : bestRate;
        if (root && (!best || std::fabs(*root) < std::fabs(*best))) best = root;
        prevX = x;
        prevF = fx;
        havePrev = true;
    }
    search.rate = bestRate ? bestRate : bestNegative;
    return search;
}

}  // namespace

double BalanceAfter(const LoanFigures& f, double months) {
    const double i = f.annualRate / 1200;
    return BalanceAfterLog(f.amount, f.payment, i, i == 0 ? 0 : Log1p(i), months);
}

namespace {

// The rate for the given figures into annualRate, or why there is none; false when there is
// no solution. Out of line: its search is long beside the other unknowns' few steps, which
// keep a small frame without it. It is given the caller's figures, not the copy being
// solved, so that the copy's address is never taken and it stays in registers.
[[gnu::noinline]] bool SolveRateInto(const LoanFigures& f, const SolveOptions& options,
                                     double& annualRate, LoanSolveResult& result) {
    const RateSearch search = SolveRate(f, options.maxIterations);
    if (search.unsettled) {
        // Never the last guess: a rate that is not the root is no answer.
        Fail(result, "The rate could not be found: the search did not settle within " +
                         std::to_string(options.maxIterations) + " steps.");
        return false;
    }
    if (!search.rate) {
        Fail(result,
             "No interest rate gives these figures: the payments can never bring the amount "
             "to the final balance.");
        return false;
    }
    annualRate = *search.rate * 1200;
    if (annualRate < 0) {
        result.negativeRate = annualRate;
        return false;
    }
    return true;
}

// The months into f from g^n = (P - B i) / (P - A i), written as log1p of its distance from 1,
// with log1p(i) into logGrowth for the last payment; false, with the reason, when no number
// of months fits.
bool SolveMonthsInto(LoanFigures& f, double i, double& logGrowth, LoanSolveResult& result) {
    double n = 0;
    if (i == 0) {
        n = f.payment != 0 ? (f.amount - f.balance) / f.payment : NAN;
    } else {
        // The distance (A - B) i / (P - A i) from the annual rate r = 1200 i, so that it does
        // not wait for the division that makes i.
        const double r = f.annualRate;
        const double distance = (f.amount - f.balance) * r / (1200 * f.payment - f.amount * r);
        // The reciprocal of log1p(i) is worked out while the second logarithm is, so that the
        // count waits for a product rather than a division (within two ulps of the quotient).
        logGrowth = LogGrowth(i);
        const double perLog = 1 / logGrowth;
        n = Log1p(distance) * perLog;
    }
    if (n > 0 && std::isfinite(n)) {
        f.months = n;
        return true;
    }
    if (f.amount > f.balance && f.payment <= f.amount * i) {
        Fail(result,
             "The monthly payment does not exceed the first month's interest: the balance never "
             "comes down to the final balance.");
    } else {
        Fail(result,
             "No number of months gives these figures: the payments never bring the amount to "
             "the final balance.");
    }
    return false;
}

// Solved months that are more than 1e-6 from a whole number end in a partial payment: full
// payments up to ceil(n) - 1, then one that leaves exactly the final balance.
std::optional<double> LastPayment(const LoanFigures& f, double i, double logGrowth) {
    const double whole = WholePart(f.months);
    const double fraction = f.months - whole;  // exact: whole is within a factor 2 of n, or 0
    if (fraction <= 1e-6 || 1 - fraction <= 1e-6) return std::nullopt;
    const double g = 1 + i;
    if (i == 0) return f.amount - f.payment * whole - f.balance;
    // Back from the final balance over the fraction d of a month: the balance after the full
    // payments is B - e (P / i - B) with e = g^-d - 1, and the last payment that times g, less
    // B. For the usual rates e comes from its series, without waiting for an exponential.
    const double y = fraction * logGrowth;
    if (std::fabs(y) <= 0x1p-7) {
        return i * f.balance - Expm1Small(-y) * ((f.payment / i - f.balance) * g);
    }
    // The balance after the full payments, A G - (P / i)(G - 1) with G = g^whole, times g, less
    // B: A g and P g / i are made while the exponential is worked out, so that only a few steps
    // wait for it.
    const double x = whole * logGrowth;
    const double growth = std::exp(x);
    return (f.amount * g * growth - f.balance) - Expm1(x, growth) * (f.payment * g / i);
}

// Fills the caller's result in place: one named result that SolveLoan returns is built where
// the caller wants it, where a result made up and copied at every return costs as much as the
// payment's arithmetic.
void SolveInto(const LoanFigures& given, LoanUnknown unknown, const SolveOptions& options,
               LoanSolveResult& result) {
    LoanFigures f = given;
    const double i = f.annualRate / 1200;
    double logGrowth = 0;  // log1p(i), once the months have needed it
    if (unknown != LoanUnknown::Months && !(f.months > 0)) {
        return Fail(result, "The number of months must be more than 0.");
    }
    if (unknown != LoanUnknown::Rate && !(i > -1)) {
        return Fail(result, "The annual rate must be above -1200 %.");
    }

    bool solved = true;
    switch (unknown) {
        case LoanUnknown::Amount:
            f.amount = f.balance * Discount(i, f.months) + f.payment * Annuity(i, f.months);
            break;
        case LoanUnknown::Payment:
            f.payment = PaymentFor(f.amount, f.balance, i, f.months);
            break;
        case LoanUnknown::Rate: {
            double rate = 0;
            solved = SolveRateInto(given, options, rate, result);
            f.annualRate = rate;
            break;
        }
        case LoanUnknown::Months:
            solved = SolveMonthsInto(f, i, logGrowth, result);
            break;
    }
    if (!solved) return;

    if (!(std::isfinite(f.amount) && std::isfinite(f.annualRate) && std::isfinite(f.months) &&
          std::isfinite(f.payment))) {
        return Fail(result, "These figures can not be solved: the result is not a number.");
    }
    LoanSolution& solution = result.solution.emplace();
    solution.figures = f;
    if (unknown == LoanUnknown::Months) solution.lastPayment = LastPayment(f, i, logGrowth);
}

}  // namespace

LoanSolveResult SolveLoan(const LoanFigures& given, LoanUnknown unknown,
                          const SolveOptions& options) {
    LoanSolveResult result;
    SolveInto(given, unknown, options, result);
    return result;
}

}  // namespace ferrow
