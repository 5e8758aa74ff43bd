// The exact loan solver against values worked out independently of the program: closed forms
// and a 200-step bisection in Python's decimal module with 60 digits (the script is below), and
// published calculator examples (200,000 at 6 % over 30 years pays 1,199.10 a month; 25,000 at
// 4.5 % over 60 months pays 466.08). Then its block's text, what it reads as a number, and the
// questions it refuses.
//
//   from decimal import Decimal as D, getcontext; getcontext().prec = 60
//   pw = lambda g, n: (g.ln() * n).exp()
//   def bal(A, r, n, P): i = r/1200; gn = pw(1+i, n); return A*gn - P*(gn-1)/i
//   def pmt(A, r, n, B=0): i = r/1200; gn = pw(1+i, n); return (A*gn - B)*i/(gn-1)
//   def pv(r, n, P, B=0): i = r/1200; gn = pw(1+i, n); return (B + P*(gn-1)/i)/gn
//   def months(A, r, P, B=0): i = r/1200; return ((P-B*i)/(P-A*i)).ln()/(1+i).ln()
//   def rate(A, n, P, B=0, lo, hi): bisect A - P*(1-pw(1+i,-n))/i - B*pw(1+i,-n) = 0 on i
//   last payment: N = ceil(n); bal(A, r, N-1, P) * (1 + r/1200) - B
#include "engine/loansolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "report_check.h"
#include "reports/loansolver.h"

namespace ferrow {
namespace {

using testing::CrLfLines;

struct SolveCase {
    const char* name;
    LoanFigures given;  // the unknown one is 0 and ignored
    LoanUnknown unknown;
    double expected;                    // the solved figure
    double tolerance;                   // absolute
    std::optional<double> lastPayment;  // for solved months that are not whole
};

double Solved(const LoanFigures& f, LoanUnknown unknown) {
    switch (unknown) {
        case LoanUnknown::Amount:
            return f.amount;
        case LoanUnknown::Rate:
            return f.annualRate;
        case LoanUnknown::Months:
            return f.months;
        case LoanUnknown::Payment:
            return f.payment;
    }
    return NAN;
}

class SolveLoanTest : public ::testing::TestWithParam<SolveCase> {};

TEST_P(SolveLoanTest, MatchesTheIndependentValue) {
    const SolveCase& c = GetParam();
    const LoanSolveResult r = SolveLoan(c.given, c.unknown);
    ASSERT_TRUE(r.solution) << r.error;
    EXPECT_NEAR(Solved(r.solution->figures, c.unknown), c.expected, c.tolerance);
    if (c.lastPayment) {
        ASSERT_TRUE(r.solution->lastPayment);
        EXPECT_NEAR(*r.solution->lastPayment, *c.lastPayment, 1e-7);
    } else {
        EXPECT_FALSE(r.solution->lastPayment) << *r.solution->lastPayment;
    }
}

constexpr double kRate = 1e-10;    // percent a year
constexpr double kCents = 1e-8;    // currency units
constexpr double kMonths = 1e-9;   // months
constexpr double kDigits = 1e-11;  // currency units: a payment to 13 or more digits

// clang-format off
const SolveCase kSolveCases[] = {
    {"PaymentOfTheLakeHouse", {100000, 7.5, 360, 0, 0}, LoanUnknown::Payment,
     699.214508552779213, kCents, {}},
    {"PaymentThirtyYearsAtSixPercent", {200000, 6, 360, 0, 0}, LoanUnknown::Payment,
     1199.101050305504789, kCents, {}},
    {"PaymentCarLoan", {25000, 4.5, 60, 0, 0}, LoanUnknown::Payment,
     466.075481037916208, kCents, {}},
    {"PaymentWithABalloon", {100000, 7.5, 60, 0, 50000}, LoanUnknown::Payment,
     1314.397429781188276, kCents, {}},
    {"PaymentWithANegativeFinalBalance", {100000, 7.5, 360, 0, -1000}, LoanUnknown::Payment,
     699.956653638307005, kCents, {}},
    // Near a rate of 0, 1 - v^n keeps few of its digits unless it is taken from expm1: v^n
    // subtracted from 1 puts these payments off by 7e-9 at 1e-6 % a year, 9e-10 at 1e-4 % and
    // 2e-5 at 1e-10 %.
    {"PaymentAtARateNearZero", {12000, 0.000001, 120, 0, 0}, LoanUnknown::Payment,
     100.000005041666750, kDigits, {}},
    {"PaymentAtATenThousandthPercent", {200000, 0.0001, 360, 0, 0},
     LoanUnknown::Payment, 555.563912078703380, kDigits, {}},
    {"PaymentAtAHundredMillionthPercent", {200000, 0.00000001, 360, 0, 0}, LoanUnknown::Payment,
     555.555556391203704, kDigits, {}},
    {"PaymentAtATenBillionthPercent", {100000, 1e-10, 360, 0, 0}, LoanUnknown::Payment,
     277.777777781956019, kDigits, {}},
    {"PaymentWithABalloonNearZero", {50000, 1e-7, 60, 0, 20000}, LoanUnknown::Payment,
     500.000002937500001, kDigits, {}},
    {"PaymentOverAHundredYearsNearZero", {1000000, 1e-12, 1200, 0, 0}, LoanUnknown::Payment,
     833.333333333750347, kDigits, {}},
    {"PaymentAtZeroRate", {12000, 0, 120, 0, 0}, LoanUnknown::Payment, 100, kCents, {}},
    {"PaymentOverAThousandYears", {100000, 5, 12000, 0, 0}, LoanUnknown::Payment,
     416.666666666666667, kCents, {}},
    {"AmountWithANegativeFinalBalance", {0, 6, 12, 100, -50}, LoanUnknown::Amount,
     1114.797939698345111, kCents, {}},
    {"AmountOverOneHundredThousandMonths", {0, 12, 100000, 100, 0}, LoanUnknown::Amount,
     10000, kCents, {}},
    {"RateTheCalculatorApproximates", {10000, 0, 36, 332.14, 0}, LoanUnknown::Rate,
     11.999351338112475, kRate, {}},
    {"RateNearZero", {12000, 0, 120, 100.0005, 0}, LoanUnknown::Rate,
     0.0000991733911623455, kRate, {}},
    {"RateExactlyZero", {12000, 0, 120, 100, 0}, LoanUnknown::Rate, 0, kRate, {}},
    {"RateWithANegativeFinalBalance", {1000, 0, 12, 100, -50}, LoanUnknown::Rate,
     27.651079574837079, kRate, {}},
    {"RateOverAThousandYears", {100000, 0, 12000, 420, 0}, LoanUnknown::Rate, 5.04, kRate, {}},
    {"MonthsOfTheRoundedLakeHousePayment", {100000, 7.5, 0, 699.21, 0}, LoanUnknown::Months,
     360.008715777851601, kMonths, 6.112997744715496},
    {"MonthsOfACardBalance", {5000, 18, 0, 150, 0}, LoanUnknown::Months,
     46.555525630805883, kMonths, 83.604486142907743},
    // Above 18.75 % a year the log of a month's growth is no longer taken from its series but
    // from the library's logarithm.
    {"MonthsAtAHighCardRate", {5000, 22.5, 0, 180, 0}, LoanUnknown::Months,
     39.604410238481391, kMonths, 109.193324475231115},
    {"MonthsWhenThePaymentBarelyCovers", {1000, 12, 0, 10.5, 0}, LoanUnknown::Months,
     305.971980494907706, kMonths, 10.207215673960790},
    {"MonthsAtZeroRateAreWhole", {12000, 0, 0, 150, 0}, LoanUnknown::Months, 80, kMonths, {}},
    {"MonthsAtZeroRateWithAPartPayment", {12000, 0, 0, 700, 0}, LoanUnknown::Months,
     17.142857142857143, kMonths, 100},
    // Nearly a whole month over, at the highest rate whose last payment is worked back from
    // the final balance by a series (9.35 %: the fraction times log(1 + i) is just under 2^-7).
    {"MonthsNearlyAWholeMonthOver", {10000, 9.35, 0, 292, 0}, LoanUnknown::Months,
     39.990944908797116, kMonths, 289.366068536452844},
    {"MonthsToANegativeFinalBalance", {10000, 9.35, 0, 265, -300}, LoanUnknown::Months,
     45.991007965746269, kMonths, 262.605325339960708},
    // The payment of PaymentAtARateNearZero back to its months: log(1 + i) in place of log1p(i)
    // would be off by 1e-5 months here.
    {"MonthsAtARateNearZero", {12000, 0.000001, 0, 100.000005041666750, 0}, LoanUnknown::Months,
     120, kMonths, {}},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Solver, SolveLoanTest, ::testing::ValuesIn(kSolveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 1000 paid off by twelve payments of 100 to a balance of -150 fits two rates, 10.357760 % and
// -799.988455 % a year (the two real roots above -1200 % of the equation times i, found with
// mpmath to 30 digits); the answer is the one that is not negative, and the other one is no
// answer though it fits as well.
TEST(SolveLoan, OfTwoRatesThatFitTheOneNotNegative) {
    const LoanFigures given{1000, 0, 12, 100, -150};
    const LoanSolveResult r = SolveLoan(given, LoanUnknown::Rate);
    ASSERT_TRUE(r.solution) << r.error;
    EXPECT_FALSE(r.negativeRate);
    EXPECT_NEAR(r.solution->figures.annualRate, 10.3577596804342222, kRate);
    for (const double rate : {10.3577596804342222, -799.988455198371851}) {
        LoanFigures at = given;
        at.annualRate = rate;
        EXPECT_NEAR(BalanceAfter(at, 12), -150, 1e-9) << rate;
    }
}

// Payments and a final balance that add up to less than the amount fit only a rate below 0: no
// solution, but the rate is given for the message (values of the same decimal bisection).
TEST(SolveLoan, NoPositiveRateGivesTheNegativeOne) {
    const struct {
        LoanFigures given;
        double rate;
    } rows[] = {
        {{10000, 0, 90, 100, 0}, -2.729495097954071},
        {{10000, 0, 12, 100, 0}, -280.354257405289415},
        {{10000, 0, 12, 800, 200}, -3.650512097678775},
    };
    for (const auto& r : rows) {
        const LoanSolveResult result = SolveLoan(r.given, LoanUnknown::Rate);
        EXPECT_FALSE(result.solution);
        ASSERT_TRUE(result.negativeRate);
        EXPECT_NEAR(*result.negativeRate, r.rate, 1e-9);
    }
    // Exactly 0 stays an answer.
    const LoanSolveResult zero = SolveLoan({12000, 0, 120, 100, 0}, LoanUnknown::Rate);
    ASSERT_TRUE(zero.solution);
    EXPECT_FALSE(zero.negativeRate);
}

TEST(SolveLoan, ASearchThatDoesNotSettleIsAFailure) {
    // One step cannot find 12 % to 1e-14 a month: the answer is a failure, not that guess.
    const LoanSolveResult r = SolveLoan({10000, 0, 36, 332.14, 0}, LoanUnknown::Rate, {1});
    EXPECT_FALSE(r.solution);
    EXPECT_FALSE(r.negativeRate);
    EXPECT_EQ(r.error, "The rate could not be found: the search did not settle within 1 steps.");
    EXPECT_TRUE(SolveLoan({10000, 0, 36, 332.14, 0}, LoanUnknown::Rate).solution);
}

struct NoSolutionCase {
    const char* name;
    LoanFigures given;
    LoanUnknown unknown;
    const char* message;
};

class NoSolutionTest : public ::testing::TestWithParam<NoSolutionCase> {};

TEST_P(NoSolutionTest, SaysWhy) {
    const NoSolutionCase& c = GetParam();
    const LoanSolveResult r = SolveLoan(c.given, c.unknown);
    EXPECT_FALSE(r.solution);
    EXPECT_EQ(r.error, c.message);
}

const NoSolutionCase kNoSolutionCases[] = {
    // 100000 at 7.5 % owes 625 interest in the first month.
    {"PaymentBelowTheInterest",
     {100000, 7.5, 0, 600, 0},
     LoanUnknown::Months,
     "The monthly payment does not exceed the first month's interest: the balance never comes "
     "down to the final balance."},
    {"PaymentEqualToTheInterest",
     {100000, 7.5, 0, 625, 0},
     LoanUnknown::Months,
     "The monthly payment does not exceed the first month's interest: the balance never comes "
     "down to the final balance."},
    {"NothingPaidAtZeroRate",
     {1000, 0, 0, 0, 0},
     LoanUnknown::Months,
     "The monthly payment does not exceed the first month's interest: the balance never comes "
     "down to the final balance."},
    {"BalanceAboveTheAmount",
     {1000, 5, 0, 100, 2000},
     LoanUnknown::Months,
     "No number of months gives these figures: the payments never bring the amount to the final "
     "balance."},
    {"PaymentsThatAddToTheDebt",
     {10000, 0, 12, -100, 0},
     LoanUnknown::Rate,
     "No interest rate gives these figures: the payments can never bring the amount to the final "
     "balance."},
    {"NoMonths",
     {10000, 5, 0, 0, 0},
     LoanUnknown::Payment,
     "The number of months must be more than 0."},
    {"RateThatTakesEverything",
     {0, -1200, 12, 100, 0},
     LoanUnknown::Amount,
     "The annual rate must be above -1200 %."},
};
INSTANTIATE_TEST_SUITE_P(Solver, NoSolutionTest, ::testing::ValuesIn(kNoSolutionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rates found from the estimate at 0 when only one can fit, against values worked out
// independently: growth alone (no payments), a rate far from the estimate, and a root beyond
// 1000 % a month, which is outside what is searched, as before.
TEST(SolveRate, FromTheEstimateWhenOnlyOneRateFits) {
    struct Case {
        LoanFigures given;
        double annualRate;
    };
    const Case cases[] = {
        // 100 grows to 200 in 12 months: 2^(1/12) - 1 a month.
        {{100, 0, 12, 0, 200}, 71.35571323115437},
        // 1000 = 999 (v + v^2): v = (sqrt(1 + 4000 / 999) - 1) / 2.
        {{1000, 0, 2, 999, 0}, 740.2356946322692},
    };
    for (const Case& c : cases) {
        const LoanSolveResult r = SolveLoan(c.given, LoanUnknown::Rate);
        ASSERT_TRUE(r.solution) << r.error;
        EXPECT_NEAR(r.solution->figures.annualRate, c.annualRate, 1e-9);
    }
    // 1000 repaid with 2,000,000 after a month is 199,900 % a month.
    EXPECT_FALSE(SolveLoan({1000, 0, 1, 2000000, 0}, LoanUnknown::Rate).solution);
}

// --- What the boxes read as --------------------------------------------------------------------

struct NumberCase {
    const char* name;
    const char* text;
    bool percent;
    std::optional<double> value;
};

class SolverNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SolverNumberTest, Reads) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(SolverNumber(c.text, c.percent), c.value);
}

const NumberCase kNumberCases[] = {
    {"Plain", "1234.5", false, 1234.5},
    {"DollarAndCommas", "$1,234,567.89", false, 1234567.89},
    {"MinusCounts", "-500", false, -500},
    {"MinusBeforeTheDollar", "-$1,000", false, -1000},
    {"MinusAfterTheDollar", "$-1,000", false, -1000},
    {"PlusSign", "+7.5", true, 7.5},
    {"BlanksAround", "  360 ", false, 360},
    {"PeriodFirst", ".5", false, 0.5},
    {"PercentOnARate", "7.5 %", true, 7.5},
    {"PercentOnlyOnARate", "7.5%", false, std::nullopt},
    {"Letters", "abc", false, std::nullopt},
    {"TrailingLetters", "12abc", false, std::nullopt},
    {"TwoPeriods", "1.2.3", false, std::nullopt},
    {"CommaInTheFraction", "1.234,5", false, std::nullopt},
    {"CommaAsADecimalPoint", "6,5", true, std::nullopt},
    {"ShortGroup", "1,00", false, std::nullopt},
    {"LongGroup", "1,0000", false, std::nullopt},
    {"Exponent", "1e3", false, std::nullopt},
    {"TwoSigns", "-+5", false, std::nullopt},
    {"LeadingComma", ",100", false, std::nullopt},
    {"SignAlone", "-", false, std::nullopt},
    {"Empty", "", false, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Solver, SolverNumberTest, ::testing::ValuesIn(kNumberCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The block -------------------------------------------------------------------------------

const std::string kRule(85, '=');

TEST(LoanSolverBlock, SolvedPaymentAfterTheWorkspace) {
    const ReportOutput out =
        LoanSolverReport({"$100,000.00", "7.5", "360", "", ""}, "Jane Doe", "Earlier\r\n");
    EXPECT_FALSE(out.refused);
    EXPECT_TRUE(out.messages.empty());
    EXPECT_REPORT_TEXT("Earlier\r\n" + CrLfLines({
                                           kRule,
                                           "Report produced for : Jane Doe",
                                           "Loan Solver:",
                                           "",
                                           "Amount            : $100,000.00",
                                           "Annual Rate       : 7.500000 %",
                                           "Number of Months  : 360.00",
                                           "Monthly Payment   : $699.21  (solved)",
                                           "Final Balance     : $0.00",
                                       }),
                       out.workspace);
}

TEST(LoanSolverBlock, SolvedMonthsThatAreNotWholeStateTheLastPayment) {
    const ReportOutput out = LoanSolverReport({"5000", "18", "", "150", "0"}, "", "");
    EXPECT_REPORT_TEXT(CrLfLines({
                           kRule,
                           "Report produced for : ",
                           "Loan Solver:",
                           "",
                           "Amount            : $5,000.00",
                           "Annual Rate       : 18.000000 %",
                           "Number of Months  : 46.56  (solved)",
                           "Monthly Payment   : $150.00",
                           "Final Balance     : $0.00",
                           "Last Payment      : $83.60",
                       }),
                       out.workspace);
}

TEST(LoanSolverBlock, SolvedRateAndANegativeBalance) {
    const ReportOutput out = LoanSolverReport({"1000", "", "12", "100", "-$50"}, "", "");
    EXPECT_REPORT_TEXT(CrLfLines({
                           kRule,
                           "Report produced for : ",
                           "Loan Solver:",
                           "",
                           "Amount            : $1,000.00",
                           "Annual Rate       : 27.651080 %  (solved)",
                           "Number of Months  : 12.00",
                           "Monthly Payment   : $100.00",
                           "Final Balance     : -$50.00",
                       }),
                       out.workspace);
}

struct RefusalCase {
    const char* name;
    LoanSolverEntry entry;
    const char* message;
};

class LoanSolverRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(LoanSolverRefusalTest, AppendsNothing) {
    const RefusalCase& c = GetParam();
    const ReportOutput out = LoanSolverReport(c.entry, "Jane", "Kept\r\n");
    EXPECT_TRUE(out.refused);
    EXPECT_EQ(out.workspace, "Kept\r\n");
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0].text, c.message);
}

constexpr const char* kExactlyOne =
    "Leave exactly one of Amount, Annual Rate, Number of Months and Monthly Payment empty: that "
    "one is solved.";

#define ANY_CHAR "only digits, one decimal point and commas between thousands are read."
#define COMMA "a comma may only separate groups of three digits (1,000,000)."

const RefusalCase kRefusalCases[] = {
    {"NothingLeftOut", {"1000", "5", "12", "100", ""}, kExactlyOne},
    {"TwoLeftOut", {"1000", "", "", "100", ""}, kExactlyOne},
    {"BlanksAreLeftOut", {"1000", "  ", "12", " ", ""}, kExactlyOne},
    {"NotANumber", {"ten", "5", "12", "", ""}, "Amount \"ten\" is not a number: " ANY_CHAR},
    {"BalanceNotANumber",
     {"1000", "5", "12", "", "x"},
     "Final Balance \"x\" is not a number: " ANY_CHAR},
    {"CommaAsADecimalPoint",
     {"10000", "6,5", "", "100", ""},
     "Annual Rate \"6,5\" is not a number: " COMMA},
    {"CommaInTheWrongPlace",
     {"1,00", "6.5", "", "100", ""},
     "Amount \"1,00\" is not a number: " COMMA},
    {"Exponent", {"1e3", "6.5", "12", "", ""}, "Amount \"1e3\" is not a number: " ANY_CHAR},
    {"PaymentsShortOfTheAmount",
     {"10000", "", "12", "100", ""},
     "No positive rate fits: the payments add up to less than the amount (the exact rate would "
     "be -280.354257 % a year)."},
    {"PaymentBelowTheInterest",
     {"100000", "7.5", "", "600", ""},
     "The monthly payment does not exceed the first month's interest: the balance never comes "
     "down to the final balance."},
    {"TooLargeToShow",
     {"", "5", "12", "1e300", ""},
     "Monthly Payment \"1e300\" is not a number: " ANY_CHAR},
    {"PaymentBeyondTheMoneyRange",
     {"", "5", "12", "922,337,203,685,477.59", ""},
     "Monthly Payment 922337203685477.59 is beyond the largest amount the program holds "
     "(922,337,203,685,477.58)."},
    {"AmountBeyondTheMoneyRange",
     {"-922337203685478", "5", "12", "", ""},
     "Amount -922337203685478 is beyond the smallest amount the program holds "
     "(-922,337,203,685,477.58)."},
    {"BalanceBeyondTheMoneyRange",
     {"1000", "5", "12", "", "1e3"},
     "Final Balance \"1e3\" is not a number: " ANY_CHAR},
    {"ResultTooLarge",
     {"", "5", "360", "900000000000000", ""},
     "The result is too large to be shown...please check your figures."},
};
INSTANTIATE_TEST_SUITE_P(Solver, LoanSolverRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoanSolverBlock, UnknownIsTheOneBoxLeftOut) {
    EXPECT_EQ(SolverUnknown({"", "5", "12", "100", ""}), LoanUnknown::Amount);
    EXPECT_EQ(SolverUnknown({"1", "", "12", "100", "7"}), LoanUnknown::Rate);
    EXPECT_EQ(SolverUnknown({"1", "5", " ", "100", ""}), LoanUnknown::Months);
    EXPECT_EQ(SolverUnknown({"1", "5", "12", "", ""}), LoanUnknown::Payment);
    EXPECT_EQ(SolverUnknown({"", "", "12", "100", ""}), std::nullopt);
}

}  // namespace
}  // namespace ferrow
