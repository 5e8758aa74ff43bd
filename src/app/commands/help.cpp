// --help: the commands' own words around the option lines their tables make.
#include "app/commands/help.h"

#include <ostream>
#include <string>
#include <string_view>

namespace ferrow::app {
namespace {

// Prints the --help text by alternating fixed prose with option lines made from the commands'
// OptionRow tables, so an option's name, argument and help text are worded once, in its table.
// WriteUsage sets the sequence; WriteOptionList and WriteOptionSynopsis turn a table into lines,
// and both spell an option through Synopsis. Several prose blocks finish the section before them
// as well as open the next, so each fits only at its place in the sequence. Nothing is kept
// between calls.
constexpr std::string_view kUsageCommands =
    R"usage(       ferrowick report NAME [OPTIONS]      one report on one loan, to standard output
       ferrowick tvm [OPTIONS]              one time-value-of-money block
       ferrowick list [--dir DIR]           one line per record: number, tab, title
       ferrowick solve [SOLVE OPTIONS]      the exact loan solver's block
       ferrowick export schedule [--dir DIR] [--record N]
                                            the loan's monthly schedule as CSV
       ferrowick export loans [--dir DIR]   every loan as CSV
       ferrowick compare [COMPARE OPTIONS]  the loan as stored beside a what-if
       ferrowick chart balance [--dir DIR] [--record N]
                                            the loan's balance chart as SVG
       ferrowick plan --budget X [PLAN OPTIONS]
                                            a payoff plan across the folder's loans
       ferrowick export plan --budget X [PLAN OPTIONS]
                                            the plan month by month as CSV
       ferrowick chart plan --budget X [PLAN OPTIONS]
                                            the plan's balances as SVG
       ferrowick import loans FILE [--dir DIR]
                                            appends the loans of a CSV file
       ferrowick --help | --version

common options of report:
)usage";

// The line break right after the opening parenthesis is part of the text: it makes the blank line
// that separates report's options from this heading.
constexpr std::string_view kUsageReportNames =
    R"usage(
report NAMEs:
)usage";

constexpr std::string_view kUsageTvm =
    R"usage(
tvm options, each optional (an absent one is an empty box):
)usage";

constexpr std::string_view kUsageSolve =
    R"usage(
Where the loans live: without --dir, in the folder last chosen in the desktop
program (Options, Data Folder...), else in $XDG_DATA_HOME/Ferrowick
(~/.local/share/Ferrowick when XDG_DATA_HOME is unset), which the desktop program
creates on its first start. --dir DIR opens loans kept anywhere else; --dir . is the
current directory.

solve options: leave out exactly one of --pv, --rate, --months, --pmt; it is solved
)usage";

// Starts without a blank line because its first sentence is a footnote to solve's options, which
// WriteUsage has just listed; only then comes the heading for compare.
constexpr std::string_view kUsageCompare =
    R"usage(  A TEXT is a number with its sign; a leading "$" and thousands commas are allowed.

compare options (What If in the desktop program), each optional; a blank or
absent one changes nothing:
)usage";

// Closes the compare section with notes on its block and numbers, then heads the plan options, so
// it has to stand between those two lists.
constexpr std::string_view kUsagePlan =
    R"usage(  The block is headed like the reports: title, owner, report date, the loan.
  A loan whose payment does not pay the interest shows "never" for its payoff.
  Numbers are read exactly as typed: thousands commas only between groups of
  three digits, no exponent.

plan options (Finance > Payoff Plan... in the desktop program):
)usage";

// The first paragraph explains the plan options listed just above it; the rest belongs to the
// whole program.
constexpr std::string_view kUsageEnd =
    R"usage(  Each month every loan pays its interest and its monthly payment (what it owes
  when that is less); the rest of the budget goes to the loans in the plan's order.
  Stored prepayments count up to the start, not after it. The block sets each loan
  as stored beside the plan: payoff month, interest, debt-free date, total paid.
  export plan writes date,record,title,payment,extra,principal,interest,balance.

chart balance writes an SVG document (UTF-8): the balance month by month as stored
and without any prepayment, and the interest and principal of each year as bars.

import loans reads the columns export loans writes (a header row, any column
order and letter case; number and detail_file ignored; an empty payment is
computed), as spreadsheets save them: UTF-8 or Windows-1252, commas or semicolons
(then amounts like 1.234,56), empty rows and a trailing empty column ignored. When
any row is bad nothing is imported and the bad rows and columns are named (the
first 20); otherwise each loan gets an empty detail file and Ferrow.dat is replaced
in one step. A folder holds at most 32767 loans. An import stopped by a failure or
a signal removes what it made. It is the one command that changes files: it takes
the folder's lock, so it refuses while the desktop program or another import works
on the folder.

export writes CSV (RFC 4180, UTF-8, CR LF, a header row, amounts like 1234.50, dates
as YYYY-MM): schedule is the yearly schedule's figures month by month, loans one row
per record.

QT OPTIONS are Qt's own, such as -platform NAME, -style NAME or -reverse; they go on
to Qt as given.

Each TEXT of report and tvm is taken exactly as typed into the program's dialog box.
Output lines end with CR LF (the SVG's with LF). report, tvm, solve, compare, plan,
chart, export and list change no file; import changes the data folder.
Exit status: 0 text written, 1 refused by the program's message (solve: no solution)
or the data could not be read, 2 usage error (solve: not exactly one of --pv, --rate,
--months and --pmt left out).
)usage";

// Where a help text starts, counted from 0.
constexpr std::size_t kHelpColumn = 22;
// Beyond it a help text's line starts a line of its own.
constexpr std::size_t kHelpWidth = 80;

// An option without an argument gets no trailing space, which matters because WriteOption measures
// the result to place the help text.
std::string Synopsis(const OptionRow& row) {
    std::string text(row.name);
    if (!row.argument.empty()) text.append(" ").append(row.argument);
    return text;
}

// Lays out one option in one of three ways, depending on how long its left part is and whether the
// first help line still fits beside it. Sizes are counted in bytes, so the columns hold for ASCII
// text.
void WriteOption(std::ostream& out, const OptionRow& row) {
    const std::string left = "  " + Synopsis(row);
    std::string_view help = row.help;
    // Only the first help line can share a line with the option, so it alone is measured; without
    // a line break, find gives npos and substr takes the whole text. Later lines are written as
    // the table breaks them, with no check against kHelpWidth.
    const std::string_view first = help.substr(0, help.find('\n'));
    out << left;
    // At least two spaces must remain before the help column, so the left part may have up to 20
    // characters. "  --budget X" has 12 and gets 10 spaces of padding.
    if (left.size() + 2 <= kHelpColumn) {
        out << std::string(kHelpColumn - left.size(), ' ');
    } else if (left.size() + 3 + first.size() <= kHelpWidth) {
        // A left part too long for the column keeps its help beside it, three spaces on, while the
        // line stays within 80: with 30 characters, a first help line of up to 47 fits.
        out << "   ";
    } else {
        out << '\n' << std::string(kHelpColumn, ' ');
    }
    // Each line break inside the help text is followed by 22 spaces, so continuation lines align
    // under the help column. The condition assigns `end` before the body reads it, and the last
    // piece is left for the statement after the loop.
    for (std::size_t end; (end = help.find('\n')) != std::string_view::npos;) {
        out << help.substr(0, end) << '\n' << std::string(kHelpColumn, ' ');
        help.remove_prefix(end + 1);
    }
    out << help << '\n';
}

}  // namespace

// Rows keep their table order, except that those marked AsForReport are gathered into one line at
// the place of the first. Other rows without a help text are left out.
void WriteOptionList(std::ostream& out, std::span<const OptionRow> rows) {
    bool sharedDone = false;
    for (const OptionRow& row : rows) {
        if (row.scope == OptionScope::AsForReport) {
            // The line written for the first such row already names them all, so the later ones
            // add nothing.
            if (sharedDone) continue;
            sharedDone = true;
            std::string line = " ";
            // Goes through the whole table again, not just the rest of it, to collect the shared
            // options. For the plan table this gives "  --dir DIR --date MM-DD-YYYY --owner TEXT
            // as for report".
            for (const OptionRow& shared : rows) {
                if (shared.scope == OptionScope::AsForReport) line += " " + Synopsis(shared);
            }
            out << line << "   as for report\n";
        } else if (!row.help.empty()) {
            WriteOption(out, row);
        }
    }
}

// Unlike WriteOptionList, this also shows rows whose help text is empty. The first blank and the
// one before each option together indent the line by two.
void WriteOptionSynopsis(std::ostream& out, std::span<const OptionRow> rows) {
    out << ' ';
    for (const OptionRow& row : rows) {
        const bool bracketed = row.scope == OptionScope::AsForReport;
        out << (bracketed ? " [" : " ") << Synopsis(row) << (bracketed ? "]" : "");
    }
    out << '\n';
}

// The prose and the tables must alternate in exactly this order, since each heading is the end of
// the text written just before its list. The first line ends where kUsageCommands goes on, whose
// seven leading spaces align with the width of "usage: ".
void WriteUsage(std::ostream& out, bool hasDesktop) {
    out << "usage: ferrowick [--dir DIR] [QT OPTIONS]   the desktop program"
        << (hasDesktop ? "" : " (not in this build)") << "\n";
    out << kUsageCommands;
    WriteOptionList(out, kReportOptions);
    out << kUsageReportNames;
    WriteReportNames(out);
    out << kUsageTvm;
    WriteOptionSynopsis(out, kTvmOptions);
    out << kUsageSolve;
    WriteOptionList(out, kSolveOptions);
    out << kUsageCompare;
    WriteOptionList(out, kCompareOptions);
    out << kUsagePlan;
    WriteOptionList(out, kPlanOptions);
    out << kUsageEnd;
}

}  // namespace ferrow::app
