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
constexpr int kMostMonths = 32767;  // a term as the record holds it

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
    q.term = Count("New Term (months)", entry.newTerm, kMostMonths);
    q.extra = Amount("Extra Monthly", entry.extraMonthly).value_or(Money{});
    q.extraFrom = Count("From Payment", entry.extraFrom, kMostMonths).value_or(1);
    q.lump = Amount("Lump Sum", entry.lumpSum);
    const std::optional<int> at = Count("At Payment", entry.lumpAt, kMostMonths);
    if (q.lump && !at) throw Refusal{"A Lump Sum needs the payment it goes with (At Payment)."};
    q.lumpAt = at.value_or(0);
    q.biweekly = entry.biweekly;
    q.refinanceAt = Count("Refinance At Payment", entry.refinanceAt, kMostMonths);
    const std::optional<Money> costs = Amount("Closing Costs", entry.closingCosts);
    if (costs && !q.refinanceAt) {
        throw Refusal{"Closing Costs go with refinancing: fill in Refinance At Payment too."};
    }
    q.closingCosts = costs.value_or(Money{});
    if (q.refinanceAt && (!q.rate || !q.term)) {
        throw Refusal{"Refinancing needs the new loan's New Rate and New Term."};
    }
    return q;
}

// The engine's month walk; a walk whose figures leave the Money range refuses the question.
std::vector<ScheduleRow> Walk(const LoanRecord& loan, const PrepaymentSource& prepayments) {
    ScheduleWalk walk = WalkSchedule(loan, prepayments);
    if (walk.overflowAt != 0) {
        throw Refusal{"The figures of payment " + std::to_string(walk.overflowAt) +
                      " would leave the range of amounts a loan can hold."};
    }
    // The term's last payment clears the balance whatever its prepayment: of a prepayment with
    // it only what the principal part leaves owing is paid.
    std::vector<ScheduleRow>& rows = walk.rows;
    if (!rows.empty() && rows.back().number == loan.TermMonths) {
        const Money before = rows.size() >= 2 ? rows[rows.size() - 2].balance : loan.Principal;
        const Money owed = before - rows.back().principal;
        ScheduleRow& last = rows.back();
        if (last.prepayment > owed) last.prepayment = std::max(owed, Money{});
    }
    return std::move(walk.rows);
}

// MonthlyPayment / 12 in cents, halves up: half the payment every two weeks is 13 payments'
// worth a year, one twelfth of a payment more every month.
Money BiweeklyExtra(Money payment) {
    const std::int64_t cents = payment.RoundedToCents().ticks / 100;
    return Money::FromTicks((cents * 2 + 12) / 24 * 100);
}

// The stored payment must do more than pay the interest, or the walk would never end.
void CheckPaymentCoversInterest(const LoanRecord& loan, std::string_view which) {
    if (loan.MonthlyPayment <= Money{}) {
        throw Refusal{std::string(which) + " has no monthly payment: its figures give none."};
    }
    const std::vector<ScheduleRow> first = Walk(loan, [](int) { return Money{}; });
    if (!first.empty() && first.front().principal <= Money{}) {
        throw Refusal{std::string(which) + ": the monthly payment of " +
                      FormatMask(loan.MonthlyPayment, kMoneyMask) +
                      " does not cover the interest of " +
                      FormatMask(first.front().interest, kMoneyMask) + "."};
    }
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
    int count = 0;
    int lastMonth = 0, lastYear = 0;
    Money interest;
    Money paid;  // every payment and prepayment
};

Totals Sum(const std::vector<ScheduleRow>& rows, Money payment) {
    Totals t;
    t.payment = payment;
    t.count = static_cast<int>(rows.size());
    if (!rows.empty()) {
        t.lastMonth = rows.back().month;
        t.lastYear = rows.back().year;
    }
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

std::string Date(const Totals& t) {
    return FormatMask(t.lastMonth, "00") + "-" + FormatMask(t.lastYear, "0000");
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
    std::vector<ScheduleRow> rows;
    Money payment;
    std::string breakEven;
};

// The stored loan with the boxes' rate, term and prepayments.
WhatIfWalk ChangedLoan(const LoanRecord& loan, const Asked& q,
                       const PrepaymentSource& storedPrepayment) {
    const LoanRecord changed = WithFigures(loan, q.rate, q.term, "What if");
    CheckPaymentCoversInterest(changed, "What if");
    const Money biweekly = q.biweekly ? BiweeklyExtra(changed.MonthlyPayment) : Money{};
    WhatIfWalk w;
    w.rows = Walk(changed, [&](int n) { return storedPrepayment(n) + Extras(q, n) + biweekly; });
    w.payment = changed.MonthlyPayment;
    return w;
}

// The new loan of the balance after `before`'s last payment, from the next month.
LoanRecord NewLoanAfter(const LoanRecord& loan, const std::vector<ScheduleRow>& before,
                        const Asked& q) {
    LoanRecord next = loan;
    next.Principal = before.back().balance;
    next.StartMonth = static_cast<std::int16_t>(before.back().month % 12 + 1);
    next.StartYearIndex =
        static_cast<std::int16_t>(before.back().year + (before.back().month / 12) - 1964);
    next.FixedPrepayment = Money{};
    next = WithFigures(next, q.rate, q.term, "The new loan");
    CheckPaymentCoversInterest(next, "The new loan");
    return next;
}

// The stored loan up to payment K, then a new loan of its balance from the next month.
WhatIfWalk Refinanced(const LoanRecord& loan, const Asked& q,
                      const PrepaymentSource& storedPrepayment,
                      const std::vector<ScheduleRow>& stored) {
    const int k = *q.refinanceAt;
    const Money biweekly = q.biweekly ? BiweeklyExtra(loan.MonthlyPayment) : Money{};
    std::vector<ScheduleRow> before =
        Walk(loan, [&](int n) { return storedPrepayment(n) + Extras(q, n) + biweekly; });
    if (k >= static_cast<int>(before.size())) {
        throw Refusal{"Refinance At Payment " + std::to_string(k) +
                      " is not before the payoff: the loan ends with payment " +
                      std::to_string(before.size()) + "."};
    }
    before.resize(static_cast<std::size_t>(k));
    const LoanRecord next = NewLoanAfter(loan, before, q);
    const Money nextBiweekly = q.biweekly ? BiweeklyExtra(next.MonthlyPayment) : Money{};
    std::vector<ScheduleRow> after =
        Walk(next, [&](int n) { return Extras(q, k + n) + nextBiweekly; });
    WhatIfWalk w;
    w.rows = std::move(before);
    for (ScheduleRow& row : after) {
        row.number += k;
        w.rows.push_back(row);
    }
    w.payment = next.MonthlyPayment;
    w.breakEven = BreakEvenPayment(stored, w.rows, static_cast<std::size_t>(k), q.closingCosts);
    return w;
}

// The two columns, as stored and what if.
void WriteComparison(LineWriter& out, const Asked& q, const Totals& a, const Totals& b,
                     const std::string& breakEven) {
    const std::string money[2] = {FormatMask(a.payment, kMoneyMask),
                                  FormatMask(b.payment, kMoneyMask)};
    out.Line("                        As stored        What if");
    out.Line(Label("Monthly Payment"), Right(money[0]), Right(money[1]));
    out.Line(Label("Number of Payments"), Right(std::to_string(a.count)),
             Right(std::to_string(b.count)));
    out.Line(Label("Payoff Date"), Right(Date(a)), Right(Date(b)));
    out.Line(Label("Total Interest"), Right(FormatMask(a.interest, kMoneyMask)),
             Right(FormatMask(b.interest, kMoneyMask)));
    out.Line(Label("Total Paid"), Right(FormatMask(a.paid, kMoneyMask)),
             Right(FormatMask(b.paid, kMoneyMask)));
    out.Line(Label("Interest Saved"), Right(""),
             Right(FormatMask(a.interest - b.interest, kMoneyMask)));
    out.Line(Label("Payments Saved"), Right(""), Right(std::to_string(a.count - b.count)));
    if (q.refinanceAt) {
        out.Line(Label("Closing Costs"), Right(""), Right(FormatMask(q.closingCosts, kMoneyMask)));
        out.Line(Label("Break-even Payment"), Right(""), Right(breakEven));
    }
}

}  // namespace

ReportOutput WhatIfReport(const ReportContext& ctx, const PrepaymentTable& prepayments,
                          const WhatIfEntry& entry) {
    try {
        const Asked q = Read(entry);
        const LoanRecord& loan = ctx.loan;
        if (loan.TermMonths < 1) throw Refusal{"The loan has no payments to compare."};
        CheckPaymentCoversInterest(loan, "The stored loan");
        const PrepaymentSource storedPrepayment = [&](int n) {
            return PrepaymentFor(loan, prepayments, n);
        };
        const std::vector<ScheduleRow> stored = Walk(loan, storedPrepayment);
        const WhatIfWalk whatIf = q.refinanceAt ? Refinanced(loan, q, storedPrepayment, stored)
                                                : ChangedLoan(loan, q, storedPrepayment);
        if (q.extra > Money{}) BeyondPayoff("From Payment", q.extraFrom, whatIf.rows, "What if");
        if (q.lump) BeyondPayoff("At Payment", q.lumpAt, whatIf.rows, "What if");

        const Totals a = Sum(stored, loan.MonthlyPayment);
        Totals b = Sum(whatIf.rows, whatIf.payment);
        b.paid += q.closingCosts;

        LineWriter out(ctx.workspace);
        WriteCalculatorOpening(out, ctx.owner, "What If for : " + loan.Title.Trimmed());
        WriteComparison(out, q, a, b, whatIf.breakEven);
        ReportOutput result;
        result.workspace = std::move(out).Take();
        return result;
    } catch (const Refusal& refusal) {
        return RefusedCalculation(ctx.workspace, refusal.message);
    }
}

}  // namespace ferrow
