// ferrowick chart balance|plan: the SVG documents of the desktop program's charts.
#include <ostream>

#include "app/commands/command.h"
#include "app/commands/folder.h"
#include "app/commands/plan.h"
#include "reports/balancechart.h"
#include "text/quoting.h"

namespace ferrow::app {

// The balance chart's SVG document, as Reports > Balance Chart shows it.
int RunChart(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
             const CliEnvironment& env) {
    if (parsed.positional.empty()) throw UsageError{"chart needs balance"};
    if (parsed.positional.size() > 1) {
        throw UsageError{"chart: unexpected argument '" + Excerpt(parsed.positional[1]) + "'"};
    }
    // Branches off before RequireOnly below, which would refuse any option other than --dir and
    // --record; RunPlan gets the parsed arguments whole.
    if (parsed.positional.front() == "plan") {
        return RunPlan(parsed, PlanOutput::Chart, "chart plan", out, err, env);
    }
    if (parsed.positional.front() != "balance") {
        throw UsageError{"unknown chart '" + Excerpt(parsed.positional.front()) + "'"};
    }
    // ParseArgs accepts the options of every command, so --rate in "chart balance --rate 5" gets
    // this far and is refused here, before any file is read.
    RequireOnly(parsed, kLoanFileOptions, "chart balance");
    LoanRecord loan;
    PrepaymentLoad prepayments;
    // On false the reason is already on err. A message about the prepayments alone still returns
    // true, and the chart is drawn.
    if (!ReadLoanWithPrepayments(parsed, env, err, loan, prepayments)) return kExitRefused;
    const BalanceChart chart = BalanceChartOf(loan, prepayments.table);
    // A refusal leaves out untouched, so no partial SVG is written.
    if (chart.refusal) {
        WriteMessages(err, {*chart.refusal});
        return kExitRefused;
    }
    WriteText(out, chart.svg);
    return kExitOk;
}

}  // namespace ferrow::app
