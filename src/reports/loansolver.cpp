// The loan solver's block: reading its texts, solving, and writing the figures with their masks.
#include "reports/loansolver.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "reports/reportparts.h"
#include "text/exactnumber.h"
#include "text/linewriter.h"
#include "text/textconv.h"
#include "text/textfields.h"

namespace ferrow {
namespace {

// Turns the typed boxes of a loan into a solved block of text or a refusal. The one blank box
// among amount, rate, months and payment decides what is solved; the filled ones are read as exact
// numbers, checked and turned into doubles for SolveLoan. Its result is checked again before any
// line is written, so a refusal at any step returns the workspace without a partial block. No
// state is kept between calls.
constexpr Mask kMoneyMask = "$###,###,##0.00";
// An empty text counts as blank too, since nothing is found in it.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

ExactNumber ReadSolverNumber(std::string_view text, bool percent) {
    const auto first = text.find_first_not_of(" \t");
    // A blank text has no first or last character to trim to, and back() below needs at least one,
    // so it goes to ReadExactNumber as it is.
    if (first == std::string_view::npos) return ReadExactNumber(text);
    std::string_view number = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    // Takes off one "%" and the spaces before it: "7.5 %" becomes "7.5". A lone "%" leaves
    // nothing, which is why the loops below test for empty first.
    if (percent && number.back() == '%') {
        number.remove_suffix(1);
        while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
    }
    // One sign and one "$", in either order, then the number itself.
    bool negative = false, sign = false, dollar = false;
    // Stops at the first character that is neither a first sign nor a first "$". Both "-$5" and
    // "$-5" leave "5" with negative set.
    while (!number.empty()) {
        const char c = number.front();
        if ((c == '-' || c == '+') && !sign) {
            sign = true;
            negative = c == '-';
        } else if (c == '$' && !dollar) {
            dollar = true;
        } else {
            break;
        }
        number.remove_prefix(1);
    }
    // The minus goes back in front and a plus is dropped, so "$-5" is read as "-5".
    ExactNumber read = ReadExactNumber((negative ? "-" : "") + std::string(number));
    if (!read.value) {
        // Named as typed, not as rewritten.
        const std::string shown(text.substr(first, text.find_last_not_of(" \t") - first + 1));
        // Keeps the error's ending and puts the typed text before it. This relies on
        // ReadExactNumber's wording: if the phrase were not found, substr would throw, so change
        // both together.
        read.error = "\"" + shown + read.error.substr(read.error.find("\" is not a number"));
    }
    return read;
}

std::optional<double> SolverNumber(std::string_view text, bool percent) {
    const ExactNumber read = ReadSolverNumber(text, percent);
    if (!read.value) return std::nullopt;
    const double value = read.value->ToDouble();
    // An exact number can lie beyond the range of a double and become infinite.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// The final balance is not among the boxes counted, so leaving it blank neither picks the unknown
// nor causes a refusal.
std::optional<LoanUnknown> SolverUnknown(const LoanSolverEntry& entry) {
    std::optional<LoanUnknown> unknown;
    int absent = 0;
    const std::pair<const std::string*, LoanUnknown> boxes[] = {
        {&entry.amount, LoanUnknown::Amount},
        {&entry.rate, LoanUnknown::Rate},
        {&entry.months, LoanUnknown::Months},
        {&entry.payment, LoanUnknown::Payment},
    };
    for (const auto& [text, which] : boxes) {
        if (IsBlank(*text)) {
            ++absent;
            unknown = which;
        }
    }
    // With several blanks `unknown` holds just the last one, so it means something only when the
    // count is one. None blank and several blank both give nullopt.
    if (absent != 1) return std::nullopt;
    return unknown;
}

namespace {

// The boxes that are filled, read into `given`; the refusal of one that cannot be solved with.
std::optional<std::string> ReadGiven(const LoanSolverEntry& entry, LoanFigures& given) {
    // Ties each text to the figure it fills and the name used in refusals; only the rate may end
    // in "%".
    const struct {
        const std::string* text;
        double* value;
        const char* name;
        bool percent;
    } fields[] = {
        {&entry.amount, &given.amount, "Amount", false},
        {&entry.rate, &given.annualRate, "Annual Rate", true},
        {&entry.months, &given.months, "Number of Months", false},
        {&entry.payment, &given.payment, "Monthly Payment", false},
        {&entry.balance, &given.balance, "Final Balance", false},
    };
    for (const auto& field : fields) {
        // The figure keeps the value LoanFigures gave it. This happens for the unknown and for a
        // final balance left out.
        if (IsBlank(*field.text)) continue;
        const ExactNumber read = ReadSolverNumber(*field.text, field.percent);
        // The inner parentheses make a std::string first; two plain character pointers could not
        // be added.
        if (!read.value) return field.name + (" " + read.error);
        // Comparing addresses picks out the money fields: amount, payment and balance are held to
        // the amount range, rate and months are not.
        if (field.value != &given.annualRate && field.value != &given.months) {
            if (auto beyond = AmountRangeRefusal(*read.value, field.name)) return *beyond;
        }
        const double value = read.value->ToDouble();
        if (!std::isfinite(value)) {
            return std::string(field.name) + " \"" + *field.text + "\" is too large to be solved.";
        }
        *field.value = value;
    }
    return std::nullopt;
}

// Why the solver's answer cannot be shown, if it cannot.
std::optional<std::string> ResultRefusal(const LoanSolveResult& result) {
    // Tested before the missing solution, so that the user sees the rate that would fit rather
    // than the general error.
    if (result.negativeRate) {
        return "No positive rate fits: the payments add up to less than the amount (the exact rate "
               "would be " +
               FormatMask(*result.negativeRate, "##0.000000") + " % a year).";
    }
    // LoanSolverReport dereferences the solution once this function returns nullopt, so this test
    // has to stay.
    if (!result.solution) return result.error;
    const LoanSolution& s = *result.solution;
    const LoanFigures& f = s.figures;
    // A missing last payment counts as 0 and passes. The size is compared without its sign, so a
    // large negative figure is refused too, as is one exactly at the limit.
    for (double v :
         {f.amount, f.annualRate, f.months, f.payment, f.balance, s.lastPayment.value_or(0)}) {
        if (std::fabs(v) >= kLargestShownFigure)
            return "The result is too large to be shown...please check your figures.";
    }
    return std::nullopt;
}

// The block of the five figures, the solved one marked.
ReportOutput SolutionBlock(const LoanSolution& s, LoanUnknown unknown, const std::string& owner,
                           std::string_view workspace) {
    const LoanFigures& f = s.figures;
    // The unknown is one of four figures, so one line gets the mark; the final balance is given or
    // left at its default, never solved.
    const auto solved = [&](LoanUnknown which) {
        return which == unknown ? std::string("  (solved)") : std::string();
    };
    LineWriter block(workspace);
    WriteCalculatorOpening(block, owner, "Loan Solver:");
    block.Line("Amount            : ", FormatMask(f.amount, kMoneyMask),
               solved(LoanUnknown::Amount));
    block.Line("Annual Rate       : ", FormatMask(f.annualRate, "##0.000000"), " %",
               solved(LoanUnknown::Rate));
    block.Line("Number of Months  : ", FormatMask(f.months, "####0.00"),
               solved(LoanUnknown::Months));
    block.Line("Monthly Payment   : ", FormatMask(f.payment, kMoneyMask),
               solved(LoanUnknown::Payment));
    block.Line("Final Balance     : ", FormatMask(f.balance, kMoneyMask));
    if (s.lastPayment) block.Line("Last Payment      : ", FormatMask(*s.lastPayment, kMoneyMask));

    ReportOutput out;
    out.workspace = std::move(block).Take();
    return out;
}

}  // namespace

ReportOutput LoanSolverReport(const LoanSolverEntry& entry, const std::string& owner,
                              std::string_view workspace) {
    // The unknown is settled first, because ReadGiven skips blank boxes without complaint and
    // would not notice a second one missing.
    const std::optional<LoanUnknown> unknown = SolverUnknown(entry);
    if (!unknown) {
        return RefusedCalculation(
            workspace,
            "Leave exactly one of Amount, Annual Rate, Number of Months and Monthly "
            "Payment empty: that one is solved.");
    }
    LoanFigures given;
    if (auto refusal = ReadGiven(entry, given)) return RefusedCalculation(workspace, *refusal);
    const LoanSolveResult result = SolveLoan(given, *unknown);
    if (auto refusal = ResultRefusal(result)) return RefusedCalculation(workspace, *refusal);
    return SolutionBlock(*result.solution, *unknown, owner, workspace);
}

}  // namespace ferrow
