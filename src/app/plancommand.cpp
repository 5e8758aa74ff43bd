/*
 * Turns the records of one folder into a payoff plan and writes it in the requested form.
 * ReadFolder first loads all loans into the plan's context, then one of three builders produces
 * the text. Each builder's refusal is brought into one string, so a single check at the end
 * decides between an error line and output.
 */
#include "app/plancommand.h"

#include <ostream>
#include <system_error>
#include <vector>

#include "app/cli.h"
#include "storage/dirnames.h"
#include "storage/loandatafile.h"
#include "storage/prepayments.h"

namespace ferrow::app {
namespace {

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
        // Records are numbered from 1, so the first element, index 0, becomes record 1.
        loan.record = static_cast<std::int32_t>(i + 1);
        loan.loan = records[i];
        // A loan without a payment is never planned: its detail file is not read.
        if (loan.loan.MonthlyPayment > Money{}) {
            PrepaymentLoad load = LoadPrepayments(names, loan.loan);
            // A message about the detail file does not stop the run: the loan stays in the plan
            // with whatever table the load returned.
            if (load.message) err << load.message->text << '\n';
            loan.prepayments = load.table;
        }
        loans.push_back(loan);
    }
    return true;
}

void Write(std::ostream& out, const std::string& text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

int RunPlanCommand(const PlanCommand& command, DirectoryNames& names, const LoanDataReader& data,
                   std::ostream& out, std::ostream& err) {
    PayoffPlanContext ctx;
    if (!ReadFolder(names, data, ctx.loans, err)) return kExitRefused;
    ctx.date = command.date;
    ctx.owner = command.owner;
    std::string text, refusal;
    switch (command.output) {
        case PlanOutput::Block: {
            const ReportOutput block = PayoffPlanReport(ctx, command.entry);
            // The block reports refusal as a flag plus messages, while the other two forms carry a
            // refusal text; the first message is taken to match them.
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
    // Nothing has gone to `out` before this point, so a refused plan leaves no partial output
    // behind.
    if (!refusal.empty()) {
        err << refusal << '\n';
        return kExitRefused;
    }
    Write(out, text);
    return kExitOk;
}

}  // namespace ferrow::app
