// The manual page's OPTIONS section: the page's own words around the entries the commands'
// tables make.
#include <ostream>
#include <string>
#include <string_view>

#include "app/commands/help.h"

namespace ferrow::app {
namespace {

// Writes the OPTIONS section of the manual page in roff, taking the entries from the same option
// tables that --help uses. WriteManualOptions alternates fixed headings with WriteEntries, which
// picks the rows to describe and has RoffSynopsis format each option word by word through
// RoffWord. Names and arguments are converted to roff here, while a row's manual text must already
// be roff.
constexpr std::string_view kManualReport =
    R"roff(.SH OPTIONS
.SS "Common options of report"
)roff";

constexpr std::string_view kManualReportsOwn =
    R"roff(.SS "Options of the reports"
)roff";

constexpr std::string_view kManualTvm =
    R"roff(.SS "Options of tvm"
)roff";

constexpr std::string_view kManualSolve =
    R"roff(.SS "Options of solve"
)roff";

constexpr std::string_view kManualCompare =
    R"roff(.SS "Options of compare"
Each is optional; numbers are read exactly as typed (thousands commas only between groups of
three digits, no exponent).
.B \-\-dir
and
.B \-\-record
choose the loan,
.BI \-\-date " MM-DD-YYYY"
the report date and
.B \-\-owner
the owner name, as for
.BR report .
The options go together as the window's boxes do: an option without the one it needs is
answered with the window's message and exit status 1.
)roff";

constexpr std::string_view kManualPlan =
    R"roff(.SS "Options of plan, export plan and chart plan"
)roff";

constexpr std::string_view kManualEnd =
    R"roff(.PP
.BR \-\-dir ", " \-\-date " and " \-\-owner
are those of
.BR report .
.SS "Other options"
.TP
.BR \-\-help ", " \-h
Lists the commands and options.
.TP
.B \-\-version
Prints the version.
.PP
An option's value follows it as the next argument or after \(lq=\(rq
.RB ( \-\-record=2 ).
)roff";

// A word of an option's synopsis in roff: an option bold, a value italic, brackets upright.
std::string RoffWord(std::string_view word) {
    // Brackets are taken off first and put back outside the font change, so they stay upright and
    // an option inside them is still recognized by its "--". Each side is handled alone, so an
    // optional value of several words works too: "[A B]" opens on one word and closes on the
    // other.
    std::string open, close;
    if (!word.empty() && word.front() == '[') {
        open = "[";
        word.remove_prefix(1);
    }
    if (!word.empty() && word.back() == ']') {
        close = "]";
        word.remove_suffix(1);
    }
    std::string text = open + (word.substr(0, 2) == "--" ? "\\fB" : "\\fI");
    // A bare hyphen may be typeset as a hyphen character; "\-" gives the minus sign that users can
    // copy into a shell. MM-DD-YYYY becomes "\fIMM\-DD\-YYYY\fP".
    for (char c : word) text += c == '-' ? std::string("\\-") : std::string(1, c);
    return text + "\\fP" + close;
}

std::string RoffSynopsis(const OptionRow& row) {
    std::string text = RoffWord(row.name);
    std::string_view rest = row.argument;
    while (!rest.empty()) {
        const std::size_t end = rest.find(' ');
        text += " " + RoffWord(rest.substr(0, end));
        // The last word has no space after it, so the rest is dropped whole; npos + 1 would wrap
        // to 0, remove nothing and loop forever.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return text;
}

// The entries of `rows` that the page describes, of report's common ones or of the others.
void WriteEntries(std::ostream& out, std::span<const OptionRow> rows, bool common) {
    for (const OptionRow& row : rows) {
        // A row without manual text gets no entry, which is how plan's --dir, --date and --owner
        // stay out and are left to the closing paragraph.
        if (row.manual.empty() || (row.scope == OptionScope::Common) != common) continue;
        out << ".TP\n" << RoffSynopsis(row) << '\n' << row.manual << '\n';
    }
}

}  // namespace

// Report's table is walked twice with opposite values of `common`, so each described row lands
// under exactly one of its two headings. The other tables are walked once with false, which would
// drop a row of scope Common.
void WriteManualOptions(std::ostream& out) {
    out << kManualReport;
    WriteEntries(out, kReportOptions, true);
    out << kManualReportsOwn;
    WriteEntries(out, kReportOptions, false);
    out << kManualTvm;
    WriteEntries(out, kTvmOptions, false);
    out << kManualSolve;
    WriteEntries(out, kSolveOptions, false);
    out << kManualCompare;
    WriteEntries(out, kCompareOptions, false);
    out << kManualPlan;
    WriteEntries(out, kPlanOptions, false);
    out << kManualEnd;
}

}  // namespace ferrow::app
