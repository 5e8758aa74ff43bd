// Hostile typed input: one table of strange texts (nothing, blanks, 10,000 characters, lone and
// doubled signs, exponents, NaN and inf, a NUL byte, invalid UTF-8, letters beyond ASCII, a
// number too large for every field) fed to every place of the core that reads typed text as a
// number or stores it: the record editor's fields, the detail editor's amounts and comments,
// every report dialog, the calculator, the charts, Go To and the command line. Each must give
// its value or a message, never a crash, NaN or "inf" in a report or a file, or a damaged
// record.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/scripted_prompter.h"
#include "core/storage_fixture.h"
#include "editing/editing.h"
#include "engine/amortize.h"
#include "fuzz/fuzz_check.h"
#include "reports/piechart.h"
#include "reports/reports.h"
#include "reports/tvm.h"
#include "reports/yearly.h"
#include "storage/database.h"
#include "storage/datafiles.h"
#include "storage/detailfile.h"
#include "storage/prepayments.h"
#include "text/cp1252.h"
#include "text/textfields.h"

namespace ferrow::testing {
namespace {

struct Hostile {
    const char* name;
    std::string text;
    double numericValue;       // the numeric value of the text (leading-number reading)
    const char* numericChars;  // the text with only "." and the digits kept (nullptr: the text)
    std::int16_t term;         // what the record editor makes of it as the term
};

const std::string kTenThousand = std::string(10000, '9');
const std::string kNonAscii = "Größe ½ € 日本";

const std::vector<Hostile>& Table() {
    static const std::vector<Hostile> table = {
        {"empty", "", 0, "", 1},
        {"one blank", " ", 0, "", 1},
        // Too large for a double: reads as 0, and the term falls back to 1.
        {"ten thousand nines", kTenThousand, 0, nullptr, 1},
        {"ten thousand letters", std::string(10000, 'x'), 0, "", 1},
        {"lone minus", "-", 0, "", 1},
        {"double minus", "--5", 0, "5", 1},
        {"large exponent", "1e308", 1, "1308", 1},
        {"tiny exponent", "1e-400", 1, "1400", 1},
        {"NaN", "NaN", 0, "", 1},
        {"inf", "inf", 0, "", 1},
        {"negative zero amount", "$-0", 0, "0", 1},
        // The NUL byte is no blank: the number ends before it.
        {"NUL byte",
         std::string("5\0"
                     "7",
                     3),
         5, "57", 5},
        {"invalid UTF-8", "\xff\xfe\xc3(", 0, "", 1},
        {"non-ASCII letters", kNonAscii, 0, "", 1},
        {"twenty nines", "99999999999999999999", 1e20, nullptr, 32767},
        // Beyond the largest float (a rate), and the largest float itself.
        {"forty nines", std::string(40, '9'), 1e40, nullptr, 32767},
        {"largest float", "340282346638528859811704183484516925440", 3.4028234663852886e38, nullptr,
         32767},
    };
    return table;
}

void PrintTo(const Hostile& row, std::ostream* os) { *os << row.name; }

std::string RowName(const ::testing::TestParamInfo<Hostile>& info) {
    std::string name;
    for (char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// NaN or inf written where a number belongs; a text that itself says "NaN" may of course be
// shown as typed (in a title, say), so such rows only check the numbers.
void ExpectShowable(const std::string& text, const Hostile& row, const std::string& where) {
    if (fuzz::MentionsNonFinite(row.text)) return;
    EXPECT_FALSE(fuzz::HasNonFiniteWord(text)) << where << ":\n" << text;
}

void ExpectShowable(const ReportOutput& out, const Hostile& row, const std::string& where) {
    ExpectShowable(out.workspace, row, where);
    for (const Message& m : out.messages) ExpectShowable(m.text, row, where + " message");
    if (out.refused) {
        EXPECT_FALSE(out.messages.empty()) << where << " refused without a word";
    }
}

LoanRecord TypicalLoan() {
    LoanRecord loan = MakeLoan("House", "Det1.Dat", 360);
    loan.Principal = Money::FromUnits(100000);
    loan.AnnualRate = 7.5f;
    loan.MonthlyPayment = ComputePayment(loan);
    return loan;
}

ReportContext Context(const LoanRecord& loan) {
    ReportContext ctx;
    ctx.loan = loan;
    ctx.owner = "Owner";
    ctx.date = CivilDate{1996, 3, 7};
    ctx.workspace = "before\r\n";
    return ctx;
}

// Every report, chart and the calculator on `loan` with ordinary dialog texts.
void ExpectReportsShowable(const LoanRecord& loan, const PrepaymentLoad& load, const Hostile& row,
                           const std::string& where) {
    const ReportContext ctx = Context(loan);
    ExpectShowable(FullDetailReport(ctx, load), row, where + ", full detail");
    ExpectShowable(PaymentReport(ctx), row, where + ", payment");
    ExpectShowable(BalloonReport(ctx, load, {"60", "1000"}), row, where + ", balloon");
    ExpectShowable(RemainingBalanceReport(ctx, load, {"60"}), row, where + ", remaining");
    ExpectShowable(EquityReport(ctx, load, {"60", "150000"}), row, where + ", equity");
    ExpectShowable(YearlySummaryReport(ctx, load), row, where + ", summary");
    ExpectShowable(CostOfLoanReport(ctx), row, where + ", cost");
    ExpectShowable(PrepaymentAnalysisReport(ctx, load), row, where + ", prepayment");
    ExpectShowable(RateComparisonReport(ctx), row, where + ", rates");
    YearlySelection yearly;
    yearly.continuous = true;
    yearly.startYear = std::to_string(loan.StartYear());
    yearly.numYears = "40";
    ExpectShowable(YearlyScheduleReport(ctx, load, yearly).workspace, row, where + ", yearly");
    for (const PieChartData& chart :
         {CostOfLoanChart(loan), EstimatedValueChart(loan, load.table, {"60", "150000"}),
          PrepaymentSavingsChart(loan, load.table)}) {
        auto drawing = DrawPieChart(chart, 4800, 3600, 240);
        if (!drawing) continue;
        for (const PieWedge& w : drawing->wedges)
            EXPECT_TRUE(std::isfinite(w.startAngle) && std::isfinite(w.endAngle))
                << where << ", " << chart.title;
        for (const PieLegendRow& legend : drawing->legend)
            ExpectShowable(legend.text, row, where + ", legend");
    }
}

class HostileInput : public ::testing::TestWithParam<Hostile> {};

// --- The numeric value itself (Go To reads the record number with it) -----------------------

TEST_P(HostileInput, NumericValueAndNumericChars) {
    const Hostile& row = GetParam();
    const double value = NumericValue(row.text);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_EQ(value, row.numericValue);
    EXPECT_EQ(NumericChars(row.text), row.numericChars ? std::string(row.numericChars) : row.text);
    EXPECT_TRUE(std::isfinite(NumericValue(NumericChars(row.text))));
    // Go To: 0 does nothing, anything else must be a record number or refused; never a number
    // that turns into garbage when rounded.
    if (value != 0) {
        EXPECT_EQ(static_cast<double>(RoundHalfEvenToInt32(value)),
                  std::min(std::round(value), 2147483647.0));
    }
}

// --- The record editor -------------------------------------------------------------------

// The record survives the Working file unchanged, and what the editor shows of it is sound.
void ExpectRecordSound(const LoanRecord& loan, const EditorFields& fields, const Hostile& row) {
    EXPECT_TRUE(std::isfinite(loan.AnnualRate)) << loan.AnnualRate;
    EXPECT_GE(loan.TermMonths, 1);
    EXPECT_GE(loan.Principal, Money{});
    EXPECT_GE(loan.MonthlyPayment, Money{});
    ExpectShowable(fields.paymentAmount, row, "payment box");
    ExpectShowable(PaymentWillBeText(loan.MonthlyPayment), row, "payment text");
    const EditorFields shown = FieldsOfRecord(loan);
    for (const std::string* f :
         {&shown.principal, &shown.interest, &shown.term, &shown.paymentAmount})
        ExpectShowable(*f, row, "editor field");

    TempDir dir;
    ScriptedPrompter prompter;
    LoanDatabase db;
    db.Dir = dir.Path();
    ASSERT_TRUE(OpenLoanDatabase(db, prompter));
    db.CurrentLoan = loan;
    ASSERT_TRUE(WriteRecord(db, prompter, 1));
    db.RecordCount = 1;
    db.CurrentLoan = LoanRecord{};
    ASSERT_TRUE(ReadRecord(db, prompter, 1));
    LoanRecord expected = loan;
    expected.SerialNo = 1;
    EXPECT_EQ(db.CurrentLoan, expected) << "the record changed on its way through the file";
    ASSERT_TRUE(SaveDataFile(db, prompter));
    ExpectReportsShowable(expected, PrepaymentLoad{}, row, "record");
}

EditorFields TypicalFields() {
    EditorFields f;
    f.title = "House";
    f.principal = "100000";
    f.interest = "7.5";
    f.term = "360";
    f.comments = "first";
    f.monthEntry = 0;
    f.yearEntry = 29;
    return f;
}

TEST_P(HostileInput, RecordEditorPrincipal) {
    const Hostile& row = GetParam();
    EditorFields fields = TypicalFields();
    fields.principal = row.text;
    LoanRecord loan;
    TakeFields(fields, loan);
    ExpectRecordSound(loan, fields, row);
}

TEST_P(HostileInput, RecordEditorInterest) {
    const Hostile& row = GetParam();
    EditorFields fields = TypicalFields();
    fields.interest = row.text;
    LoanRecord loan;
    TakeFields(fields, loan);
    ExpectRecordSound(loan, fields, row);
}

TEST_P(HostileInput, RecordEditorTerm) {
    const Hostile& row = GetParam();
    EditorFields fields = TypicalFields();
    fields.term = row.text;
    LoanRecord loan;
    TakeFields(fields, loan);
    EXPECT_EQ(loan.TermMonths, row.term);
    ExpectRecordSound(loan, fields, row);
}

TEST_P(HostileInput, RecordEditorTitleAndComment) {
    const Hostile& row = GetParam();
    EditorFields fields = TypicalFields();
    fields.title = row.text;
    fields.comments = row.text;
    LoanRecord loan;
    TakeFields(fields, loan);
    // Stored as 25 single bytes that read back as the same text.
    EXPECT_EQ(FixedText<25>(loan.Title.Utf8()), loan.Title);
    EXPECT_EQ(Cp1252ToUtf8(Utf8ToCp1252(loan.Title.Utf8())), loan.Title.Utf8());
    if (row.text == kNonAscii) {
        EXPECT_EQ(loan.Title.Trimmed(), "Größe ½ € ??");
    }
    ExpectRecordSound(loan, fields, row);
}

// --- The detail editor -------------------------------------------------------------------

TEST_P(HostileInput, DetailAmountAndComment) {
    const Hostile& row = GetParam();
    TempDir dir;
    WriteBytes(dir / kLoanDataFile, DataFileBytes({MakeLoan("Loan", "Det1.Dat", 12)}));
    ScriptedPrompter prompter;
    LoanDatabase db;
    db.Dir = dir.Path();
    ASSERT_TRUE(OpenLoanDatabase(db, prompter));
    ASSERT_TRUE(BuildPrepaymentFile(db, prompter));

    std::vector<DetailRow> rows = ReadDetailRows(RealFileSystem(), db.Dir, db.CurrentLoan);
    ASSERT_EQ(rows.size(), 12u);
    rows[2].amount = DetailAmountText(row.text);
    rows[2].comment = row.text;
    ExpectShowable(rows[2].amount, row, "grid amount");
    prompter.Clear();
    ASSERT_TRUE(SaveDetailRows(db, prompter, rows)) << prompter.MessageTexts().front();
    EXPECT_TRUE(prompter.messages.empty());

    // The file holds 12 lines that read back as the grid showed them.
    std::error_code ec;
    auto lines = ReadDetailFile(RealFileSystem(), dir / "Det1.Dat", 360, ec);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), 12u);
    const std::string file = ReadBytes(dir / "Det1.Dat");
    if (!fuzz::MentionsNonFinite(row.text)) {
        EXPECT_FALSE(fuzz::HasNonFiniteWord(file)) << file;
    }
    const std::vector<DetailRow> again = ReadDetailRows(RealFileSystem(), db.Dir, db.CurrentLoan);
    EXPECT_EQ(again[2].amount, rows[2].amount);
    std::string stored = Cp1252ToUtf8(Utf8ToCp1252(row.text));
    if (stored.find_first_not_of(' ') == std::string::npos) stored.clear();
    EXPECT_EQ(again[2].comment, stored);
    for (std::size_t i = 0; i < again.size(); ++i) {
        if (i != 2) {
            EXPECT_EQ(again[i], rows[i]) << "row " << i + 1 << " changed";
        }
    }
    // The prepayment is the amount as the grid shows it, in whole units.
    EXPECT_EQ(db.Prepayments(3), RoundHalfEvenToInt32(NumericValue(NumericChars(rows[2].amount))));
    EXPECT_GE(db.Prepayments(3), 0);
    ExpectReportsShowable(db.CurrentLoan, LoadPrepayments(RealFileSystem(), db.Dir, db.CurrentLoan),
                          row, "prepayment");
}

// --- Report dialogs ----------------------------------------------------------------------

TEST_P(HostileInput, ReportDialogs) {
    const Hostile& row = GetParam();
    const LoanRecord loan = TypicalLoan();
    const ReportContext ctx = Context(loan);
    const PrepaymentLoad load;
    const std::string& t = row.text;

    for (const BalloonEntry& entry : {BalloonEntry{t, "1000"}, BalloonEntry{"60", t}}) {
        if (auto refusal = ValidateBalloonEntry(entry)) {
            ExpectShowable(refusal->text, row, "balloon refusal");
            EXPECT_FALSE(refusal->text.empty());
            continue;
        }
        ExpectShowable(BalloonReport(ctx, load, entry), row, "balloon");
    }
    RemainingEntry remaining{t};
    if (auto refusal = ValidateRemainingEntry(remaining)) {
        EXPECT_FALSE(refusal->text.empty());
    } else {
        ExpectShowable(RemainingBalanceReport(ctx, load, remaining), row, "remaining");
    }
    for (const EquityEntry& entry : {EquityEntry{t, "150000"}, EquityEntry{"60", t}}) {
        std::vector<Message> refusals = ValidateEquityEntry(entry);
        if (!refusals.empty()) continue;
        ExpectShowable(EquityReport(ctx, load, entry), row, "equity");
        auto drawing = DrawPieChart(EstimatedValueChart(loan, load.table, entry), 4800, 3600, 240);
        if (drawing) {
            for (const PieLegendRow& legend : drawing->legend)
                ExpectShowable(legend.text, row, "chart");
        }
    }
    // The equity texts reach the chart even when only the dialog's own check would stop them.
    for (const EquityEntry& entry : {EquityEntry{t, "150000"}, EquityEntry{"60", t}}) {
        PieChartData chart = EstimatedValueChart(loan, load.table, entry);
        for (const PieSlice& slice : chart.slices)
            EXPECT_FALSE(std::isnan(slice.value)) << slice.label;
        (void)DrawPieChart(chart, 4800, 3600, 240);
    }

    // The yearly schedule: the start year is checked as the focus leaves it, the count is not.
    for (bool continuous : {false, true}) {
        YearlySelection byYear{false, continuous, CheckStartYear(t), "3"};
        ExpectShowable(YearlyScheduleReport(ctx, load, byYear).workspace, row, "yearly year");
        YearlySelection byCount{true, continuous, "2000", t};
        YearlyOutput out = YearlyScheduleReport(ctx, load, byCount);
        ExpectShowable(out.workspace, row, "yearly count");
        for (const PrintOp& op : out.printJob) ExpectShowable(op.text, row, "yearly print");
    }
    const std::string year = CheckStartYear(t);
    EXPECT_TRUE(year == t || year == "1992");
}

TEST_P(HostileInput, Calculator) {
    const Hostile& row = GetParam();
    const TvmEntry typical{"100000", "7.5", "360", "", ""};
    for (int box = 0; box < 5; ++box) {
        TvmEntry entry = typical;
        std::string* boxes[] = {&entry.presentValue, &entry.interestRate, &entry.numPeriods,
                                &entry.futureValue, &entry.monthlyPayment};
        *boxes[box] = row.text;
        SCOPED_TRACE("box " + std::to_string(box + 1));
        const ReportOutput out = TimeValueOfMoney(entry, "Owner", "before\r\n");
        ExpectShowable(out, row, "calculator");
        if (out.refused) {
            EXPECT_EQ(out.workspace, "before\r\n");
        } else {
            EXPECT_EQ(out.workspace.rfind("before\r\n", 0), 0u) << "the workspace lost its text";
        }
    }
    const ReportOutput all =
        TimeValueOfMoney({row.text, row.text, row.text, row.text, row.text}, "Owner", "");
    ExpectShowable(all, row, "calculator, every box");
}

INSTANTIATE_TEST_SUITE_P(Table, HostileInput, ::testing::ValuesIn(Table()), RowName);

// --- The command line ----------------------------------------------------------------------

#ifdef FERROWICK_BINARY

struct ProcessResult {
    int status = 0;
    std::string out, err;
};

// Runs the binary; an alarm ends it should it hang.
ProcessResult RunBinary(const std::vector<std::string>& args) {
    int out[2], err[2];
    ProcessResult run;
    if (::pipe(out) != 0 || ::pipe(err) != 0) return run;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        ::alarm(30);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(FERROWICK_BINARY));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(FERROWICK_BINARY, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // Standard error first would block on a full standard output; read both as they come.
    std::string* sinks[] = {&run.out, &run.err};
    int fds[] = {out[0], err[0]};
    bool open[] = {true, true};
    char buffer[4096];
    while (open[0] || open[1]) {
        for (int i = 0; i < 2; ++i) {
            if (!open[i]) continue;
            ssize_t n = ::read(fds[i], buffer, sizeof buffer);
            if (n <= 0) {
                open[i] = false;
                ::close(fds[i]);
            } else {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    ::waitpid(pid, &run.status, 0);
    return run;
}

TEST(HostileCommandLine, EveryTypedOption) {
    TempDir dir;
    WriteBytes(dir / kLoanDataFile, DataFileBytes({TypicalLoan()}));
    {
        ScriptedPrompter prompter;
        LoanDatabase db;
        db.Dir = dir.Path();
        ASSERT_TRUE(OpenLoanDatabase(db, prompter));
        ASSERT_TRUE(BuildPrepaymentFile(db, prompter));
        ASSERT_TRUE(SaveDataFile(db, prompter));
    }
    const std::string d = dir.Path().string();
    int runs = 0;
    for (const Hostile& row : Table()) {
        // An argument cannot hold a NUL byte; the text up to it is what the shell would pass.
        const std::string t = row.text.substr(0, row.text.find('\0'));
        const std::vector<std::vector<std::string>> commands = {
            {"report", "balloon", "--dir", d, "--date", "03-07-1996", "--payments", t},
            {"report", "balloon", "--dir", d, "--date", "03-07-1996", "--payments", "60",
             "--amount", t},
            {"report", "remaining", "--dir", d, "--date", "03-07-1996", "--payments", t},
            {"report", "equity", "--dir", d, "--date", "03-07-1996", "--payments", t, "--value",
             "150000"},
            {"report", "equity", "--dir", d, "--date", "03-07-1996", "--payments", "60", "--value",
             t},
            {"report", "yearly", "--dir", d, "--date", "03-07-1996", "--year", t},
            {"report", "yearly", "--dir", d, "--date", "03-07-1996", "--year", "1995", "--years",
             t},
            {"report", "full-detail", "--dir", d, "--date", "03-07-1996", "--record", t},
            {"report", "cost", "--dir", d, "--date", "03-07-1996", "--owner", t},
            {"tvm", "--pv", t, "--rate", "7.5", "--months", "360"},
            {"tvm", "--pv", "100000", "--rate", t, "--months", "360"},
            {"tvm", "--pv", "100000", "--rate", "7.5", "--months", t},
            {"tvm", "--fv", t, "--rate", "7.5", "--months", "360"},
            {"tvm", "--pv", "100000", "--rate", "7.5", "--months", "360", "--pmt", t},
        };
        for (const auto& args : commands) {
            std::string line;
            for (const auto& a : args) line += (a.size() > 40 ? a.substr(0, 40) + "..." : a) + " ";
            SCOPED_TRACE(std::string(row.name) + ": ferrowick " + line);
            ProcessResult run = RunBinary(args);
            ++runs;
            ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status) << "\n"
                                               << run.err;
            const int code = WEXITSTATUS(run.status);
            EXPECT_TRUE(code == 0 || code == 1 || code == 2) << code << "\n" << run.err;
            if (code != 0) {
                EXPECT_FALSE(run.err.empty()) << "refused without a word";
            }
            if (!fuzz::MentionsNonFinite(t)) {
                EXPECT_FALSE(fuzz::HasNonFiniteWord(run.out)) << run.out;
                EXPECT_FALSE(fuzz::HasNonFiniteWord(run.err)) << run.err;
            }
        }
    }
    // Nothing the command line read was changed.
    EXPECT_EQ(ReadBytes(dir / kLoanDataFile), DataFileBytes({[] {
                  LoanRecord loan = TypicalLoan();
                  loan.PrepayFileName.Assign("Det1.Dat");
                  return loan;
              }()}));
    std::cout << "[ spawned   ] " << runs << " command lines\n";
}

#endif

}  // namespace
}  // namespace ferrow::testing
