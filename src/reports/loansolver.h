// The loan solver's block for the workspace: the texts of its five boxes (or command-line
// options) in, the solved figures out, each line ending with CR LF.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/loansolver.h"
#include "reports/report.h"
#include "text/exactnumber.h"

namespace ferrow {

// The five boxes as typed; an empty one (blanks only) is left out. The final balance is 0 when
// it is left out.
struct LoanSolverEntry {
    std::string amount;
    std::string rate;  // annual, in percent
    std::string months;
    std::string payment;
    std::string balance;
};

// A number as the solver reads it: blanks around it, a sign, a "$" (before or after the sign),
// then a number as ReadExactNumber takes it (commas only between groups of three digits, no
// exponent); for the rate a "%" at the end. Unlike the calculator's boxes a minus sign counts.
// When refused, the error names the text as typed.
ExactNumber ReadSolverNumber(std::string_view text, bool percent = false);
// Its value; nullopt when the text is refused or too large for a double.
std::optional<double> SolverNumber(std::string_view text, bool percent = false);

// Which of amount, rate, months and payment is left out, when exactly one is.
std::optional<LoanUnknown> SolverUnknown(const LoanSolverEntry& entry);

// "Calculate": the workspace with the block appended,
//     85 "=", "Report produced for : " owner, "Loan Solver:", an empty line, then
//     "Amount            : " $###,###,##0.00, "Annual Rate       : " ##0.000000 " %",
//     "Number of Months  : " ####0.00, "Monthly Payment   : " $###,###,##0.00 and
//     "Final Balance     : " $###,###,##0.00,
// the solved line followed by "  (solved)" and, for solved months that are not whole, one more
// line "Last Payment      : " $###,###,##0.00. Refused with a message saying why, and the
// workspace unchanged, when not exactly one box is left out, a text is no number or there is
// no solution.
ReportOutput LoanSolverReport(const LoanSolverEntry& entry, const std::string& owner,
                              std::string_view workspace);

}  // namespace ferrow
