// The payoff plan across the loans of a folder: what the window's boxes (or the command line's
// options) ask, read and checked, and the plan as a block for the workspace, as CSV and as a
// chart. The month walk is the engine's (engine/payoffplan.h).
#pragma once

#include <string>
#include <vector>

#include "engine/payoffplan.h"
#include "reports/report.h"
#include "text/textconv.h"

namespace ferrow {

// The texts as typed.
struct PayoffPlanEntry {
    std::string budget;   // paid every month in all, an amount
    std::string order;    // "avalanche" (or blank), "snowball", "listed", or record numbers
    std::string records;  // the records to plan, "N,N,..."; blank: every owing loan
    std::string from;     // the first month, "MM-YYYY"; blank: the month of the report date
};

// What a plan is made from: the folder's records with their stored prepayments (in record
// order), the report date, the owner and the workspace before the command.
struct PayoffPlanContext {
    std::vector<PlanLoan> loans;
    CivilDate date;
    std::string owner;
    std::string workspace;
};

// The plan the entry asks for, or why there is none: a text that is not what its box takes,
// a record that is not in the folder or owes nothing, no loan to plan, and every refusal of
// WalkPayoffPlan.
struct PlannedPayoff {
    PlanInputs inputs;
    PayoffPlan plan;
    std::string refusal;  // empty when the plan ran
};
PlannedPayoff PlanPayoff(const PayoffPlanContext& ctx, const PayoffPlanEntry& entry);

// "Plan": the workspace with the block appended (every line ended by CR LF):
//     55 "=", "Payoff Plan Report", an empty line, 55 "=", an empty line, "Report Produced for:
//     " owner, "Report Date: " MM-DD-YYYY, an empty line; the budget, the order and the start;
//     a line per loan in the plan's order (record, title, rate, balance at the start), and
//     another (record, payoff month and interest as stored and in the plan); "Debt-free Date:",
//     "Total Interest:" and "Total Paid:" with the As stored and Plan columns, "Interest Saved:"
//     and "Months Saved:"; an empty line and 55 "=".
// Refused with the workspace unchanged and the one message PlanPayoff gives.
ReportOutput PayoffPlanReport(const PayoffPlanContext& ctx, const PayoffPlanEntry& entry);

// The plan as CSV (RFC 4180, CR LF): "date,record,title,payment,extra,principal,interest,
// balance" and one row per owing loan per month, dates as YYYY-MM, amounts like 1234.50.
struct PlanText {
    std::string text;
    std::string description;  // the chart's, for screen readers
    std::string refusal;      // set, and the rest empty, when there is no plan
};
PlanText PayoffPlanCsv(const PayoffPlanContext& ctx, const PayoffPlanEntry& entry);
std::string PayoffPlanCsvText(const PayoffPlan& plan);

// The plan's chart as an SVG document (UTF-8, LF line ends): the balance of each loan month by
// month, one line each with its own colour and dash, the debt-free month marked.
PlanText PayoffPlanChart(const PayoffPlanContext& ctx, const PayoffPlanEntry& entry);
std::string PayoffPlanSvg(const PayoffPlan& plan, std::string& description);

}  // namespace ferrow
