// The command line's payoff plan: `plan` (the block), `export plan` (CSV) and `chart plan`
// (SVG) over the loans of one data folder, read as they are; no file is changed.
#pragma once

#include <iosfwd>
#include <string>

#include "reports/payoffplan.h"
#include "text/textconv.h"

namespace ferrow {
class DirectoryNames;
class LoanDataReader;
}  // namespace ferrow

namespace ferrow::app {

enum class PlanOutput { Block, Csv, Chart };

struct PlanCommand {
    PlanOutput output = PlanOutput::Block;
    PayoffPlanEntry entry;
    CivilDate date;
    std::string owner;
};

// Reads every record of the open `data` with its detail file (a message about a detail file
// goes to `err`), builds the plan and writes it to `out`. Returns the exit status: 0 written,
// 1 refused (the one line of the refusal on `err`) or a record that could not be read.
int RunPlanCommand(const PlanCommand& command, DirectoryNames& names, const LoanDataReader& data,
                   std::ostream& out, std::ostream& err);

}  // namespace ferrow::app
