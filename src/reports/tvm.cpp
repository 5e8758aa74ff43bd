// The time value of money calculator: which question is asked follows from which boxes read as
// zero; the answer is a short block at the end of the workspace.
#include "reports/tvm.h"

#include <cmath>
#include <string>
#include <utility>

#include "reports/reportparts.h"
#include "text/linewriter.h"
#include "text/textfields.h"

namespace ferrow {
namespace {

constexpr const char* kNeedMoreInformation =
    "You need to provide additional information to calculate your results...";
constexpr const char* kCannotCalculate =
    "These figures can not be calculated...please check them and try again";
constexpr const char* kTooLarge =
    "The result is too large to be shown...please check your figures and try again";

double MoneyBox(const std::string& text) { return NumericValue(NumericChars(text)); }

}  // namespace

ReportOutput TimeValueOfMoney(const TvmEntry& entry, const std::string& owner,
                              std::string_view workspace) {
    for (const auto& [text, what] : {std::pair{&entry.presentValue, "The present value"},
                                     {&entry.futureValue, "The future value"},
                                     {&entry.monthlyPayment, "The monthly payment"}}) {
        if (auto beyond = AmountRangeRefusal(*text, what))
            return RefusedCalculation(workspace, *beyond);
    }
    double pv = MoneyBox(entry.presentValue);
    double rate = NumericValue(entry.interestRate);
    const double months = NumericValue(entry.numPeriods);
    double fv = MoneyBox(entry.futureValue);
    const double pmt = MoneyBox(entry.monthlyPayment);
    const double growth = 1 + rate / 100 / 12;

    int mode = 0;
    const char* heading = "";
    if (pv == 0 && rate != 0 && months != 0 && fv != 0) {
        mode = 1;
        pv = fv / std::pow(growth, months);
        heading = "Find The Present Value:";
    }
    if (fv == 0 && rate != 0 && months != 0 && pv != 0) {
        mode = 2;
        fv = pv * std::pow(growth, months);
        heading = "Find the Future Value:";
    }
    if (rate == 0 && pv != 0 && months != 0 && pmt != 0) {
        mode = 3;
        // The constant-ratio approximation: 2 x 12 x finance charge / (principal x (N + 1)).
        const double interest = pmt * months - pv;
        rate = (2 * 12 * interest) / (pv * (months + 1)) * 100;
        heading = "Find the Interest Rate:";
    }
    if (mode == 0) return RefusedCalculation(workspace, kNeedMoreInformation);

    // A number of months of -1 makes the rate's divisor zero, and large exponents overflow;
    // neither may reach the workspace as a figure.
    const double last = mode == 3 ? pmt : fv;
    for (double v : {pv, rate, months, last})
        if (!std::isfinite(v)) return RefusedCalculation(workspace, kCannotCalculate);
    for (double v : {pv, rate, months, last})
        if (std::fabs(v) >= kLargestShownFigure) return RefusedCalculation(workspace, kTooLarge);

    LineWriter block(workspace);
    WriteCalculatorOpening(block, owner, heading);
    block.Line("Present Value   : ", FormatMask(pv, "$###,###.#0"));
    block.Line("Interest Rate     : ", FormatMask(rate, "##.###"));
    block.Line("Number of Periods : ", FormatMask(months, "###0"));
    if (mode == 3)
        block.Line("Monthly Payment   : ", FormatMask(pmt, "$##,###.##"));
    else
        block.Line("Future Value      : ", FormatMask(fv, "$###,###.##"));

    ReportOutput out;
    out.workspace = std::move(block).Take();
    return out;
}

}  // namespace ferrow
