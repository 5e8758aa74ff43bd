// Fuzz target: typed texts. The input is a choice of loan (its first byte) and up to twelve texts,
// one per line, typed into the record editor's boxes, the detail editor's amount and comment,
// every report dialog and the calculator. Whatever they hold, the record keeps sound figures and
// goes through the Working file unchanged, and no report, chart or box shows NaN or inf.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/scripted_prompter.h"
#include "editing/editing.h"
#include "engine/amortize.h"
#include "fuzz/fuzz_check.h"
#include "reports/piechart.h"
#include "reports/reports.h"
#include "reports/tvm.h"
#include "reports/yearly.h"
#include "storage/detailfile.h"
#include "storage/loanrecord.h"
#include "storage/prepayments.h"
#include "text/textfields.h"

namespace {

using ferrow::fuzz::Check;

// Set afresh for each input, since the process runs many inputs and the value outlives one call.
// While true, Shown lets texts pass unchecked, because a report may then be repeating the typed
// word.
bool mentions = false;

// The test behind `mentions` looks for the letters anywhere, so a title such as "Finance" (it
// holds "nan") turns this check off for the whole input. The isfinite checks on numbers still run.
void Shown(const std::string& text, const char* what) {
    if (!mentions) Check(!ferrow::fuzz::HasNonFiniteWord(text), what, text);
}

// Messages are checked as well as the workspace, and a refused report has to carry at least one.
void Shown(const ferrow::ReportOutput& out, const char* what) {
    Shown(out.workspace, what);
    for (const auto& m : out.messages) Shown(m.text, what);
    if (out.refused) Check(!out.messages.empty(), "refused without a message", what);
}

// No drawing is a valid outcome and ends the check. Radius and angles are tested as numbers, so
// they are covered even when `mentions` silences the legend texts.
void Chart(const ferrow::PieChartData& chart) {
    auto drawing = ferrow::DrawPieChart(chart, 4800, 3600, 240);
    if (!drawing) return;
    Check(std::isfinite(drawing->radius), "chart radius");
    for (const auto& w : drawing->wedges)
        Check(std::isfinite(w.startAngle) && std::isfinite(w.endAngle), "wedge angle");
    for (const auto& row : drawing->legend) Shown(row.text, "legend");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no loan to choose, and `size - 1` below would wrap round.
    if (size == 0) return 0;
    static constexpr std::int16_t kTerms[] = {1, 12, 36, 120, 360, 361};
    // The same byte also picks the start month and the yearly flag. For example 0x83 is 131: 131 %
    // 6 = 5 gives 361 months, 131 % 12 = 11 the month entry, and the high bit sets the flag.
    const std::int16_t term = kTerms[data[0] % 6];
    std::vector<std::string> t;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    // An empty line still takes its place, so "a\n\nb" fills t[0] and t[2] and leaves t[1] empty.
    // Text after the twelfth line is ignored.
    while (!rest.empty() && t.size() < 12) {
        std::size_t nl = rest.find('\n');
        t.emplace_back(rest.substr(0, nl));
        // The last line may have no line break; npos + 1 would wrap to 0, remove nothing and push
        // the same text again.
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    }
    // Short inputs are padded with empty texts, so the fixed indexes up to t[11] below stay valid.
    t.resize(12);
    mentions = false;
    for (const auto& s : t) mentions |= ferrow::fuzz::MentionsNonFinite(s);

    // The record editor: title, principal, interest, term, comment as typed.
    ferrow::EditorFields fields;
    fields.title = t[0];
    fields.principal = t[1];
    fields.interest = t[2];
    fields.term = t[3];
    fields.comments = t[4];
    fields.monthEntry = data[0] % 12;
    fields.yearEntry = 29;
    ferrow::LoanRecord loan;
    loan.PrepayFileName.Assign("Det1.Dat");
    ferrow::TakeFields(fields, loan);
    Check(std::isfinite(loan.AnnualRate), "rate not finite");
    Check(loan.TermMonths >= 1, "term below 1");
    Check(loan.Principal >= ferrow::Money{} && loan.MonthlyPayment >= ferrow::Money{},
          "negative amount from typed text");
    Shown(fields.paymentAmount, "payment box");
    ferrow::LoanRecord stored = ferrow::DecodeRecord(ferrow::EncodeRecord(loan));
    Check(stored == loan, "record changed through its 104 bytes");
    const ferrow::EditorFields shown = ferrow::FieldsOfRecord(loan);
    for (const std::string* f :
         {&shown.principal, &shown.interest, &shown.term, &shown.paymentAmount})
        Shown(*f, "editor field");

    // The detail editor: an amount and a comment for one payment.
    const std::string amount = ferrow::DetailAmountText(t[5]);
    Shown(amount, "grid amount");
    const std::string line = ferrow::FormatDetailLine(3, amount, t[6]);
    Shown(line, "detail line");

    // The typed record, and a typical one with the typed prepayment, through every dialog.
    ferrow::LoanRecord typical;
    typical.Title.Assign("House");
    typical.Principal = ferrow::Money::FromUnits(100000);
    typical.AnnualRate = 7.5f;
    typical.TermMonths = term;
    typical.StartMonth = 1;
    typical.StartYearIndex = 30;
    // Computed from the record itself, so it comes after principal, rate and term are set.
    typical.MonthlyPayment = ferrow::ComputePayment(typical);
    typical.PrepayFileName.Assign("Det1.Dat");
    ferrow::PrepaymentLoad load;
    // Payment 3 matches the detail line above. With a term of 1 it lies past the loan's last
    // payment, which the reports must also bear.
    load.table.Set(
        3, ferrow::RoundHalfEvenToInt32(ferrow::NumericValue(ferrow::NumericChars(amount))));
    for (const ferrow::LoanRecord* l : {&loan, &typical}) {
        ferrow::ReportContext ctx;
        ctx.loan = *l;
        ctx.owner = "Owner";
        ctx.date = ferrow::CivilDate{1996, 3, 7};
        const ferrow::BalloonEntry balloon{t[7], t[8]};
        // A report runs only on an entry its validator accepts: here that is a false result, for
        // equity an empty one.
        if (!ferrow::ValidateBalloonEntry(balloon))
            Shown(ferrow::BalloonReport(ctx, load, balloon), "balloon");
        const ferrow::RemainingEntry remaining{t[7]};
        if (!ferrow::ValidateRemainingEntry(remaining))
            Shown(ferrow::RemainingBalanceReport(ctx, load, remaining), "remaining");
        const ferrow::EquityEntry equity{t[7], t[8]};
        if (ferrow::ValidateEquityEntry(equity).empty())
            Shown(ferrow::EquityReport(ctx, load, equity), "equity");
        // Unlike the equity report, this chart gets the entry even when the validator refused it.
        Chart(ferrow::EstimatedValueChart(*l, load.table, equity));
        Chart(ferrow::CostOfLoanChart(*l));
        Chart(ferrow::PrepaymentSavingsChart(*l, load.table));
        Shown(ferrow::FullDetailReport(ctx, load), "full detail");
        Shown(ferrow::PrepaymentAnalysisReport(ctx, load), "prepayment");
        ferrow::YearlySelection yearly{false, (data[0] & 0x80) != 0, ferrow::CheckStartYear(t[9]),
                                       t[10]};
        Shown(ferrow::YearlyScheduleReport(ctx, load, yearly).workspace, "yearly");
    }
    const ferrow::ReportOutput calc =
        ferrow::TimeValueOfMoney({t[7], t[8], t[9], t[10], t[11]}, t[0], "before\r\n");
    Shown(calc, "calculator");
    // rfind from position 0 can match only at the start, so this is a prefix test: new output must
    // follow the old text.
    Check(calc.workspace.rfind("before\r\n", 0) == 0, "calculator lost the workspace");
    return 0;
}
