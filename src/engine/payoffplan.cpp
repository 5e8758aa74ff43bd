#include "engine/payoffplan.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/amortize.h"
#include "engine/schedule.h"
#include "text/textconv.h"

namespace ferrow {
namespace {

constexpr Mask kMoneyMask = "$###,###,##0.00";

// Carries a refusal out of the walk.
struct Refused {
    std::string message;
};

std::string Named(const PlanEntry& e) {
    return "Record " + std::to_string(e.record) + " (" + e.loan.Title.Trimmed() + ")";
}

Money Checked(std::optional<Money> value) {
    if (!value) throw Refused{"The plan's figures leave the range of amounts a loan can hold."};
    return *value;
}

// The order of the plan: every loan's index into `entries`.
std::vector<std::size_t> Ordered(const std::vector<PlanEntry>& entries, const PlanInputs& in) {
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto byRecord = [&](std::size_t a, std::size_t b) {
        return entries[a].record < entries[b].record;
    };
    const auto avalanche = [&](std::size_t a, std::size_t b) {
        const PlanEntry &x = entries[a], &y = entries[b];
        if (x.loan.AnnualRate != y.loan.AnnualRate) return x.loan.AnnualRate > y.loan.AnnualRate;
        if (x.balance != y.balance) return x.balance < y.balance;
        return x.record < y.record;
    };
    const auto snowball = [&](std::size_t a, std::size_t b) {
        const PlanEntry &x = entries[a], &y = entries[b];
        if (x.balance != y.balance) return x.balance < y.balance;
        if (x.loan.AnnualRate != y.loan.AnnualRate) return x.loan.AnnualRate > y.loan.AnnualRate;
        return x.record < y.record;
    };
    // Where a record stands in the user's own list (those not in it after all of them).
    const auto rank = [&](std::size_t i) {
        const auto at = std::find(in.own.begin(), in.own.end(), entries[i].record);
        return at - in.own.begin();
    };
    switch (in.order) {
        case PlanOrder::Avalanche:
            std::sort(order.begin(), order.end(), avalanche);
            break;
        case PlanOrder::Snowball:
            std::sort(order.begin(), order.end(), snowball);
            break;
        case PlanOrder::Listed:
            std::sort(order.begin(), order.end(), byRecord);
            break;
        case PlanOrder::Own:
            std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                if (rank(a) != rank(b)) return rank(a) < rank(b);
                return byRecord(a, b);
            });
            break;
    }
    return order;
}

// The stored payment must do more than pay the first month's interest, or without extra money
// the loan would never be paid off.
void CheckPaymentsCoverInterest(const std::vector<PlanLoanResult>& loans) {
    for (const PlanLoanResult& l : loans) {
        const PlanEntry& e = l.entry;
        // Only a damaged record has a rate like this; its interest would pay the loan down.
        if (!(e.loan.AnnualRate >= 0.0f) || !std::isfinite(e.loan.AnnualRate)) {
            throw Refused{Named(e) + ": its annual rate of " + NumberToText(e.loan.AnnualRate) +
                          " % is not one a loan can have."};
        }
        const Money interest = Checked(MonthInterest(MonthlyRate(e.loan), e.balance));
        if (e.loan.MonthlyPayment <= interest) {
            throw Refused{Named(e) + ": the monthly payment of " +
                          FormatMask(e.loan.MonthlyPayment, kMoneyMask) +
                          " does not cover the interest of " + FormatMask(interest, kMoneyMask) +
                          "."};
        }
    }
}

// The walk's state: each loan's balance, and the loans still owing in the plan's order.
struct WalkState {
    std::vector<Money> balance;
    std::vector<Money> interest;  // this month's
    std::vector<Money> due;       // this month's
    std::vector<Money> extra;     // this month's
    std::vector<std::uint32_t> owing;
};

// Interest and due payment of every loan paying in `month`; their sum.
Money DuePayments(const PayoffPlan& plan, WalkState& s, int month) {
    Money sum;
    for (std::uint32_t i : s.owing) {
        const PlanEntry& e = plan.loans[i].entry;
        if (e.firstMonth > month) continue;
        s.interest[i] = Checked(MonthInterest(MonthlyRate(e.loan), s.balance[i]));
        const Money owed = Checked(Money::TrySum(s.balance[i], s.interest[i]));
        s.due[i] = std::min(e.loan.MonthlyPayment, owed);
        sum = Checked(Money::TrySum(sum, s.due[i]));
    }
    return sum;
}

void RefuseShortBudget(const PlanInputs& in, Money due, int month) {
    std::string text = "The budget of " + FormatMask(in.budget, kMoneyMask) + " is " +
                       FormatMask(due - in.budget, kMoneyMask) +
                       " short of the loans' monthly payments of " + FormatMask(due, kMoneyMask);
    // A loan that starts later may raise the payments after the first month.
    if (month != in.start) text += " in " + PlanMonthText(month);
    throw Refused{text + "."};
}

// Gives each loan paying in `month` that `takes` of what it still owes after its due payment,
// as far as `extra` goes.
template <typename Takes>
void GiveExtra(const PayoffPlan& plan, WalkState& s, int month, Money& extra, const Takes& takes) {
    for (std::uint32_t i : s.owing) {
        const PlanEntry& e = plan.loans[i].entry;
        if (e.firstMonth > month || !takes(e)) continue;
        const Money left = s.balance[i] + s.interest[i] - s.due[i] - s.extra[i];
        const Money give = std::min(extra, left);
        s.extra[i] += give;
        extra -= give;
    }
}

// One month of the plan: the due payments; then from what the budget leaves, first what a loan
// at its term's last payment still owes (that payment settles the loan, as its schedule does),
// then the rest in the plan's order.
void WalkMonth(PayoffPlan& plan, WalkState& s, const PlanInputs& in, int month) {
    const Money due = DuePayments(plan, s, month);
    if (due > in.budget) RefuseShortBudget(in, due, month);
    Money extra = in.budget - due;
    std::fill(s.extra.begin(), s.extra.end(), Money{});
    GiveExtra(plan, s, month, extra, [month](const PlanEntry& e) { return e.termEnd == month; });
    GiveExtra(plan, s, month, extra, [](const PlanEntry&) { return true; });
    for (std::uint32_t i : s.owing) {
        PlanLoanResult& l = plan.loans[i];
        if (l.entry.firstMonth > month) continue;
        PlanRow row;
        row.month = month;
        row.loan = i;
        row.payment = s.due[i];
        row.interest = s.interest[i];
        row.extra = s.extra[i];
        row.principal = row.payment + row.extra - row.interest;
        row.balance = s.balance[i] + row.interest - row.payment - row.extra;
        s.balance[i] = row.balance;
        l.planInterest += row.interest;
        if (row.balance == Money{}) l.planPayoff = month;
        plan.rows.push_back(row);
    }
    std::erase_if(s.owing, [&](std::uint32_t i) { return s.balance[i] == Money{}; });
}

void Walk(PayoffPlan& plan, const PlanInputs& in) {
    WalkState s;
    const std::size_t n = plan.loans.size();
    s.balance.resize(n);
    s.interest.resize(n);
    s.due.resize(n);
    s.extra.resize(n);
    int last = in.start;
    for (std::uint32_t i = 0; i < n; ++i) {
        s.balance[i] = plan.loans[i].entry.balance;
        s.owing.push_back(i);
        last = std::max(last, plan.loans[i].entry.firstMonth);
    }
    // Room for the rows of the usual plan, whose loans run about as long as their terms.
    plan.rows.reserve(n * 360);
    for (int month = in.start; !s.owing.empty(); ++month) {
        if (month - last >= kMostPlanMonths) {
            throw Refused{"The plan would run beyond " + std::to_string(kMostPlanMonths) +
                          " months: raise the budget."};
        }
        WalkMonth(plan, s, in, month);
    }
}

void Total(PayoffPlan& plan) {
    for (const PlanLoanResult& l : plan.loans) {
        plan.storedDebtFree = std::max(plan.storedDebtFree, l.entry.storedPayoff);
        plan.planDebtFree = std::max(plan.planDebtFree, l.planPayoff);
        plan.storedInterest += l.entry.storedInterest;
        plan.planInterest += l.planInterest;
        plan.startBalances += l.entry.balance;
    }
}

}  // namespace

std::string PlanMonthText(int planMonth) {
    return FormatMask(PlanMonthOf(planMonth), "00") + "-" +
           FormatMask(PlanYearOf(planMonth), "0000");
}

PlanEntry EnterPlan(const PlanLoan& loan, int start) {
    PlanEntry e;
    e.record = loan.record;
    e.loan = loan.loan;
    if (loan.loan.MonthlyPayment <= Money{}) return e;
    const ScheduleWalk walk = WalkSchedule(loan.loan, loan.prepayments);
    e.overflowAt = walk.overflowAt;
    bool before = false, entered = false;
    for (const ScheduleRow& row : walk.rows) {
        const int month = PlanMonth(row.year, row.month);
        if (month < start) {
            e.balance = row.balance;
            before = true;
            continue;
        }
        if (!entered) e.firstMonth = month;
        entered = true;
        e.storedInterest += row.interest;
        e.storedPayoff = month;
    }
    if (!before) e.balance = loan.loan.Principal;
    // A start month outside 1..12 (a damaged record) is walked from January, as the schedule does.
    const int first =
        loan.loan.StartMonth >= 1 && loan.loan.StartMonth <= 12 ? loan.loan.StartMonth : 1;
    e.termEnd = PlanMonth(loan.loan.StartYear(), first) + loan.loan.TermMonths - 1;
    // A schedule over before the start owes nothing, whatever its last balance.
    if (!entered) e.balance = Money{};
    return e;
}

PayoffPlan WalkPayoffPlan(std::vector<PlanEntry> entries, const PlanInputs& inputs) {
    PayoffPlan plan;
    for (std::size_t i : Ordered(entries, inputs)) {
        PlanLoanResult l;
        l.entry = entries[i];
        plan.loans.push_back(l);
    }
    try {
        for (const PlanLoanResult& l : plan.loans) {
            if (l.entry.overflowAt != 0) {
                throw Refused{Named(l.entry) + ": " + WalkOverflowMessage(l.entry.overflowAt)};
            }
        }
        CheckPaymentsCoverInterest(plan.loans);
        Walk(plan, inputs);
    } catch (const Refused& r) {
        PayoffPlan refused;
        refused.refusal = r.message;
        return refused;
    }
    Total(plan);
    return plan;
}

}  // namespace ferrow
