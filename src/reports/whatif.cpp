// What If: reading the boxes, the two month walks on the engine's schedule, and the block.
#include "reports/whatif.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/amortize.h"
#include "engine/recurring.h"
#include "engine/schedule.h"
#include "reports/reportparts.h"
#include "text/exactnumber.h"
#include "text/linewriter.h"
#include "text/textconv.h"

namespace ferrow {
namespace {

constexpr Mask kMoneyMask = "$###,###,##0.00";
constexpr int kLabelWidth = 20;
constexpr std::size_t kColumnWidth = 17;
constexpr int kMostMonths = 32767;  // a payment number of a term as the record holds it
constexpr int kMostTerm = 999;      // a term as the record editor takes it

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// A refusal carried out of the reading and the walks.
struct Refusal {
    std::string message;
};

// The text of a box, or nullopt when it is blank; a text that is no number is refused.
std::optional<Decimal> Number(std::string_view box, std::string_view text) {
    if (IsBlank(text)) return std::nullopt;
    const ExactNumber read = ReadExactNumber(text);
    if (!read.value) throw Refusal{std::string(box) + ": " + read.error};
    return read.value;
}

std::optional<Money> Amount(std::string_view box, std::string_view text) {
    const std::optional<Decimal> value = Number(box, text);
    if (!value) return std::nullopt;
    const std::optional<std::int64_t> ticks = value->ToScaled(4);
    if (value->negative || !ticks) {
        throw Refusal{std::string(box) + " must be an amount of 0 or more that a loan can hold."};
    }
    return Money::FromTicks(*ticks).RoundedToCents();
}

std::optional<int> Count(std::string_view box, std::string_view text, int most) {
    const std::optional<Decimal> value = Number(box, text);
    if (!value) return std::nullopt;
    const std::optional<std::int64_t> whole = value->ToScaled(0);
    const bool integral = value->IsZero() || value->exponent >= 0;
    if (!integral || !whole || *whole < 1 || *whole > most) {
        throw Refusal{std::string(box) + " must be a whole number from 1 to " +
                      std::to_string(most) + "."};
    }
    return static_cast<int>(*whole);
}

std::optional<float> Rate(std::string_view box, std::string_view text) {
    const std::optional<Decimal> value = Number(box, text);
    if (!value) return std::nullopt;
    const double rate = value->ToDouble();
    if (value->negative || !(rate < 100)) {
        throw Refusal{std::string(box) + " must be a rate from 0 to less than 100."};
    }
    return ToSingle(rate);
}

// What the boxes ask, read.
struct Asked {
    std::optional<float> rate;
    std::optional<int> term;
    Money extra;
    int extraFrom = 1;
    std::optional<Money> lump;
    int lumpAt = 0;
    bool biweekly = false;
    std::optional<int> refinanceAt;
    Money closingCosts;
};

Asked Read(const WhatIfEntry& entry) {
    Asked q;
    q.rate = Rate("New Rate (%)", entry.newRate);
    q.term = Count("New Term (months)", entry.newTerm, kMostTerm);
    const std::optional<Money> extra = Amount("Extra Monthly", entry.extraMonthly);
    q.extra = extra.value_or(Money{});
    const std::optional<int> from = Count("From Payment", entry.extraFrom, kMostMonths);
    if (from && !extra) {
        throw Refusal{"From Payment goes with an Extra Monthly: fill in Extra Monthly too."};
    }
    q.extraFrom = from.value_or(1);
    q.lump = Amount("Lump Sum", entry.lumpSum);
    const std::optional<int> at = Count("At Payment", entry.lumpAt, kMostMonths);
    if (q.lump && !at) throw Refusal{"A Lump Sum needs the payment it goes with (At Payment)."};
    if (at && !q.lump) throw Refusal{"At Payment goes with a Lump Sum: fill in Lump Sum too."};
    q.lumpAt = at.value_or(0);
    q.biweekly = entry.biweekly;
    q.refinanceAt = Count("Refinance At Payment", entry.refinanceAt, kMostMonths);
    const std::optional<Money> costs = Amount("Closing Costs", entry.closingCosts);
    if (costs && !q.refinanceAt) {
        throw Refusal{"Closing Costs go with refinancing: fill in Refinance At Payment too."};
    }
    q.closingCosts = costs.value_or(Money{});
    if (q.refinanceAt && !q.rate) throw Refusal{"Refinancing needs the new loan's New Rate."};
    return q;
}

// A month walk, its last payment paying what is owed.
struct Walked {
    std::vector<ScheduleRow> rows;
    // The walk reached the term with a payment that does not even pay that month's interest:
    // the balance does not fall, and paying it off would take the whole of it at once.
    bool never = false;
};

// The engine's month walk; a walk whose figures leave the Money range refuses the question.
Walked Walk(const LoanRecord& loan, const PrepaymentSource& prepayments) {
    ScheduleWalk walk = WalkSchedule(loan, prepayments);
    if (walk.overflowAt != 0) {
        throw Refusal{"The figures of payment " + std::to_string(walk.overflowAt) +
                      " would leave the range of amounts a loan can hold."};
    }
    Walked w;
    w.rows = std::move(walk.rows);
    if (w.rows.empty()) return w;
    ScheduleRow& last = w.rows.back();
    const Money owed = w.rows.size() >= 2 ? w.rows[w.rows.size() - 2].balance : loan.Principal;
    w.never = last.number == loan.TermMonths && last.principal <= Money{} &&
              last.principal + last.prepayment < owed;
    PayWhatIsOwed(owed, last);
    return w;
}

// MonthlyPayment / 12 in cents, halves up: half the payment every two weeks is 13 payments'
// worth a year, one twelfth of a payment more every month.
Money BiweeklyExtra(Money payment) {
    const std::int64_t cents = payment.RoundedToCents().ticks / 100;
    return Money::FromTicks((cents * 2 + 12) / 24 * 100);
}

// A copy of `loan` with another rate and term and the payment they give.
LoanRecord WithFigures(LoanRecord loan, std::optional<float> rate, std::optional<int> term,
                       std::string_view which) {
    if (rate) loan.AnnualRate = *rate;
    if (term) loan.TermMonths = static_cast<std::int16_t>(*term);
    if (rate || term) {
        loan.MonthlyPayment = ComputePayment(loan);
        if (loan.MonthlyPayment <= Money{}) {
            throw Refusal{std::string(which) + ": no monthly payment can be computed for " +
                          FormatMask(loan.Principal, kMoneyMask) + " at " +
                          NumberToText(loan.AnnualRate) + " % over " +
                          std::to_string(loan.TermMonths) + " months."};
        }
    }
    return loan;
}

struct Totals {
    Money payment;  // the monthly payment in force at the end
    bool never = false;
    int count = 0;
    int lastMonth = 0, lastYear = 0;
    Money interest;
    Money paid;  // every payment and prepayment, and the closing costs
};

Totals Sum(const Walked& walked, Money payment, Money costs) {
    const std::vector<ScheduleRow>& rows = walked.rows;
    Totals t;
    t.payment = payment;
    t.never = walked.never;
    t.count = static_cast<int>(rows.size());
    if (!rows.empty()) {
        t.lastMonth = rows.back().month;
        t.lastYear = rows.back().year;
    }
    t.paid = costs;
    for (const ScheduleRow& row : rows) {
        t.interest += row.interest;
        t.paid += row.principal + row.interest + row.prepayment;
    }
    return t;
}

// What a row's payment paid, principal and interest.
Money Paid(const std::vector<ScheduleRow>& rows, std::size_t index) {
    return index < rows.size() ? rows[index].principal + rows[index].interest : Money{};
}

std::string Right(const std::string& text) {
    return text.size() >= kColumnWidth ? text : std::string(kColumnWidth - text.size(), ' ') + text;
}

std::string Label(std::string_view label) {
    std::string padded(label);
    padded.resize(kLabelWidth, ' ');
    return padded + ": ";
}

// A line of the table: the label and both columns, without the blanks of an empty one at the end.
void Row(LineWriter& out, std::string_view label, const std::string& a, const std::string& b) {
    std::string line = Label(label) + Right(a) + Right(b);
    line.erase(line.find_last_not_of(' ') + 1);
    out.Line(line);
}

void BeyondPayoff(std::string_view box, int k, const std::vector<ScheduleRow>& rows,
                  std::string_view which) {
    if (k > static_cast<int>(rows.size())) {
        throw Refusal{std::string(box) + " " + std::to_string(k) +
                      " is beyond the payoff: " + std::string(which) + " ends with payment " +
                      std::to_string(rows.size()) + "."};
    }
}

// The payment number at which the monthly savings since refinancing after payment k first add
// up to the closing costs; "never" when they do not.
std::string BreakEvenPayment(const std::vector<ScheduleRow>& stored,
                             const std::vector<ScheduleRow>& whatIf, std::size_t k,
                             Money closingCosts) {
    Money saved;
    const std::size_t end = std::max(stored.size(), whatIf.size());
    for (std::size_t i = k; i < end; ++i) {
        saved += Paid(stored, i) - Paid(whatIf, i);
        if (saved >= closingCosts) return std::to_string(i + 1);
    }
    return "never";
}

// The boxes' prepayments of payment n, counted across a refinancing.
Money Extras(const Asked& q, int n) {
    Money more;
    if (q.extra > Money{} && n >= q.extraFrom) more += q.extra;
    if (q.lump && n == q.lumpAt) more += *q.lump;
    return more;
}

// The what-if walk, the monthly payment in force at its end and, after a refinancing, the
// break-even payment.
struct WhatIfWalk {
    Walked walked;
    Money payment;
    std::string breakEven;
};

// The stored loan with the boxes' rate, term and prepayments.
WhatIfWalk ChangedLoan(const LoanRecord& loan, const Asked& q,
                       const PrepaymentSource& storedPrepayment) {
    const LoanRecord changed = WithFigures(loan, q.rate, q.term, "What if");
    const Money biweekly = q.biweekly ? BiweeklyExtra(changed.MonthlyPayment) : Money{};
    WhatIfWalk w;
    w.walked = Walk(changed, [&](int n) { return storedPrepayment(n) + Extras(q, n) + biweekly; });
    w.payment = changed.MonthlyPayment;
    return w;
}

// The new loan of the balance after `before`'s last payment, from the next month, over New
// Term or else the payments the stored term has left.
LoanRecord NewLoanAfter(const LoanRecord& loan, const std::vector<ScheduleRow>& before,
                        const Asked& q) {
    LoanRecord next = loan;
    next.Principal = before.back().balance;
    next.StartMonth = static_cast<std::int16_t>(before.back().month % 12 + 1);
    next.StartYearIndex =
        static_cast<std::int16_t>(before.back().year + (before.back().month / 12) - 1964);
    next.FixedPrepayment = Money{};
    const int left = loan.TermMonths - static_cast<int>(before.size());
    return WithFigures(next, q.rate, q.term.value_or(left), "The new loan");
}

// The stored loan up to payment K, then a new loan of its balance from the next month; the
// stored prepayments go on with the same payment numbers.
WhatIfWalk Refinanced(const LoanRecord& loan, const Asked& q,
                      const PrepaymentSource& storedPrepayment,
                      const std::vector<ScheduleRow>& stored) {
    const int k = *q.refinanceAt;
    const auto prepaid = [&](int n, Money biweekly) {
        return storedPrepayment(n) + Extras(q, n) + biweekly;
    };
    const Money biweekly = q.biweekly ? BiweeklyExtra(loan.MonthlyPayment) : Money{};
    const Walked before = Walk(loan, [&](int n) { return prepaid(n, biweekly); });
    if (k >= static_cast<int>(before.rows.size())) {
        throw Refusal{"Refinance At Payment " + std::to_string(k) +
                      " is not before the payoff: the loan ends with payment " +
                      std::to_string(before.rows.size()) + "."};
    }
    std::vector<ScheduleRow> rows(before.rows.begin(), before.rows.begin() + k);
    const LoanRecord next = NewLoanAfter(loan, rows, q);
    const Money nextBiweekly = q.biweekly ? BiweeklyExtra(next.MonthlyPayment) : Money{};
    WhatIfWalk w;
    w.walked = Walk(next, [&](int n) { return prepaid(k + n, nextBiweekly); });
    for (ScheduleRow& row : w.walked.rows) row.number += k;
    rows.insert(rows.end(), w.walked.rows.begin(), w.walked.rows.end());
    w.walked.rows = std::move(rows);
    w.payment = next.MonthlyPayment;
    w.breakEven =
        BreakEvenPayment(stored, w.walked.rows, static_cast<std::size_t>(k), q.closingCosts);
    return w;
}

std::string Count(const Totals& t) { return t.never ? "never" : std::to_string(t.count); }

std::string Date(const Totals& t) {
    if (t.never) return "never";
    return FormatMask(t.lastMonth, "00") + "-" + FormatMask(t.lastYear, "0000");
}

// A column's money figure; a loan that never pays off has no totals.
std::string Total(const Totals& t, Money amount) {
    return t.never ? std::string() : FormatMask(amount, kMoneyMask);
}

// The lines after the totals: what the what-if saves, and with refinancing what it costs.
void WriteSavings(LineWriter& out, const Asked& q, const Totals& a, const Totals& b,
                  const std::string& breakEven) {
    const bool known = !a.never && !b.never;
    const Money interestSaved = a.interest - b.interest;
    Row(out, "Interest Saved", "", known ? FormatMask(interestSaved, kMoneyMask) : "");
    Row(out, "Payments Saved", "", known ? std::to_string(a.count - b.count) : "");
    if (!q.refinanceAt) return;
    const Money net = interestSaved - q.closingCosts;
    Row(out, "Closing Costs", "", FormatMask(q.closingCosts, kMoneyMask));
    Row(out, "Net Saved", "", known ? FormatMask(net, kMoneyMask) : "");
    // Costs that the saved interest does not pay back are never made good.
    Row(out, "Break-even Payment", "", known && net <= Money{} ? "never" : breakEven);
}

// The two columns, as stored and what if, under headings that end over their figures.
void WriteComparison(LineWriter& out, const Asked& q, const Totals& a, const Totals& b,
                     const std::string& breakEven) {
    out.Line(std::string(kLabelWidth + 2, ' '), Right("As stored"), Right("What if"));
    Row(out, "Monthly Payment", FormatMask(a.payment, kMoneyMask),
        FormatMask(b.payment, kMoneyMask));
    Row(out, "Number of Payments", Count(a), Count(b));
    Row(out, "Payoff Date", Date(a), Date(b));
    Row(out, "Total Interest", Total(a, a.interest), Total(b, b.interest));
    Row(out, "Total Paid", Total(a, a.paid), Total(b, b.paid));
    WriteSavings(out, q, a, b, breakEven);
}

}  // namespace

ReportOutput WhatIfReport(const ReportContext& ctx, const PrepaymentTable& prepayments,
                          const WhatIfEntry& entry) {
    try {
        const Asked q = Read(entry);
        const LoanRecord& loan = ctx.loan;
        if (loan.TermMonths < 1) throw Refusal{"The loan has no payments to compare."};
        const PrepaymentSource storedPrepayment = [&](int n) {
            return PrepaymentFor(loan, prepayments, n);
        };
        const Walked stored = Walk(loan, storedPrepayment);
        const WhatIfWalk whatIf = q.refinanceAt ? Refinanced(loan, q, storedPrepayment, stored.rows)
                                                : ChangedLoan(loan, q, storedPrepayment);
        const std::vector<ScheduleRow>& rows = whatIf.walked.rows;
        if (q.extra > Money{}) BeyondPayoff("From Payment", q.extraFrom, rows, "What if");
        if (q.lump) BeyondPayoff("At Payment", q.lumpAt, rows, "What if");

        const Totals a = Sum(stored, loan.MonthlyPayment, Money{});
        const Totals b = Sum(whatIf.walked, whatIf.payment, q.closingCosts);
        LineWriter out(ctx.workspace);
        WriteReportStart(out, ctx, "What If Report");
        WriteComparison(out, q, a, b, whatIf.breakEven);
        ReportOutput result;
        result.workspace = std::move(out).Take();
        return result;
    } catch (const Refusal& refusal) {
        return RefusedCalculation(ctx.workspace, refusal.message);
    }
}

}  // namespace ferrow
