// ferrowick solve: the exact loan solver's block; of the amount, rate, months and payment the
// one left out is solved.
#include "app/commands/command.h"
#include "app/commands/folder.h"
#include "reports/loansolver.h"

namespace ferrow::app {
namespace {

// Row order matters: FillEntry receives this table together with kFields, and the two are matched
// by position, so a row moved here must be moved there too.
constexpr OptionRow kRows[] = {
    {"--pv", "TEXT", "the amount (present value)", "The amount (present value)."},
    {"--rate", "TEXT", "the annual rate in percent", "The annual rate in percent."},
    {"--months", "TEXT", "the number of monthly payments (may have a fraction)",
     "The number of monthly payments; it may have a fraction."},
    {"--pmt", "TEXT", "the payment at the end of every month",
     "The payment at the end of every month."},
    {"--fv", "TEXT", "the balance left after the last payment (default 0)",
     "The balance left after the last payment (default 0)."},
    {"--owner", "TEXT", "the owner name", "The owner name."},
};
// The null entry stands opposite --owner, which has no field in the entry and is read through
// OwnerName instead.
constexpr std::string LoanSolverEntry::*kFields[] = {
    &LoanSolverEntry::amount,  &LoanSolverEntry::rate,    &LoanSolverEntry::months,
    &LoanSolverEntry::payment, &LoanSolverEntry::balance, nullptr,
};
// Catches a row added to only one table, but not two entries swapped.
static_assert(std::size(kFields) == std::size(kRows));

}  // namespace

const std::span<const OptionRow> kSolveOptions = kRows;

int RunSolve(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
             const CliEnvironment& env) {
    NoPositional(parsed, "solve");
    RequireOnly(parsed, kRows, "solve");
    LoanSolverEntry entry;
    FillEntry<LoanSolverEntry>(parsed, kRows, kFields, entry);
    // Giving --pv, --rate and --months leaves the payment to be solved. --fv is not one of the
    // four, so omitting it does not count as the unknown.
    if (!SolverUnknown(entry)) {
        throw UsageError{"solve needs exactly one of --pv, --rate, --months and --pmt left out"};
    }
    return Finish(LoanSolverReport(entry, OwnerName(parsed, env), ""), out, err);
}

}  // namespace ferrow::app
