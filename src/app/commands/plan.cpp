// ferrowick plan, export plan and chart plan: every text is the plan's to check; only a
// missing --budget is a usage error.
#include "app/commands/plan.h"

#include <ostream>
#include <system_error>
#include <vector>

#include "app/commands/folder.h"
#include "reports/payoffplan.h"
#include "storage/dirnames.h"
#include "storage/filesystem.h"
#include "storage/loandatafile.h"
#include "storage/prepayments.h"

namespace ferrow::app {
namespace {

// Runs the payoff plan over the loans of a folder and writes it as a text block, CSV or an SVG
// chart. RunPlan checks the arguments and collects them in a PlanCommand, then opens the folder;
// RunPlanCommand loads the records through ReadFolder, builds the chosen output and either prints
// it or reports the refusal. The option table here drives the argument handling and, through
// kPlanOptions, also the help text and the manual page.
constexpr OptionScope kReport = OptionScope::AsForReport;

// Each row holds the name, the argument, the --help text, the manual text in roff and, where
// given, the scope. The rows shared with report leave both texts empty: --help folds them into one
// line and the manual skips them.
constexpr OptionRow kRows[] = {
    {"--budget", "X", "paid to the loans together every month (needed)",
     "What is paid to the loans together every month (needed)."},
    {"--order", "ORDER",
     "avalanche (highest rate first; the default), snowball\n"
     "(smallest balance first), listed (record order), or record\n"
     "numbers N,N,... (the loans not named follow in record order)",
     ".B avalanche\n(highest rate first; ties by smaller balance, then record number; the "
     "default),\n.B snowball\n(smallest balance at the start first; ties by higher rate, then "
     "record number),\n.B listed\n(record order), or record numbers\n.IR N , N ,...\n(the loans "
     "not named follow in record order)."},
    {"--records", "N,N,...", "the loans to plan (default: every loan owing at the start)",
     "The loans to plan (default: every loan owing at the start); each must owe something then."},
    {"--from", "MM-YYYY", "the first month (default: the month of the report date)",
     "The first month of the plan (default: the month of the report date)."},
    {"--dir", "DIR", "", "", kReport},
    {"--date", "MM-DD-YYYY", "", "", kReport},
    {"--owner", "TEXT", "", "", kReport},
};
// Runs parallel to kRows: the member at a position receives the text of the option at the same
// position. The null ones are --dir, --date and --owner, which are no part of the plan's entry and
// are read by ReadingDir, ReportDate and OwnerName.
constexpr std::string PayoffPlanEntry::*kFields[] = {
    &PayoffPlanEntry::budget,
    &PayoffPlanEntry::order,
    &PayoffPlanEntry::records,
    &PayoffPlanEntry::from,
    nullptr,
    nullptr,
    nullptr,
};
// Catches a row added to one table only. It compares just the counts, so reordering one table
// without the other still compiles and would put texts into the wrong members.
static_assert(std::size(kFields) == std::size(kRows));

// What the command line settles before any loan is read, so that RunPlanCommand needs no parsed
// arguments.
struct PlanCommand {
    PlanOutput output = PlanOutput::Block;
    PayoffPlanEntry entry;
    CivilDate date;
    std::string owner;
};

// The folder's records in record order, each with its stored prepayments.
bool ReadFolder(DirectoryNames& names, const LoanDataReader& data, std::vector<PlanLoan>& loans,
                std::ostream& err) {
    std::vector<LoanRecord> records;
    std::error_code ec;
    if (!data.ReadAll(records, ec)) {
        err << "ferrowick: cannot read " << data.Path() << ": " << ec.message() << '\n';
        return false;
    }
    loans.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        PlanLoan loan;
        // Record numbers count from 1, so the first element is record 1. Loans that cannot be
        // planned are added as well, which keeps position and number in step.
        loan.record = static_cast<std::int32_t>(i + 1);
        loan.loan = records[i];
        // A loan without a payment is never planned: its detail file is not read.
        if (loan.loan.MonthlyPayment > Money{}) {
            PrepaymentLoad load = LoadPrepayments(names, loan.loan);
            // A message about one detail file does not end the run: the loan goes on with whatever
            // table the load returned.
            if (load.message) err << load.message->text << '\n';
            loan.prepayments = load.table;
        }
        loans.push_back(loan);
    }
    return true;
}

// Reads every record of the open `data` with its detail file (a message about a detail file
// goes to `err`), builds the plan and writes it to `out`. Returns the exit status: 0 written,
// 1 refused (the one line of the refusal on `err`) or a record that could not be read.
int RunPlanCommand(const PlanCommand& command, DirectoryNames& names, const LoanDataReader& data,
                   std::ostream& out, std::ostream& err) {
    PayoffPlanContext ctx;
    if (!ReadFolder(names, data, ctx.loans, err)) return kExitRefused;
    ctx.date = command.date;
    ctx.owner = command.owner;
    // The three builders report a refusal in different shapes; the cases bring them down to this
    // pair, so one check after the switch serves them all.
    std::string text, refusal;
    switch (command.output) {
        case PlanOutput::Block: {
            const ReportOutput block = PayoffPlanReport(ctx, command.entry);
            // A report marks its refusal with a flag and keeps the reason among its messages, so
            // the first one is taken as the single line to show. The CSV and chart builders hand
            // over a refusal text directly.
            if (block.refused && !block.messages.empty()) refusal = block.messages.front().text;
            text = block.workspace;
            break;
        }
        case PlanOutput::Csv: {
            PlanText csv = PayoffPlanCsv(ctx, command.entry);
            refusal = std::move(csv.refusal);
            text = std::move(csv.text);
            break;
        }
        case PlanOutput::Chart: {
            PlanText chart = PayoffPlanChart(ctx, command.entry);
            refusal = std::move(chart.refusal);
            text = std::move(chart.text);
            break;
        }
    }
    // An empty refusal means success. Checking before WriteText keeps standard output empty when
    // the plan is refused.
    if (!refusal.empty()) {
        err << refusal << '\n';
        return kExitRefused;
    }
    WriteText(out, text);
    return kExitOk;
}

}  // namespace

// The span only refers to kRows, which lives as long as the program, so other files can use the
// table without a copy.
const std::span<const OptionRow> kPlanOptions = kRows;

// Handles all three forms of the command: `output` selects what is built, and `command` is the
// name handed to the argument checks. The arguments are dealt with before the folder is looked up,
// so a missing --budget is told even when the folder could not be read. Positional words are left
// to the caller.
int RunPlan(const ParsedArgs& parsed, PlanOutput output, std::string_view command,
            std::ostream& out, std::ostream& err, const CliEnvironment& env) {
    RequireOnly(parsed, kRows, command);
    PlanCommand plan;
    plan.output = output;
    Require(parsed, "--budget", command);
    FillEntry<PayoffPlanEntry>(parsed, kRows, kFields, plan.entry);
    CheckDirValue(parsed);
    plan.date = ReportDate(parsed, env);
    plan.owner = OwnerName(parsed, env);
    const std::optional<std::filesystem::path> found = ReadingDir(parsed, env, err);
    if (!found) return kExitRefused;
    DirectoryNames names(RealFileSystem(), *found);
    LoanDataReader data;
    if (!OpenLoanData(names, data, err)) return kExitRefused;
    return RunPlanCommand(plan, names, data, out, err);
}

// Plain `plan` takes no further words, so they are checked here and not in RunPlan.
int RunPlanBlock(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
                 const CliEnvironment& env) {
    NoPositional(parsed, "plan");
    return RunPlan(parsed, PlanOutput::Block, "plan", out, err, env);
}

}  // namespace ferrow::app
