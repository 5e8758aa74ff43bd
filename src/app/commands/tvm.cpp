// ferrowick tvm: the time value of money calculator's block; each option is one of its boxes.
#include "reports/tvm.h"

#include "app/commands/command.h"
#include "app/commands/folder.h"

namespace ferrow::app {
namespace {

constexpr OptionRow kRows[] = {
    {"--pv", "TEXT", "", "The present value."},
    {"--rate", "TEXT", "", "The annual interest rate in percent."},
    {"--months", "TEXT", "", "The number of months."},
    {"--fv", "TEXT", "", "The future value."},
    {"--pmt", "TEXT", "", "The monthly payment."},
    {"--owner", "TEXT", "", "The owner name, as for report.", OptionScope::AsForReport},
};
// The box each row fills; the owner goes to the header.
constexpr std::string TvmEntry::*kFields[] = {
    &TvmEntry::presentValue, &TvmEntry::interestRate,   &TvmEntry::numPeriods,
    &TvmEntry::futureValue,  &TvmEntry::monthlyPayment, nullptr,
};
static_assert(std::size(kFields) == std::size(kRows));

}  // namespace

const std::span<const OptionRow> kTvmOptions = kRows;

int RunTvm(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
           const CliEnvironment& env) {
    NoPositional(parsed, "tvm");
    RequireOnly(parsed, kRows, "tvm");
    TvmEntry entry;
    FillEntry<TvmEntry>(parsed, kRows, kFields, entry);
    return Finish(TimeValueOfMoney(entry, OwnerName(parsed, env), ""), out, err);
}

}  // namespace ferrow::app
