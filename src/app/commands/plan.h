// The payoff plan over the loans of one data folder, read as they are: `plan` writes its
// block, `export plan` its CSV and `chart plan` its SVG; no file is changed.
#pragma once

#include <iosfwd>
#include <string_view>

#include "app/commands/command.h"

namespace ferrow::app {

enum class PlanOutput { Block, Csv, Chart };

// `command` names the command in a usage error ("export plan").
int RunPlan(const ParsedArgs& parsed, PlanOutput output, std::string_view command,
            std::ostream& out, std::ostream& err, const CliEnvironment& env);

}  // namespace ferrow::app
