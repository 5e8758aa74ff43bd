// The payoff plan across several loans: every month each loan still owing pays its interest and
// its monthly payment (or what it still owes when that is less), and whatever the budget leaves
// goes to the loans in the plan's order, the first owing one first, so that no money is left
// over while a loan owes. A loan paid off hands its payment on to the next one. The month walk
// and its interest are the schedule's (engine/schedule.h), to the cent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/loanrecord.h"
#include "text/money.h"

namespace ferrow {

// A calendar month as one count: year * 12 + month - 1, so that months subtract.
constexpr int PlanMonth(int year, int month) { return year * 12 + month - 1; }
constexpr int PlanYearOf(int planMonth) { return planMonth / 12; }
constexpr int PlanMonthOf(int planMonth) { return planMonth % 12 + 1; }
// "MM-YYYY", as the plan's report, chart and messages show a month.
std::string PlanMonthText(int planMonth);

// One record of the folder with its stored prepayments.
struct PlanLoan {
    std::int32_t record = 0;  // its number in the folder, from 1
    LoanRecord loan;
    PrepaymentTable prepayments;
};

// Where a loan stands when the plan starts, and how its stored schedule goes on from there.
struct PlanEntry {
    std::int32_t record = 0;
    LoanRecord loan;
    // The schedule's balance after the last payment before the start month, its stored
    // prepayments included; the principal when its first payment comes later; 0 when nothing
    // is owed (paid off before the start, no payment or no term).
    Money balance;
    int firstMonth = 0;  // the first month it pays from the start on
    int termEnd = 0;     // the month of its term's last payment
    // As stored: the month of its last payment and the interest of its payments from the start.
    int storedPayoff = 0;
    Money storedInterest;
    // The payment whose figures left the Money range (a damaged record), 0 when none.
    int overflowAt = 0;

    bool Owing() const { return balance > Money{} && loan.MonthlyPayment > Money{}; }
};

// `loan` as it stands at the start month `start` (a PlanMonth).
PlanEntry EnterPlan(const PlanLoan& loan, int start);

enum class PlanOrder {
    Avalanche,  // highest rate first; ties by smaller balance, then record number
    Snowball,   // smallest balance at the start first; ties by higher rate, then record number
    Listed,     // record order
    Own,        // the records of `own` in that order, then the others in record order
};

struct PlanInputs {
    Money budget;   // paid every month, in cents
    int start = 0;  // the first month (a PlanMonth)
    PlanOrder order = PlanOrder::Avalanche;
    std::vector<std::int32_t> own;
};

// One loan's line of a month: balance before + interest - payment - extra = balance, and
// principal = payment + extra - interest.
struct PlanRow {
    int month = 0;           // a PlanMonth
    std::uint32_t loan = 0;  // index into PayoffPlan::loans
    Money payment;           // the due payment
    Money extra;             // its share of what the budget leaves
    Money principal;
    Money interest;
    Money balance;  // after this month
};

struct PlanLoanResult {
    PlanEntry entry;
    int planPayoff = 0;  // the month its balance reaches 0
    Money planInterest;
};

struct PayoffPlan {
    std::vector<PlanLoanResult> loans;  // in the plan's order
    std::vector<PlanRow> rows;          // month by month, each month's in the plan's order
    // Totals of both columns: the debt-free month and the interest. Total Paid is the
    // balances at the start plus the interest in either column: the last payment of each
    // loan pays exactly what it owes.
    int storedDebtFree = 0, planDebtFree = 0;
    Money storedInterest, planInterest, startBalances;
    std::string refusal;  // why there is no plan; empty when it ran
};

// Walks the owing `entries` (at least one) from inputs.start until none owes. Refused, with the
// figures named, when a loan's payment does not cover its first month's interest or its rate is
// negative (a damaged record), when the
// budget is below a month's due payments, when the figures leave the Money range or when the
// plan would run beyond kMostPlanMonths.
PayoffPlan WalkPayoffPlan(std::vector<PlanEntry> entries, const PlanInputs& inputs);

// The longest term a record can hold.
inline constexpr int kMostPlanMonths = 32767;

}  // namespace ferrow
