// The payoff plan's inputs read and checked, its block and its CSV.
#include "reports/payoffplan.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "reports/csv.h"
#include "reports/reportparts.h"
#include "text/exactnumber.h"
#include "text/linewriter.h"

namespace ferrow {
namespace {

// Turns typed texts into checked inputs, runs the payoff plan and gives it out as a report block,
// CSV or a chart. The three outputs share PlanPayoff, so an entry is accepted or refused alike in
// each. The readers throw Refusal, which PlanPayoff turns into a message, so the first bad text
// ends the checks. Their order matters: the start month is needed to find what each loan owes, and
// an own order can be checked only against the loans chosen.
constexpr Mask kMoneyMask = "$###,###,##0.00";
// The money mask is 15 characters long, so an amount that fits it has at least two blanks in
// front.
constexpr std::size_t kColumnWidth = 17;

// Carries the user's message out of nested calls. It doesn't derive from std::exception, so a
// handler for that type would not catch it.
struct Refusal {
    std::string message;
};

// The result is a view into the caller's text and must not outlive it. Text of only blanks and
// tabs gives an empty view, which the readers take as left out.
std::string_view Stripped(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which UTF-8 bytes can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

Money Budget(std::string_view text) {
    if (Stripped(text).empty()) throw Refusal{"Budget: type the amount paid every month."};
    const ExactNumber read = ReadExactNumber(text);
    if (!read.value) throw Refusal{"Budget: " + read.error};
    // Four decimals are kept in the whole number, so 1500.25 becomes 15002500. An empty result is
    // refused below together with zero and negative amounts.
    const std::optional<std::int64_t> ticks = read.value->ToScaled(4);
    if (read.value->negative || !ticks || *ticks <= 0) {
        throw Refusal{"Budget must be an amount above 0 that a loan can hold."};
    }
    return Money::FromTicks(*ticks).RoundedToCents();
}

// "N,N,..." as record numbers, each once; blanks around them are allowed.
std::vector<std::int32_t> RecordList(std::string_view what, std::string_view text) {
    // Keeps the order typed, which is what an own order is about.
    std::vector<std::int32_t> records;
    std::string_view rest = text;
    while (true) {
        const auto comma = rest.find(',');
        // Without a further comma, find gives npos and substr takes all that is left. A trailing
        // comma, as in "3,5,", leaves an empty last item, which is refused.
        const std::string_view item = Stripped(rest.substr(0, comma));
        std::int32_t n = 0;
        const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), n);
        // from_chars stops at the first character it can't use, so the end must be compared too,
        // or "12a" would pass as 12. An error code covers numbers too large for 32 bits, and n < 1
        // covers 0 and negatives.
        if (item.empty() || ec != std::errc() || end != item.data() + item.size() || n < 1) {
            throw Refusal{std::string(what) + " must be record numbers separated by commas, not '" +
                          std::string(text) + "'."};
        }
        if (std::find(records.begin(), records.end(), n) != records.end()) {
            throw Refusal{std::string(what) + " names record " + std::to_string(n) + " twice."};
        }
        records.push_back(n);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return records;
}

void ReadOrder(std::string_view text, PlanInputs& in) {
    const std::string order = Lower(Stripped(text));
    if (order.empty() || order == "avalanche") {
        in.order = PlanOrder::Avalanche;
    } else if (order == "snowball") {
        in.order = PlanOrder::Snowball;
    } else if (order == "listed") {
        in.order = PlanOrder::Listed;
    } else if (std::isdigit(static_cast<unsigned char>(order.front()))) {
        // A leading digit is enough to get here; RecordList then refuses a text such as "7,x" with
        // its own message.
        in.order = PlanOrder::Own;
        in.own = RecordList("Order", order);
    } else {
        throw Refusal{"Order must be avalanche, snowball, listed or record numbers, not '" +
                      std::string(text) + "'."};
    }
}

// "MM-YYYY" (a single-digit month too); blank is the month of `date`.
int StartMonth(std::string_view text, const CivilDate& date) {
    const std::string_view t = Stripped(text);
    if (t.empty()) return PlanMonth(date.year, date.month);
    const auto dash = t.find('-');
    int month = 0, year = 0;
    // Asks for one or two characters before the dash and exactly four after it: "5-2026" has its
    // dash at 1 and length 6, while "05-26" has length 5 instead of 7 and fails.
    bool ok = dash != std::string_view::npos && dash >= 1 && dash <= 2 && t.size() == dash + 5;
    if (ok) {
        const auto m = std::from_chars(t.data(), t.data() + dash, month);
        const auto y = std::from_chars(t.data() + dash + 1, t.data() + t.size(), year);
        // The pointer checks refuse digits followed by something else, such as "20x6", where
        // from_chars would stop at 20. The lower bound on the year also refuses "0000" and a year
        // with a minus sign.
        ok = m.ec == std::errc() && m.ptr == t.data() + dash && y.ec == std::errc() &&
             y.ptr == t.data() + t.size() && month >= 1 && month <= 12 && year >= 1;
    }
    if (!ok) throw Refusal{"Start must be a month as MM-YYYY, not '" + std::string(text) + "'."};
    return PlanMonth(year, month);
}

std::string Named(const PlanLoan& loan) {
    return "Record " + std::to_string(loan.record) + " (" + loan.loan.Title.Trimmed() + ")";
}

// The loans to plan: the records picked, each of which must owe something, or else every
// record that owes something at the start.
std::vector<PlanEntry> Entries(const PayoffPlanContext& ctx, std::string_view picked, int start) {
    std::vector<PlanEntry> entries;
    if (Stripped(picked).empty()) {
        for (const PlanLoan& loan : ctx.loans) {
            PlanEntry e = EnterPlan(loan, start);
            // A loan with overflowAt set is kept even when it isn't owing, here and among picked
            // records, so that it reaches WalkPayoffPlan instead of being taken for one that is
            // paid off.
            if (e.Owing() || e.overflowAt != 0) entries.push_back(e);
        }
        if (entries.empty()) throw Refusal{"No loan owes anything at the start: no plan."};
        return entries;
    }
    for (std::int32_t n : RecordList("Records", picked)) {
        // Record numbers are looked up by value and not used as positions, so ctx.loans may have
        // gaps or any order.
        const auto at = std::find_if(ctx.loans.begin(), ctx.loans.end(),
                                     [n](const PlanLoan& l) { return l.record == n; });
        if (at == ctx.loans.end()) {
            throw Refusal{"Record " + std::to_string(n) + " is not in the folder."};
        }
        PlanEntry e = EnterPlan(*at, start);
        if (!e.Owing() && e.overflowAt == 0) {
            throw Refusal{Named(*at) + " owes nothing at the start: leave it out of the plan."};
        }
        entries.push_back(e);
    }
    return entries;
}

// Only an own order fills in.own, so for the other orders the loop does nothing. Planned loans may
// be missing from the list: "4,2" passes for a plan of records 1, 2 and 4.
void CheckOwnOrder(const PlanInputs& in, const std::vector<PlanEntry>& entries) {
    for (std::int32_t n : in.own) {
        const bool planned = std::any_of(entries.begin(), entries.end(),
                                         [n](const PlanEntry& e) { return e.record == n; });
        if (!planned) {
            throw Refusal{"Order names record " + std::to_string(n) +
                          ", which is not in the plan."};
        }
    }
}

// A text wider than its column comes back whole: the line shifts, but no digit of an amount is
// lost.
std::string Right(const std::string& text, std::size_t width = kColumnWidth) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Width is counted in bytes, which fits the plain labels passed here. Titles go through
// TitleColumn, as their letters may take several bytes.
std::string Left(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Seven significant digits hide the noise of a float: 6.1 is stored as about 6.0999999 and still
// shows as "6.10%", while 8.375 keeps its third decimal.
std::string RateText(float percent) {
    return FormatMask(Decimal::FromFloat(percent).RoundedToSignificant(7), "0.00#####") + "%";
}

std::string OrderText(const PlanInputs& in) {
    switch (in.order) {
        case PlanOrder::Avalanche:
            return "Avalanche (highest rate first)";
        case PlanOrder::Snowball:
            return "Snowball (smallest balance first)";
        case PlanOrder::Listed:
            return "Listed (record order)";
        case PlanOrder::Own:
            break;
    }
    // For records 4 and 2 this gives "Your own (records 4,2 first)".
    std::string text = "Your own (records ";
    for (std::size_t i = 0; i < in.own.size(); ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(in.own[i]);
    }
    return text + " first)";
}

// The title shown in a column: at most `width` characters, so the columns stay in line.
std::string TitleColumn(const LoanRecord& loan, std::size_t width) {
    std::string title = loan.Title.Trimmed();
    std::size_t chars = 0, cut = title.size();
    for (std::size_t i = 0; i < title.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so skipping them counts
        // characters. The cut then falls on a character's first byte and never splits one: "Café"
        // at width 3 becomes "Caf".
        if ((static_cast<unsigned char>(title[i]) & 0xC0) == 0x80) continue;
        if (chars == width) {
            cut = i;
            break;
        }
        ++chars;
    }
    title.resize(cut);
    // The padding also goes by characters: at width 10, "Café" gets 6 blanks although it takes 5
    // bytes.
    return title + std::string(width - std::min(width, chars), ' ');
}

// Two tables of one line per loan, so that every line fits the workspace: what each loan owes
// at the start, then its payoff month and interest as stored and in the plan.
void WriteLoanLines(LineWriter& out, const PayoffPlan& plan) {
    // The literal parts match the rows' widths, 5 for the record number with its gap and 10 for
    // the rate, and must change with them.
    out.Line("Rec  ", Left("Title", kTitleWidth), "      Rate", Right("Balance at Start"));
    for (const PlanLoanResult& l : plan.loans) {
        const PlanEntry& e = l.entry;
        out.Line(Right(std::to_string(e.record), 3), "  ", TitleColumn(e.loan, kTitleWidth),
                 Right(RateText(e.loan.AnnualRate), 10), Right(FormatMask(e.balance, kMoneyMask)));
    }
    out.Blank();
    // The first text is made of widths 3, 15 and 13, the same that the rows below pad to.
    out.Line("Rec  Payoff Stored  Payoff Plan", Right("Interest Stored"), Right("Interest Plan"));
    for (const PlanLoanResult& l : plan.loans) {
        const PlanEntry& e = l.entry;
        out.Line(Right(std::to_string(e.record), 3), Right(PlanMonthText(e.storedPayoff), 15),
                 Right(PlanMonthText(l.planPayoff), 13),
                 Right(FormatMask(e.storedInterest, kMoneyMask)),
                 Right(FormatMask(l.planInterest, kMoneyMask)));
    }
}

void WriteTotals(LineWriter& out, const PayoffPlan& plan) {
    const auto label = [](std::string_view text) { return Left(std::string(text) + ":", 16); };
    const auto money = [](Money m) { return Right(FormatMask(m, kMoneyMask)); };
    out.Line(Left("", 16), Right("As stored"), Right("Plan"));
    out.Line(label("Debt-free Date"), Right(PlanMonthText(plan.storedDebtFree)),
             Right(PlanMonthText(plan.planDebtFree)));
    out.Line(label("Total Interest"), money(plan.storedInterest), money(plan.planInterest));
    // Clearing the loans repays the balances at the start plus the interest. With balances of
    // 10000 and interest of 1200 as stored and 900 in the plan, the line shows 11200 and 10900,
    // and the saving below is 300.
    out.Line(label("Total Paid"), money(plan.startBalances + plan.storedInterest),
             money(plan.startBalances + plan.planInterest));
    // The blank column keeps the figure under "Plan", as a saving has no value of its own as
    // stored.
    out.Line(label("Interest Saved"), Left("", kColumnWidth),
             money(plan.storedInterest - plan.planInterest));
    // Stored minus plan, so a plan that ends later than the stored schedules shows a negative
    // number.
    out.Line(label("Months Saved"), Left("", kColumnWidth),
             Right(std::to_string(plan.storedDebtFree - plan.planDebtFree)));
}

// Has neither "$" nor thousands separators; a comma here would split the CSV field, as amounts are
// not quoted.
std::string Amount(Money value) { return FormatMask(value, "0.00"); }

}  // namespace

// Test refusal before using the rest: when it is set, inputs may be filled only up to the text
// that failed, and plan may still be empty.
PlannedPayoff PlanPayoff(const PayoffPlanContext& ctx, const PayoffPlanEntry& entry) {
    PlannedPayoff out;
    try {
        out.inputs.budget = Budget(entry.budget);
        ReadOrder(entry.order, out.inputs);
        out.inputs.start = StartMonth(entry.from, ctx.date);
        std::vector<PlanEntry> entries = Entries(ctx, entry.records, out.inputs.start);
        CheckOwnOrder(out.inputs, entries);
        // The entries are moved into the walk, so the check of the own order has to come first.
        out.plan = WalkPayoffPlan(std::move(entries), out.inputs);
        // The walk reports its own refusal in a field instead of throwing; copying it gives
        // callers one place to look for both kinds.
        out.refusal = out.plan.refusal;
    } catch (const Refusal& r) {
        out.refusal = r.message;
    }
    return out;
}

ReportOutput PayoffPlanReport(const PayoffPlanContext& ctx, const PayoffPlanEntry& entry) {
    const PlannedPayoff planned = PlanPayoff(ctx, entry);
    // Returns before a writer exists, so a refused plan leaves no half-written block in the
    // workspace.
    if (!planned.refusal.empty()) return RefusedCalculation(ctx.workspace, planned.refusal);
    const PayoffPlan& plan = planned.plan;
    LineWriter out(ctx.workspace);
    out.Separator();
    out.Line("Payoff Plan Report");
    WriteOwnerHeader(out, ctx.owner, ctx.date);
    out.Line("Monthly Budget : ", FormatMask(planned.inputs.budget, kMoneyMask));
    out.Line("Order          : ", OrderText(planned.inputs));
    out.Line("Start          : ", PlanMonthText(planned.inputs.start));
    out.Blank();
    WriteLoanLines(out, plan);
    out.Blank();
    WriteTotals(out, plan);
    out.Blank();
    out.Separator();
    ReportOutput result;
    result.workspace = std::move(out).Take();
    return result;
}

std::string PayoffPlanCsvText(const PayoffPlan& plan) {
    // Both texts are made once per loan and looked up by row.loan for each month's row, so these
    // lists must keep the order of plan.loans.
    std::vector<std::string> titles;
    std::vector<std::string> records;
    for (const PlanLoanResult& l : plan.loans) {
        titles.push_back(CsvText(l.entry.loan.Title.Trimmed()));
        records.push_back(std::to_string(l.entry.record));
    }
    std::string s = "date,record,title,payment,extra,principal,interest,balance\r\n";
    // 80 bytes a row is only an estimate; longer titles cost a further allocation, nothing more.
    s.reserve(s.size() + plan.rows.size() * 80);
    for (const PlanRow& row : plan.rows) {
        // Zero padding keeps the date at YYYY-MM, so May 2026 is "2026-05" and dates sort
        // correctly as text.
        s += FormatMask(PlanYearOf(row.month), "0000") + "-" +
             FormatMask(PlanMonthOf(row.month), "00") + "," + records[row.loan] + "," +
             titles[row.loan] + "," + Amount(row.payment) + "," + Amount(row.extra) + "," +
             Amount(row.principal) + "," + Amount(row.interest) + "," + Amount(row.balance) +
             "\r\n";
    }
    return s;
}

PlanText PayoffPlanCsv(const PayoffPlanContext& ctx, const PayoffPlanEntry& entry) {
    PlanText out;
    const PlannedPayoff planned = PlanPayoff(ctx, entry);
    if (!planned.refusal.empty()) {
        // The text is left unset on a refusal, so callers must look at refusal before they write
        // anything out.
        out.refusal = planned.refusal;
        return out;
    }
    out.text = PayoffPlanCsvText(planned.plan);
    return out;
}

PlanText PayoffPlanChart(const PayoffPlanContext& ctx, const PayoffPlanEntry& entry) {
    PlanText out;
    const PlannedPayoff planned = PlanPayoff(ctx, entry);
    if (!planned.refusal.empty()) {
        out.refusal = planned.refusal;
        return out;
    }
    // One call fills both fields: the SVG is returned and the description is set through the
    // reference, so the two describe the same plan.
    out.text = PayoffPlanSvg(planned.plan, out.description);
    return out;
}

}  // namespace ferrow
