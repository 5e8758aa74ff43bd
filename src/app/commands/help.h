// The texts made from the commands' tables of options: `--help` and the manual page's
// OPTIONS section (docs/ferrowick.1 holds the same text; a test compares the two).
#pragma once

#include <iosfwd>
#include <span>

#include "app/commands/command.h"

namespace ferrow::app {

// The whole of --help; its first line says whether this build has the desktop program.
void WriteUsage(std::ostream& out, bool hasDesktop);

// The manual page from ".SH OPTIONS" up to the next section, in roff.
void WriteManualOptions(std::ostream& out);

// The options of `rows` that have a help text, one to a line: the option and its argument,
// then the help text from the 23rd column; report's options taken by another command share
// one line that says "as for report".
void WriteOptionList(std::ostream& out, std::span<const OptionRow> rows);
// Every option of `rows` in one line, report's options in brackets.
void WriteOptionSynopsis(std::ostream& out, std::span<const OptionRow> rows);
// The report names with their options, one to a line.
void WriteReportNames(std::ostream& out);

}  // namespace ferrow::app
