// What every command of the command line is made of: its table of options, from which the
// arguments are parsed, `--help` lists them and the manual page's OPTIONS section is written,
// and the function that runs it on the parsed arguments.
#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli.h"

namespace ferrow::app {

// A mistake in the arguments; reported in one line with the hint, exit status 2.
struct UsageError {
    std::string what;
};

// Where an option is described: with its command, as one of report's options that other
// commands take too, or in those commands as "as for report".
enum class OptionScope { Own, Common, AsForReport };

// One option of one command. An empty `argument` is a switch that takes no value.
struct OptionRow {
    std::string_view name;
    std::string_view argument;
    // Its lines in --help, joined by '\n'; empty when --help names it elsewhere.
    std::string_view help;
    // Its entry in the manual page (roff); empty when the page names it in prose.
    std::string_view manual;
    OptionScope scope = OptionScope::Own;
};

struct ParsedArgs {
    std::vector<std::string> positional;
    std::map<std::string, std::string, std::less<>> options;

    bool Has(std::string_view name) const { return options.find(name) != options.end(); }
    std::optional<std::string> Get(std::string_view name) const {
        auto it = options.find(name);
        if (it == options.end()) return std::nullopt;
        return it->second;
    }
    std::string Text(std::string_view name) const { return Get(name).value_or(""); }
};

using CommandRun = int (*)(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
                           const CliEnvironment& env);

struct Command {
    std::string_view name;
    std::span<const OptionRow> options;
    CommandRun run;
};

// Every command, in the order dispatch looks at them.
std::span<const Command> Commands();

// The arguments after the command's name. Every option of every command is known here and
// whether it takes a value; which command accepts which is checked by the command, so a report
// name may stand anywhere among its options.
ParsedArgs ParseArgs(const std::vector<std::string>& args, std::size_t first);

// Refuses an option outside `allowed`, checked in the options' name order.
void RequireOnly(const ParsedArgs& parsed, std::span<const OptionRow> allowed,
                 std::string_view command);
std::string Require(const ParsedArgs& parsed, std::string_view name, std::string_view command);
void NoPositional(const ParsedArgs& parsed, std::string_view command);

// Copies the text of each option of `rows` into the field of the same index (a null field is
// an option the entry does not hold); an absent option leaves an empty text, an empty box.
template <class Entry>
void FillEntry(const ParsedArgs& parsed, std::span<const OptionRow> rows,
               std::span<std::string Entry::*const> fields, Entry& entry) {
    for (std::size_t i = 0; i < rows.size() && i < fields.size(); ++i) {
        if (fields[i] != nullptr) entry.*fields[i] = parsed.Text(rows[i].name);
    }
}

// The commands' tables (one file each under commands/).
extern const std::span<const OptionRow> kReportOptions;
extern const std::span<const OptionRow> kTvmOptions;
extern const std::span<const OptionRow> kSolveOptions;
extern const std::span<const OptionRow> kCompareOptions;
extern const std::span<const OptionRow> kPlanOptions;
extern const std::span<const OptionRow> kDirOption;        // list, export loans, import loans
extern const std::span<const OptionRow> kLoanFileOptions;  // export schedule, chart balance

int RunReport(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
              const CliEnvironment& env);
int RunTvm(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
           const CliEnvironment& env);
int RunSolve(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
             const CliEnvironment& env);
int RunList(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
            const CliEnvironment& env);
int RunExport(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
              const CliEnvironment& env);
int RunCompare(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
               const CliEnvironment& env);
int RunChart(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
             const CliEnvironment& env);
int RunImport(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
              const CliEnvironment& env);
int RunPlanBlock(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
                 const CliEnvironment& env);

}  // namespace ferrow::app
