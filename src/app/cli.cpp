// The command line: argument parsing, the read-only load of the data directory, and one call of
// the same report builders the desktop program uses. Only `import loans` writes files, under the
// folder's lock and as the desktop program's run does; every other command reads the loan data
// file and the detail files as they are and creates no Working or Pointer file. Those commands
// only look at the desktop program's lock, never take it.
#include "app/cli.h"

#include <signal.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>  // std::bad_alloc
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>

#include "app/desktopargs.h"
#include "app/plancommand.h"
#include "editing/importloans.h"
#include "reports/balancechart.h"
#include "reports/csv.h"
#include "reports/loansolver.h"
#include "reports/reports.h"
#include "reports/tvm.h"
#include "reports/whatif.h"
#include "reports/yearly.h"
#include "storage/database.h"
#include "storage/datafiles.h"
#include "storage/datafolder.h"
#include "storage/datalock.h"
#include "storage/dirnames.h"
#include "storage/filesystem.h"
#include "storage/loandatafile.h"
#include "storage/prepayments.h"
#include "storage/recordblocks.h"
#include "text/cp1252.h"
#include "text/quoting.h"

namespace ferrow::app {
namespace {

constexpr const char* kVersion = "Ferrowick ver 5.0w";
constexpr const char* kHint = " (try 'ferrowick --help')";

// A mistake in the arguments; reported in one line with the hint, exit status 2.
struct UsageError {
    std::string what;
};

// Every option the program knows and whether it takes a value. Which command accepts which
// is checked after parsing, so the report name may stand anywhere among its options.
struct OptionSpec {
    std::string_view name;
    bool takesValue;
};
constexpr OptionSpec kOptions[] = {
    {"--dir", true},
    {"--record", true},
    {"--date", true},
    {"--owner", true},
    {"--payments", true},
    {"--amount", true},
    {"--value", true},
    {"--as-of-today", false},
    {"--year", true},
    {"--years", true},
    {"--pv", true},
    {"--rate", true},
    {"--months", true},
    {"--fv", true},
    {"--pmt", true},
    // compare
    {"--term", true},
    {"--extra", true},
    {"--from", true},
    {"--lump", true},
    {"--at", true},
    {"--biweekly", false},
    {"--refinance-at", true},
    {"--closing-costs", true},
    // plan
    {"--budget", true},
    {"--order", true},
    {"--records", true},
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
};

const OptionSpec* FindOption(std::string_view name) {
    for (const auto& option : kOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// "--opt VALUE" takes the next argument whatever it looks like, so a text such as "-5" or ""
// passes as typed; "--opt=VALUE" is accepted as well.
ParsedArgs ParseArgs(const std::vector<std::string>& args, std::size_t first) {
    ParsedArgs parsed;
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            parsed.positional.push_back(arg);
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        if (auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const OptionSpec* option = FindOption(name);
        if (option == nullptr) throw UsageError{"unknown option '" + Excerpt(name) + "'"};
        if (option->takesValue && !value) {
            if (i + 1 >= args.size()) throw UsageError{"option " + name + " needs a value"};
            value = args[++i];
        } else if (!option->takesValue && value) {
            throw UsageError{"option " + name + " takes no value"};
        }
        if (parsed.Has(name)) throw UsageError{"option " + name + " given twice"};
        parsed.options.emplace(name, value.value_or(""));
    }
    return parsed;
}

void RequireOnly(const ParsedArgs& parsed, std::initializer_list<std::string_view> allowed,
                 std::string_view command) {
    for (const auto& [name, value] : parsed.options) {
        bool ok = false;
        for (auto a : allowed) ok = ok || a == name;
        if (!ok) throw UsageError{std::string(command) + " does not take " + name};
    }
}

std::string Require(const ParsedArgs& parsed, std::string_view name, std::string_view command) {
    auto value = parsed.Get(name);
    if (!value) throw UsageError{std::string(command) + " needs " + std::string(name)};
    return *value;
}

void NoPositional(const ParsedArgs& parsed, std::string_view command) {
    if (!parsed.positional.empty()) {
        throw UsageError{std::string(command) + ": unexpected argument '" +
                         Excerpt(parsed.positional.front()) + "'"};
    }
}

// The command line's usage after its first line, which says whether this build has the
// desktop program.
constexpr std::string_view kUsageRest =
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
  --dir DIR           the data directory (default: the data folder, below)
  --record N          the active loan (default 1)
  --date MM-DD-YYYY   the report date and "today" (default: the system date)
  --owner TEXT        the owner name (default: the one the desktop program saved)

report NAMEs:
  full-detail
  payment
  balloon --payments TEXT [--amount TEXT]
  remaining --payments TEXT | --as-of-today
  equity --payments TEXT --value TEXT
  yearly --year TEXT [--years TEXT]   one year, or with --years a run of years
  summary
  cost
  prepayment
  rates

tvm options, each optional (an absent one is an empty box):
  --pv TEXT --rate TEXT --months TEXT --fv TEXT --pmt TEXT [--owner TEXT]

Where the loans live: without --dir, in the folder last chosen in the desktop
program (Options, Data Folder...), else in $XDG_DATA_HOME/Ferrowick
(~/.local/share/Ferrowick when XDG_DATA_HOME is unset), which the desktop program
creates on its first start. --dir DIR opens loans kept anywhere else; --dir . is the
current directory.

solve options: leave out exactly one of --pv, --rate, --months, --pmt; it is solved
  --pv TEXT           the amount (present value)
  --rate TEXT         the annual rate in percent
  --months TEXT       the number of monthly payments (may have a fraction)
  --pmt TEXT          the payment at the end of every month
  --fv TEXT           the balance left after the last payment (default 0)
  --owner TEXT        the owner name
  A TEXT is a number with its sign; a leading "$" and thousands commas are allowed.

compare options (What If in the desktop program), each optional; a blank or
absent one changes nothing:
  --dir DIR --record N --date MM-DD-YYYY --owner TEXT   as for report
  --rate R            the new annual rate in percent (recomputes the payment)
  --term N            the new term in months, 1 to 999 (recomputes the payment)
  --extra X [--from K]   X more with every payment from payment K (default 1)
  --lump X --at K     one prepayment of X with payment K
  --biweekly          half the payment every two weeks: a twelfth more a month
  --refinance-at K [--closing-costs X]
                      after payment K a new loan of the balance at --rate (needed)
                      over --term (default: the payments left); the stored
                      prepayments go on; X paid in cash, its net saving and
                      break-even
  The block is headed like the reports: title, owner, report date, the loan.
  A loan whose payment does not pay the interest shows "never" for its payoff.
  Numbers are read exactly as typed: thousands commas only between groups of
  three digits, no exponent.

plan options (Finance > Payoff Plan... in the desktop program):
  --budget X          paid to the loans together every month (needed)
  --order ORDER       avalanche (highest rate first; the default), snowball
                      (smallest balance first), listed (record order), or record
                      numbers N,N,... (the loans not named follow in record order)
  --records N,N,...   the loans to plan (default: every loan owing at the start)
  --from MM-YYYY      the first month (default: the month of the report date)
  --dir DIR --date MM-DD-YYYY --owner TEXT   as for report
  Each month every loan pays its interest and its monthly payment (what it owes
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

void WriteUsage(std::ostream& out, bool hasDesktop) {
    out << "usage: ferrowick [--dir DIR] [QT OPTIONS]   the desktop program"
        << (hasDesktop ? "" : " (not in this build)") << "\n"
        << kUsageRest;
}

// Messages the desktop program shows in a box, one line each.
void WriteMessages(std::ostream& err, const std::vector<Message>& messages) {
    for (const auto& m : messages) err << m.text << '\n';
}

void WriteText(std::ostream& out, const std::string& text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// --- The data directory -------------------------------------------------------------------

// A path the user gave, as a message repeats it: at most 80 characters of it (Excerpt).
std::filesystem::path Shown(const std::filesystem::path& path) { return Excerpt(path.string()); }

void ReportUnreadable(const std::filesystem::path& dir, const std::error_code& ec,
                      std::ostream& err) {
    err << "ferrowick: cannot read " << kLoanDataFile << " in " << Shown(dir) << ": "
        << ec.message() << '\n';
}

// DIR as the user would look for it in a message: absolute, without "." or "..", cut as Shown.
std::filesystem::path Where(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::path where = std::filesystem::weakly_canonical(dir, ec);
    return Shown(ec ? dir : where);
}

// Whether DIR can be a data folder; when not, one line says why.
bool CheckDataDir(const std::filesystem::path& dir, std::ostream& err) {
    FileSystem& fs = RealFileSystem();
    FileStatus status;
    std::error_code ec;
    if (!fs.PathStatus(dir, status, ec)) {
        if (ec == std::errc::no_such_file_or_directory) {
            err << "ferrowick: the data folder " << Shown(dir) << " does not exist\n";
        } else {
            // A folder on the way that may not be searched is not a missing one.
            err << "ferrowick: cannot reach the data directory " << Shown(dir) << ": "
                << ec.message() << '\n';
        }
        return false;
    }
    if (!fs.IsDirectory(dir)) {
        err << "ferrowick: " << Shown(dir) << " is not a folder\n";
        return false;
    }
    return true;
}

// Opens DIR/Ferrow.dat for reading only; false after a message. A folder without Ferrow.dat is
// most likely not the one the user meant, so it is said rather than shown as an empty list.
bool OpenLoanData(DirectoryNames& names, LoanDataReader& reader, std::ostream& err) {
    const std::filesystem::path& dir = names.Dir();
    if (!CheckDataDir(dir, err)) return false;
    std::error_code ec;
    if (!reader.Open(names, ec)) {
        ReportUnreadable(dir, ec, err);
        return false;
    }
    if (!reader.Exists()) {
        err << "ferrowick: the data folder " << Where(dir) << " holds no loans: there is no "
            << kLoanDataFile << " in it\n";
        return false;
    }
    return true;
}

// Record `recordNo` of DIR/Ferrow.dat, read alone; false after a message. A file without
// records says so, as a folder without the file does.
bool ReadOneLoan(DirectoryNames& names, std::int64_t recordNo, LoanRecord& loan,
                 std::ostream& err) {
    LoanDataReader data;
    if (!OpenLoanData(names, data, err)) return false;
    if (data.RecordCount() == 0) {
        err << "ferrowick: the data folder " << Where(names.Dir()) << " holds no loans: its "
            << kLoanDataFile << " has no records\n";
        return false;
    }
    if (recordNo < 1 || recordNo > data.RecordCount()) {
        err << "Invalid Record Number Entered!\n";
        return false;
    }
    std::error_code ec;
    if (!data.Read(static_cast<std::int32_t>(recordNo), loan, ec)) {
        ReportUnreadable(names.Dir(), ec, err);
        return false;
    }
    return true;
}

// --record N: digits with an optional sign. A number outside the file is the program's own
// refusal; text that is no number at all is a usage error.
std::int64_t ParseRecordNumber(const std::string& text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || end != digits.data() + digits.size()) {
        throw UsageError{"--record needs a whole number, not '" + Excerpt(text) + "'"};
    }
    if (ec == std::errc::result_out_of_range) {
        return digits.front() == '-' ? INT64_MIN : INT64_MAX;
    }
    return n;
}

CivilDate ReportDate(const ParsedArgs& parsed, const CliEnvironment& env) {
    auto text = parsed.Get("--date");
    if (!text) return env.today();
    CivilDate date;
    if (!ParseReportDate(*text, date)) {
        throw UsageError{"--date needs MM-DD-YYYY, not '" + Excerpt(*text) + "'"};
    }
    return date;
}

std::string OwnerName(const ParsedArgs& parsed, const CliEnvironment& env) {
    if (auto owner = parsed.Get("--owner")) return *owner;
    return env.savedOwner ? env.savedOwner() : std::string();
}

// The data folder a command without --dir works on, or nullopt after a message. The command
// line creates nothing: a default folder that is not there yet holds no loans.
std::optional<std::filesystem::path> DefaultDir(const CliEnvironment& env, std::ostream& err) {
    const DataFolderSources sources = env.dataFolderSources();
    const DataFolder folder = ResolveDataFolder(RealFileSystem(), sources, CreateFolder::No);
    if (folder.dir.empty()) {
        err << "ferrowick: no data folder (neither XDG_DATA_HOME nor HOME names one); use --dir "
               "DIR\n";
        return std::nullopt;
    }
    if (folder.ec) {
        err << "ferrowick: the data folder " << folder.dir;
        if (folder.ec != std::errc::no_such_file_or_directory)
            err << (folder.origin == DataFolderOrigin::Chosen ? " chosen in the desktop program"
                                                              : "")
                << " cannot be used: " << DataFolderProblem(folder, sources);
        else if (folder.origin == DataFolderOrigin::Chosen)
            err << " chosen in the desktop program cannot be found";
        else
            err << " does not exist yet (the desktop program creates it)";
        err << "; use --dir DIR for loans kept elsewhere\n";
        return std::nullopt;
    }
    return folder.dir;
}

// A usage error, so it is told before anything else about the run is looked at.
void CheckDirValue(const ParsedArgs& parsed) {
    if (auto dir = parsed.Get("--dir"); dir && dir->empty())
        throw UsageError{"--dir needs a directory name"};
}

std::optional<std::filesystem::path> DataDir(const ParsedArgs& parsed, const CliEnvironment& env,
                                             std::ostream& err) {
    CheckDirValue(parsed);
    if (auto dir = parsed.Get("--dir")) return std::filesystem::path(*dir);
    return DefaultDir(env, err);
}

// The data folder a command that only reads works on, or nullopt after a message. The command
// line reads the last saved Ferrow.dat; while a desktop program works on the folder the loans it
// shows may be older than the window's, so one line says why.
std::optional<std::filesystem::path> ReadingDir(const ParsedArgs& parsed, const CliEnvironment& env,
                                                std::ostream& err) {
    std::optional<std::filesystem::path> dir = DataDir(parsed, env, err);
    if (dir && DataDirectoryLocked(RealFileSystem(), *dir)) {
        err << "ferrowick: note: a desktop program has " << Where(*dir).string()
            << " open; its changes are saved to " << kLoanDataFile << " when it ends\n";
    }
    return dir;
}

// --- Commands ---------------------------------------------------------------------------------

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

struct ReportName {
    std::string_view name;
    ReportKind kind;
};
constexpr ReportName kReports[] = {
    {"full-detail", ReportKind::FullDetail}, {"payment", ReportKind::Payment},
    {"balloon", ReportKind::Balloon},        {"remaining", ReportKind::Remaining},
    {"equity", ReportKind::Equity},          {"yearly", ReportKind::Yearly},
    {"summary", ReportKind::Summary},        {"cost", ReportKind::Cost},
    {"prepayment", ReportKind::Prepayment},  {"rates", ReportKind::Rates},
};

// Checks the options of one report; the common ones are always allowed.
void CheckReportOptions(const ParsedArgs& parsed, ReportKind kind, std::string_view name) {
    const std::string command = "report " + std::string(name);
    switch (kind) {
        case ReportKind::Balloon:
            RequireOnly(parsed,
                        {"--dir", "--record", "--date", "--owner", "--payments", "--amount"},
                        command);
            Require(parsed, "--payments", command);
            break;
        case ReportKind::Remaining:
            RequireOnly(parsed,
                        {"--dir", "--record", "--date", "--owner", "--payments", "--as-of-today"},
                        command);
            if (parsed.Has("--payments") == parsed.Has("--as-of-today")) {
                throw UsageError{command + " needs either --payments or --as-of-today"};
            }
            break;
        case ReportKind::Equity:
            RequireOnly(parsed, {"--dir", "--record", "--date", "--owner", "--payments", "--value"},
                        command);
            Require(parsed, "--payments", command);
            Require(parsed, "--value", command);
            break;
        case ReportKind::Yearly:
            RequireOnly(parsed, {"--dir", "--record", "--date", "--owner", "--year", "--years"},
                        command);
            Require(parsed, "--year", command);
            break;
        default:
            RequireOnly(parsed, {"--dir", "--record", "--date", "--owner"}, command);
            break;
    }
}

// Shows the messages and writes the text; the exit status follows from the refusal.
int Finish(const ReportOutput& output, std::ostream& out, std::ostream& err) {
    WriteMessages(err, output.messages);
    if (output.refused) return kExitRefused;
    WriteText(out, output.workspace);
    return kExitOk;
}

// The report the one positional argument names.
const ReportName& NamedReport(const ParsedArgs& parsed) {
    if (parsed.positional.empty()) throw UsageError{"report needs a NAME"};
    if (parsed.positional.size() > 1) {
        throw UsageError{"report: unexpected argument '" + Excerpt(parsed.positional[1]) + "'"};
    }
    const std::string& name = parsed.positional.front();
    const ReportName* report = nullptr;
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
    switch (kind) {
        case ReportKind::FullDetail:
            return Finish(FullDetailReport(ctx, prepayments()), out, err);
        case ReportKind::Payment:
            return Finish(PaymentReport(ctx), out, err);
        case ReportKind::Balloon: {
            BalloonEntry entry{*parsed.Get("--payments"), parsed.Get("--amount").value_or("")};
            if (auto refusal = ValidateBalloonEntry(entry)) {
                WriteMessages(err, {*refusal});
                return kExitRefused;
            }
            return Finish(BalloonReport(ctx, prepayments(), entry), out, err);
        }
        case ReportKind::Remaining: {
            RemainingEntry entry;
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
            selection.numYears = parsed.Get("--years").value_or("1");
            YearlyOutput output = YearlyScheduleReport(ctx, prepayments(), selection);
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
    return kExitRefused;
}

int RunReport(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
              const CliEnvironment& env) {
    const ReportName& report = NamedReport(parsed);
    CheckReportOptions(parsed, report.kind, report.name);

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
    if (!ReadOneLoan(names, recordNo, ctx.loan, err)) return kExitRefused;
    ctx.owner = OwnerName(parsed, env);
    ctx.date = date;
    return WriteReport(report.kind, parsed, names, ctx, out, err);
}

int RunTvm(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
           const CliEnvironment& env) {
    NoPositional(parsed, "tvm");
    RequireOnly(parsed, {"--pv", "--rate", "--months", "--fv", "--pmt", "--owner"}, "tvm");
    TvmEntry entry;
    entry.presentValue = parsed.Get("--pv").value_or("");
    entry.interestRate = parsed.Get("--rate").value_or("");
    entry.numPeriods = parsed.Get("--months").value_or("");
    entry.futureValue = parsed.Get("--fv").value_or("");
    entry.monthlyPayment = parsed.Get("--pmt").value_or("");
    return Finish(TimeValueOfMoney(entry, OwnerName(parsed, env), ""), out, err);
}

int RunSolve(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
             const CliEnvironment& env) {
    NoPositional(parsed, "solve");
    RequireOnly(parsed, {"--pv", "--rate", "--months", "--pmt", "--fv", "--owner"}, "solve");
    LoanSolverEntry entry;
    entry.amount = parsed.Get("--pv").value_or("");
    entry.rate = parsed.Get("--rate").value_or("");
    entry.months = parsed.Get("--months").value_or("");
    entry.payment = parsed.Get("--pmt").value_or("");
    entry.balance = parsed.Get("--fv").value_or("");
    if (!SolverUnknown(entry)) {
        throw UsageError{"solve needs exactly one of --pv, --rate, --months and --pmt left out"};
    }
    return Finish(LoanSolverReport(entry, OwnerName(parsed, env), ""), out, err);
}

// The payoff plan over the folder's loans: its block, its CSV or its chart. Every text is
// the plan's to check; only a missing --budget is a usage error.
int RunPlan(const ParsedArgs& parsed, PlanOutput output, std::string_view command,
            std::ostream& out, std::ostream& err, const CliEnvironment& env) {
    RequireOnly(parsed,
                {"--dir", "--budget", "--order", "--records", "--from", "--date", "--owner"},
                command);
    PlanCommand plan;
    plan.output = output;
    plan.entry.budget = Require(parsed, "--budget", command);
    plan.entry.order = parsed.Get("--order").value_or("");
    plan.entry.records = parsed.Get("--records").value_or("");
    plan.entry.from = parsed.Get("--from").value_or("");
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

// The loan --dir and --record name, with its prepayments read from its detail file (a message
// about that file said first); false after a message.
bool ReadLoanWithPrepayments(const ParsedArgs& parsed, const CliEnvironment& env, std::ostream& err,
                             LoanRecord& loan, PrepaymentLoad& prepayments) {
    CheckDirValue(parsed);
    const std::int64_t recordNo = ParseRecordNumber(parsed.Get("--record").value_or("1"));
    const std::optional<std::filesystem::path> found = ReadingDir(parsed, env, err);
    if (!found) return false;
    DirectoryNames names(RealFileSystem(), *found);
    if (!ReadOneLoan(names, recordNo, loan, err)) return false;
    prepayments = LoadPrepayments(names, loan);
    if (prepayments.message) WriteMessages(err, {*prepayments.message});
    return true;
}

// The What If block of one loan.
int RunCompare(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
               const CliEnvironment& env) {
    NoPositional(parsed, "compare");
    RequireOnly(parsed,
                {"--dir", "--record", "--date", "--owner", "--rate", "--term", "--extra", "--from",
                 "--lump", "--at", "--biweekly", "--refinance-at", "--closing-costs"},
                "compare");
    // Which options go together is the builder's rule, the same as in the window's boxes.
    const CivilDate date = ReportDate(parsed, env);
    WhatIfEntry entry;
    entry.newRate = parsed.Get("--rate").value_or("");
    entry.newTerm = parsed.Get("--term").value_or("");
    entry.extraMonthly = parsed.Get("--extra").value_or("");
    entry.extraFrom = parsed.Get("--from").value_or("");
    entry.lumpSum = parsed.Get("--lump").value_or("");
    entry.lumpAt = parsed.Get("--at").value_or("");
    entry.biweekly = parsed.Has("--biweekly");
    entry.refinanceAt = parsed.Get("--refinance-at").value_or("");
    entry.closingCosts = parsed.Get("--closing-costs").value_or("");

    ReportContext ctx;
    PrepaymentLoad prepayments;
    if (!ReadLoanWithPrepayments(parsed, env, err, ctx.loan, prepayments)) return kExitRefused;
    ctx.owner = OwnerName(parsed, env);
    ctx.date = date;
    return Finish(WhatIfReport(ctx, prepayments.table, entry), out, err);
}

// The balance chart's SVG document, as Reports > Balance Chart shows it.
int RunChart(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
             const CliEnvironment& env) {
    if (parsed.positional.empty()) throw UsageError{"chart needs balance"};
    if (parsed.positional.size() > 1) {
        throw UsageError{"chart: unexpected argument '" + Excerpt(parsed.positional[1]) + "'"};
    }
    if (parsed.positional.front() == "plan") {
        return RunPlan(parsed, PlanOutput::Chart, "chart plan", out, err, env);
    }
    if (parsed.positional.front() != "balance") {
        throw UsageError{"unknown chart '" + Excerpt(parsed.positional.front()) + "'"};
    }
    RequireOnly(parsed, {"--dir", "--record"}, "chart balance");
    LoanRecord loan;
    PrepaymentLoad prepayments;
    if (!ReadLoanWithPrepayments(parsed, env, err, loan, prepayments)) return kExitRefused;
    const BalanceChart chart = BalanceChartOf(loan, prepayments.table);
    if (chart.refusal) {
        WriteMessages(err, {*chart.refusal});
        return kExitRefused;
    }
    WriteText(out, chart.svg);
    return kExitOk;
}

// The messages of a run that works on the database, to standard error. No question has anyone
// to answer it: each gets its cancelling answer.
class StderrPrompter : public Prompter {
  public:
    explicit StderrPrompter(std::ostream& err) : err_(err) {}
    void Show(const Message& message) override { err_ << message.text << '\n'; }
    Answer Ask(const Question& question) override {
        err_ << question.text << '\n';
        switch (question.buttons) {
            case Buttons::YesNo:
            case Buttons::YesNoCancel:
                return Answer::No;
            case Buttons::AbortRetryIgnore:
                return Answer::Abort;
            default:
                return Answer::Cancel;
        }
    }
    std::optional<std::string> Input(const std::string&, const std::string&,
                                     const std::string&) override {
        return std::nullopt;
    }

  private:
    std::ostream& err_;
};

// The signal that asked the import to stop (SIGINT, SIGTERM, SIGHUP), 0 for none: set by the
// handler, looked at between the import's files.
volatile std::sig_atomic_t importSignal = 0;

extern "C" void NoteImportSignal(int signal) { importSignal = signal; }

// While it lives, SIGINT, SIGTERM and SIGHUP ask the import to stop instead of ending the
// process, so that it can take back what it made.
class ImportSignals {
  public:
    ImportSignals() {
        importSignal = 0;
        struct sigaction action {};
        action.sa_handler = NoteImportSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t k = 0; k < kSignals.size(); ++k)
            sigaction(kSignals[k], &action, &before_[k]);
    }
    ImportSignals(const ImportSignals&) = delete;
    ImportSignals& operator=(const ImportSignals&) = delete;
    ~ImportSignals() {
        for (std::size_t k = 0; k < kSignals.size(); ++k)
            sigaction(kSignals[k], &before_[k], nullptr);
    }

  private:
    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> before_{};
};

// The most loans one import can bring: every loan takes a detail number of its own.
constexpr std::size_t kMostImportLoans = 32767;

// The folder's lock for an import, or a refusal said on `err` (the lock not held): another
// program has the folder, or a desktop run left changes that only the desktop program recovers.
DataLockResult LockForImport(FileSystem& fs, const std::filesystem::path& dir, std::ostream& err) {
    DataLockResult lock = LockDataDirectory(fs, dir);
    if (lock.status == DataLockStatus::InUse) {
        err << "Another import or a desktop program has " << Where(dir).string()
            << " open: let it end, then import again; nothing was imported.\n";
    } else if (lock.status != DataLockStatus::Held) {
        err << DataLockRefusal(lock, dir).text << '\n';
    } else if (fs.Exists(dir / kWorkingFile)) {
        // Changes of a desktop run that did not end normally: only the desktop program asks
        // what to do with them.
        err << "ferrowick: " << kWorkingFile << " in " << Where(dir)
            << " holds the changes of a run that did not end normally; start the desktop "
               "program on the folder to recover them, then import\n";
        lock.lock.Release();
        lock.status = DataLockStatus::Failed;
    }
    return lock;
}

// File > Import Loans from CSV... without the windows: the whole file is checked first, then,
// under the folder's lock, the detail files are made and Ferrow.dat replaced in one step.
int RunImport(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
              const CliEnvironment& env) {
    if (parsed.positional.empty() || parsed.positional.front() != "loans") {
        throw UsageError{"import needs loans FILE"};
    }
    if (parsed.positional.size() != 2) throw UsageError{"import loans needs one FILE"};
    RequireOnly(parsed, {"--dir"}, "import loans");
    CheckDirValue(parsed);
    const std::filesystem::path file = parsed.positional[1];
    const std::optional<std::filesystem::path> found = DataDir(parsed, env, err);
    if (!found) return kExitRefused;
    const std::filesystem::path& dir = *found;
    if (!CheckDataDir(dir, err)) return kExitRefused;

    FileSystem& fs = RealFileSystem();
    std::error_code ec;
    LoanImport loans = ReadLoanImportFile(fs, file, kMostImportLoans, ec);
    if (ec) {
        err << "ferrowick: cannot read " << Shown(file) << ": "
            << (ec == make_error_code(StorageErrc::NotRegularFile) ? "not a regular file"
                : ec == std::errc::no_such_file_or_directory       ? "no such file"
                                                                   : ec.message())
            << '\n';
        return kExitRefused;
    }
    if (!loans.error.empty()) {
        err << loans.error << '\n';
        return kExitRefused;
    }
    const DataLockResult lock = LockForImport(fs, dir, err);
    if (lock.status != DataLockStatus::Held) return kExitRefused;
    StderrPrompter prompter(err);
    LoanDatabase db;
    db.Dir = dir;
    // From here on a signal stops the import between two of its steps, so that nothing it made
    // stays (Qfen.Ptr, when it is written anew, included).
    const ImportSignals signals;
    ReadPointerFile(db, prompter);
    const FolderImport done =
        ImportIntoFolder(db, std::move(loans.loans), loans.rows, [] { return importSignal != 0; });
    if (done.stopped) {
        err << "The import was stopped by a signal (" << ::strsignal(importSignal)
            << "): nothing was imported.\n";
        return 128 + importSignal;
    }
    if (!done.imported) {
        err << done.message << '\n';
        return kExitRefused;
    }
    if (!done.message.empty()) err << "ferrowick: " << done.message << '\n';
    out << ImportedText(loans.rows, loans.windows1252) << '\n';
    return kExitOk;
}

// A piece of an export's text to standard output; false once the output failed (a full disk,
// a closed pipe: the rest would go nowhere).
bool WritePiece(std::ostream& out, std::string_view piece) {
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    return static_cast<bool>(out);
}

// The loans go out in blocks as the file is read, so memory stays flat however many records
// there are; a block that cannot be read ends the export with a refusal after the rows before.
int ExportLoans(const std::filesystem::path& dir, std::ostream& out, std::ostream& err) {
    DirectoryNames names(RealFileSystem(), dir);
    LoanDataReader data;
    if (!OpenLoanData(names, data, err)) return kExitRefused;
    LoansCsvWriter csv([&out](std::string_view piece) { return WritePiece(out, piece); });
    std::error_code ec;
    // Small blocks: each is still in the processor's cache when its rows are made.
    const bool read = data.ReadBlocks([&csv](const RecordBlock& block) { return csv.Add(block); },
                                      ec, kCachedBlockRecords);
    csv.Finish();
    if (!read) {
        ReportUnreadable(dir, ec, err);
        return kExitRefused;
    }
    return kExitOk;
}

// The CSV texts of the desktop program's two exports, to standard output.
int RunExport(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
              const CliEnvironment& env) {
    if (parsed.positional.empty()) throw UsageError{"export needs schedule or loans"};
    if (parsed.positional.size() > 1) {
        throw UsageError{"export: unexpected argument '" + Excerpt(parsed.positional[1]) + "'"};
    }
    const std::string& what = parsed.positional.front();
    if (what == "plan") return RunPlan(parsed, PlanOutput::Csv, "export plan", out, err, env);
    if (what == "loans") {
        RequireOnly(parsed, {"--dir"}, "export loans");
        const std::optional<std::filesystem::path> dir = ReadingDir(parsed, env, err);
        if (!dir) return kExitRefused;
        return ExportLoans(*dir, out, err);
    }
    if (what != "schedule") throw UsageError{"unknown export '" + Excerpt(what) + "'"};
    RequireOnly(parsed, {"--dir", "--record"}, "export schedule");
    LoanRecord loan;
    PrepaymentLoad prepayments;
    if (!ReadLoanWithPrepayments(parsed, env, err, loan, prepayments)) return kExitRefused;
    WriteScheduleCsv(loan, prepayments.table,
                     [&out](std::string_view piece) { return WritePiece(out, piece); });
    return kExitOk;
}

// The longest line: a record number, a tab, 25 characters of up to 3 bytes each, CR LF.
constexpr std::size_t kListLineMax = 11 + 1 + 3 * kTitleWidth + 2;

// The lines go out block by block as the file is read, so memory stays flat however many
// records there are.
int RunList(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
            const CliEnvironment& env) {
    NoPositional(parsed, "list");
    RequireOnly(parsed, {"--dir"}, "list");
    const std::optional<std::filesystem::path> found = ReadingDir(parsed, env, err);
    if (!found) return kExitRefused;
    const std::filesystem::path& dir = *found;
    DirectoryNames names(RealFileSystem(), dir);
    LoanDataReader data;
    if (!OpenLoanData(names, data, err)) return kExitRefused;
    std::vector<char> lines(static_cast<std::size_t>(std::min(data.RecordCount(), kBlockRecords)) *
                            kListLineMax);
    std::string title;
    std::error_code ec;
    const auto listBlock = [&](const RecordBlock& block) {
        char* p = lines.data();
        for (std::int32_t i = 0; i < block.Count(); ++i) {
            p = std::to_chars(p, p + 11, block.First() + i).ptr;
            *p++ = '\t';
            const char* stored = block.Record(i) + kTitleOffset;
            const std::string_view bytes(stored, kTitleWidth);
            if (IsAscii(bytes)) {
                std::memcpy(p, stored, kTitleWidth);
                p += kTitleWidth;
            } else {
                title.clear();
                AppendCp1252AsUtf8(title, bytes);
                p = std::copy(title.begin(), title.end(), p);
            }
            *p++ = '\r';
            *p++ = '\n';
        }
        out.write(lines.data(), p - lines.data());
        return static_cast<bool>(out);  // a closed pipe: the rest would go nowhere
    };
    if (!data.ReadBlocks(listBlock, ec)) {
        ReportUnreadable(dir, ec, err);
        return kExitRefused;
    }
    return kExitOk;
}

int RunDesktopCommand(const std::vector<std::string>& args, std::ostream& err,
                      const CliEnvironment& env) {
    std::string error;
    const std::optional<DesktopArgs> parsed = ParseDesktopArgs(args, error);
    if (!parsed) throw UsageError{error};
    // Said here in one line rather than as a failure to open the Working file later, and in
    // any build: the folder is wrong whether or not the desktop program is there. A folder
    // not there yet is the desktop program's to offer to make. Without --dir it finds its own
    // folder (and creates it on first use).
    if (parsed->dir && !FolderIsMissing(RealFileSystem(), *parsed->dir) &&
        !CheckDataDir(*parsed->dir, err))
        return kExitRefused;
    if (!env.runDesktop) {
        err << "ferrowick: this build has no desktop program; use report, tvm or list\n";
        return kExitRefused;
    }
    return env.runDesktop(args);
}

int Dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const CliEnvironment& env) {
    if (args.empty()) return RunDesktopCommand(args, err, env);
    const std::string& command = args.front();
    if (command == "--version") {
        if (args.size() > 1) throw UsageError{"--version takes no arguments"};
        out << kVersion << '\n';
        return kExitOk;
    }
    if (command == "--help" || command == "-h") {
        if (args.size() > 1) throw UsageError{"--help takes no arguments"};
        WriteUsage(out, static_cast<bool>(env.runDesktop));
        return kExitOk;
    }
    if (command == "report") return RunReport(ParseArgs(args, 1), out, err, env);
    if (command == "tvm") return RunTvm(ParseArgs(args, 1), out, err, env);
    if (command == "solve") return RunSolve(ParseArgs(args, 1), out, err, env);
    if (command == "export") return RunExport(ParseArgs(args, 1), out, err, env);
    if (command == "compare") return RunCompare(ParseArgs(args, 1), out, err, env);
    if (command == "chart") return RunChart(ParseArgs(args, 1), out, err, env);
    if (command == "import") return RunImport(ParseArgs(args, 1), out, err, env);
    if (command == "list") return RunList(ParseArgs(args, 1), out, err, env);
    if (command == "plan") {
        const ParsedArgs parsed = ParseArgs(args, 1);
        NoPositional(parsed, "plan");
        return RunPlan(parsed, PlanOutput::Block, "plan", out, err, env);
    }
    // Options without a command are the desktop program's: --dir and the toolkit's own.
    if (command.size() > 1 && command.front() == '-') return RunDesktopCommand(args, err, env);
    throw UsageError{"unknown command '" + Excerpt(command) + "'"};
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CliEnvironment& env) {
    int status = kExitUsage;
    try {
        status = Dispatch(args, out, err, env);
    } catch (const UsageError& e) {
        err << "ferrowick: " << e.what << kHint << '\n';
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        // Whatever the data files hold, running out of memory is a message, not a crash.
        err << "ferrowick: not enough memory for this command\n";
        return kExitRefused;
    }
    out.flush();
    if (!out) {
        // A report that did not reach its destination is no success (a full disk, a closed pipe).
        err << "ferrowick: cannot write standard output\n";
        return kExitRefused;
    }
    return status;
}

}  // namespace ferrow::app
