// ferrowick report NAME: one report on one loan, from the same builders the desktop program's
// Reports menu calls.
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/commands/command.h"
#include "app/commands/folder.h"
#include "app/commands/help.h"
#include "reports/reports.h"
#include "reports/yearly.h"
#include "storage/dirnames.h"
#include "storage/filesystem.h"
#include "text/quoting.h"

namespace ferrow::app {
namespace {

// One table serves two uses: it is published as the command's option list through kReportOptions,
// and CheckReportOptions picks from it the rows a given report accepts. Rows marked
// OptionScope::Common are open to every report; a row without that mark is accepted only where a
// kReports entry repeats its exact name.
constexpr OptionRow kRows[] = {
    {"--dir", "DIR", "the data directory (default: the data folder, below)",
     "The data folder (default: the one the desktop program uses, see\n.BR FILES ).\n"
     "Also taken by the desktop program and by\n.BR list .",
     OptionScope::Common},
    {"--record", "N", "the active loan (default 1)", "The active loan, counted from 1 (default 1).",
     OptionScope::Common},
    {"--date", "MM-DD-YYYY", "the report date and \"today\" (default: the system date)",
     "The report date and \\(lqtoday\\(rq (default: the system date).\n"
     "A day the month does not have, such as 02\\-31\\-2024, is refused.",
     OptionScope::Common},
    {"--owner", "TEXT", "the owner name (default: the one the desktop program saved)",
     "The owner name printed in the report header (default: the one the desktop program saved).",
     OptionScope::Common},
    {"--payments", "TEXT", "", "The number of payments (balloon, remaining, equity)."},
    {"--amount", "TEXT", "", "The balloon amount (balloon)."},
    {"--as-of-today", "", "", "The payments made up to the report date (remaining)."},
    {"--value", "TEXT", "", "The estimated property value (equity)."},
    {"--year", "TEXT", "", "The first calendar year of the schedule (yearly)."},
    {"--years", "TEXT", "", "The number of years of a continuous schedule (yearly)."},
};

}  // namespace

const std::span<const OptionRow> kReportOptions = kRows;

namespace {

// Each value needs a row in kReports, which is how a name on the command line reaches it, and a
// case in WriteReport. CheckReportOptions needs a case only when some option is mandatory, because
// its default branch demands nothing.
enum class ReportKind {
    FullDetail,
    Payment,
    Balloon,
    Remaining,
    Equity,
    Yearly,
    Summary,
    Cost,
    Prepayment,
    Rates,
};

// A report, the options it takes beside the common ones, and how --help shows it.
struct ReportName {
    std::string_view name;
    ReportKind kind;
    // Unused slots stay empty and match no row, since every row name begins with "--". A report
    // with a third option of its own needs a larger array and another comparison in
    // CheckReportOptions.
    std::array<std::string_view, 2> options;
    // Display text only: nothing parses it, so it has to be kept in step by hand with `options`
    // and with what CheckReportOptions requires.
    std::string_view synopsis;
};
constexpr ReportName kReports[] = {
    {"full-detail", ReportKind::FullDetail, {}, ""},
    {"payment", ReportKind::Payment, {}, ""},
    {"balloon", ReportKind::Balloon, {"--payments", "--amount"}, "--payments TEXT [--amount TEXT]"},
    {"remaining",
     ReportKind::Remaining,
     {"--payments", "--as-of-today"},
     "--payments TEXT | --as-of-today"},
    {"equity", ReportKind::Equity, {"--payments", "--value"}, "--payments TEXT --value TEXT"},
    {"yearly",
     ReportKind::Yearly,
     {"--year", "--years"},
     "--year TEXT [--years TEXT]   one year, or with --years a run of years"},
    {"summary", ReportKind::Summary, {}, ""},
    {"cost", ReportKind::Cost, {}, ""},
    {"prepayment", ReportKind::Prepayment, {}, ""},
    {"rates", ReportKind::Rates, {}, ""},
};

// Checks the options of one report: the common ones and its own.
void CheckReportOptions(const ParsedArgs& parsed, const ReportName& report) {
    const std::string command = "report " + std::string(report.name);
    std::vector<OptionRow> allowed;
    // For balloon this collects the four common rows plus --payments and --amount, so --year is
    // not in the list handed to RequireOnly even though kRows knows it.
    for (const OptionRow& row : kRows) {
        if (row.scope == OptionScope::Common || row.name == report.options[0] ||
            row.name == report.options[1])
            allowed.push_back(row);
    }
    RequireOnly(parsed, allowed, command);
    switch (report.kind) {
        case ReportKind::Balloon:
            Require(parsed, "--payments", command);
            break;
        case ReportKind::Remaining:
            // Equal answers mean both options were given or neither was; exactly one of them
            // passes. WriteReport relies on this when it reads --payments without testing for it.
            if (parsed.Has("--payments") == parsed.Has("--as-of-today")) {
                throw UsageError{command + " needs either --payments or --as-of-today"};
            }
            break;
        case ReportKind::Equity:
            Require(parsed, "--payments", command);
            Require(parsed, "--value", command);
            break;
        case ReportKind::Yearly:
            // --years stays optional here; WriteReport takes its absence as a schedule of one
            // year.
            Require(parsed, "--year", command);
            break;
        default:
            break;
    }
}

// The report the one positional argument names.
const ReportName& NamedReport(const ParsedArgs& parsed) {
    if (parsed.positional.empty()) throw UsageError{"report needs a NAME"};
    if (parsed.positional.size() > 1) {
        throw UsageError{"report: unexpected argument '" + Excerpt(parsed.positional[1]) + "'"};
    }
    const std::string& name = parsed.positional.front();
    const ReportName* report = nullptr;
    // The pointer goes into the static kReports table, so the reference returned below stays valid
    // after this call.
    for (const auto& r : kReports) {
        if (r.name == name) report = &r;
    }
    if (report == nullptr) throw UsageError{"unknown report '" + Excerpt(name) + "'"};
    return *report;
}

// The report of `kind` on the loan of `ctx`; `names` serves its detail file.
int WriteReport(ReportKind kind, const ParsedArgs& parsed, DirectoryNames& names,
                const ReportContext& ctx, std::ostream& out, std::ostream& err) {
    // Reads the active loan's detail file only; never builds a missing one.
    auto prepayments = [&] { return LoadPrepayments(names, ctx.loan); };
    // The detail file is read only where a case calls prepayments(), so payment, cost and rates
    // never touch it. Balloon, remaining and equity validate their entry first, and a refused
    // entry returns before the file is read.
    switch (kind) {
        case ReportKind::FullDetail:
            return Finish(FullDetailReport(ctx, prepayments()), out, err);
        case ReportKind::Payment:
            return Finish(PaymentReport(ctx), out, err);
        case ReportKind::Balloon: {
            // The dereference depends on CheckReportOptions having required --payments before this
            // runs. A missing --amount becomes an empty text and is left to ValidateBalloonEntry
            // and the builder.
            BalloonEntry entry{*parsed.Get("--payments"), parsed.Get("--amount").value_or("")};
            if (auto refusal = ValidateBalloonEntry(entry)) {
                WriteMessages(err, {*refusal});
                return kExitRefused;
            }
            return Finish(BalloonReport(ctx, prepayments(), entry), out, err);
        }
        case ReportKind::Remaining: {
            RemainingEntry entry;
            // With --as-of-today the count is worked out from the loan and the report date, and
            // then passes through the same validation as a typed one.
            entry.numPymts = parsed.Has("--as-of-today") ? AsOfTodayPayments(ctx.loan, ctx.date)
                                                         : *parsed.Get("--payments");
            if (auto refusal = ValidateRemainingEntry(entry)) {
                WriteMessages(err, {*refusal});
                return kExitRefused;
            }
            return Finish(RemainingBalanceReport(ctx, prepayments(), entry), out, err);
        }
        case ReportKind::Equity: {
            EquityEntry entry{*parsed.Get("--payments"), *parsed.Get("--value")};
            // Unlike the balloon and remaining checks, which yield at most one refusal, this one
            // returns a list, and all of it is written before the command gives up.
            if (auto refusals = ValidateEquityEntry(entry); !refusals.empty()) {
                WriteMessages(err, refusals);
                return kExitRefused;
            }
            return Finish(EquityReport(ctx, prepayments(), entry), out, err);
        }
        case ReportKind::Yearly: {
            YearlySelection selection;
            selection.printed = false;  // the command line never prints
            selection.continuous = parsed.Has("--years");
            selection.startYear = CheckStartYear(*parsed.Get("--year"));
            // `--year 2024 --years 3` gives a continuous run with numYears "3"; `--year 2024`
            // alone leaves continuous false and numYears "1".
            selection.numYears = parsed.Get("--years").value_or("1");
            YearlyOutput output = YearlyScheduleReport(ctx, prepayments(), selection);
            // This output is written directly instead of through Finish: messages go to `err`, the
            // schedule to `out`, and the status is kExitOk whether or not there were messages.
            WriteMessages(err, output.messages);
            WriteText(out, output.workspace);
            return kExitOk;
        }
        case ReportKind::Summary:
            return Finish(YearlySummaryReport(ctx, prepayments()), out, err);
        case ReportKind::Cost:
            return Finish(CostOfLoanReport(ctx), out, err);
        case ReportKind::Prepayment:
            return Finish(PrepaymentAnalysisReport(ctx, prepayments()), out, err);
        case ReportKind::Rates:
            return Finish(RateComparisonReport(ctx), out, err);
    }
    // Every enumerator returns from its own case, so this is reached only by a value outside the
    // enumeration.
    return kExitRefused;
}

}  // namespace

// Lists the reports in table order, indented by two spaces, for example "  equity --payments TEXT
// --value TEXT". A report without a synopsis gets no trailing space.
void WriteReportNames(std::ostream& out) {
    for (const ReportName& report : kReports) {
        out << "  " << report.name << (report.synopsis.empty() ? "" : " ") << report.synopsis
            << '\n';
    }
}

int RunReport(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
              const CliEnvironment& env) {
    // The name has to be resolved first, because the set of accepted options depends on the
    // report. A UsageError thrown by either check is not caught here and passes to the caller.
    const ReportName& report = NamedReport(parsed);
    CheckReportOptions(parsed, report);

    // Everything about the arguments is settled before the data directory is read.
    CheckDirValue(parsed);
    const CivilDate date = ReportDate(parsed, env);
    const std::int64_t recordNo = ParseRecordNumber(parsed.Get("--record").value_or("1"));
    const std::optional<std::filesystem::path> found = ReadingDir(parsed, env, err);
    if (!found) return kExitRefused;
    const std::filesystem::path& dir = *found;

    // One look at the directory's names serves Ferrow.dat and the detail file.
    DirectoryNames names(RealFileSystem(), dir);
    ReportContext ctx;
    // The loan must be in ctx before WriteReport runs, since both the detail file lookup and the
    // as-of-today count start from ctx.loan.
    if (!ReadOneLoan(names, recordNo, ctx.loan, err)) return kExitRefused;
    ctx.owner = OwnerName(parsed, env);
    ctx.date = date;
    return WriteReport(report.kind, parsed, names, ctx, out, err);
}

}  // namespace ferrow::app
