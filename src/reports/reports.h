// Every report of the program, one builder each (see report.h for the contract).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "reports/report.h"
#include "storage/prepayments.h"

namespace ferrow {

// The common header: the workspace text, CR LF, then the header lines for `loan`.
std::string WriteReportHeader(std::string_view workspace, const LoanRecord& loan,
                              const std::string& owner, const CivilDate& date);

// Details, "Show &Full Detail". `prepayments` is the result of LoadPrepayments for the loan; its
// message, if any, comes first.
ReportOutput FullDetailReport(const ReportContext& ctx, const PrepaymentLoad& prepayments);

// Details, "&Show Payment".
ReportOutput PaymentReport(const ReportContext& ctx);

// Details, "&Balloon Payment": the texts of NumPymts and BalloonAmount as typed.
struct BalloonEntry {
    std::string numPymts;
    std::string balloonAmount;
};
// The dialog's check before it closes; a message when the count does not fit 16 bits.
std::optional<Message> ValidateBalloonEntry(const BalloonEntry& entry);
ReportOutput BalloonReport(const ReportContext& ctx, const PrepaymentLoad& prepayments,
                           const BalloonEntry& entry);

// Details, "&Remaining Balance": the text of NumPymts as it stands when OK is pressed.
struct RemainingEntry {
    std::string numPymts;
};
// The text "As of Today" puts into NumPymts: the payments due before the current month.
std::string AsOfTodayPayments(const LoanRecord& loan, const CivilDate& today);
std::optional<Message> ValidateRemainingEntry(const RemainingEntry& entry);
ReportOutput RemainingBalanceReport(const ReportContext& ctx, const PrepaymentLoad& prepayments,
                                    const RemainingEntry& entry);

// Reports, "&Equity vs Balance" (the same dialog serves the "Estimated Value" chart).
struct EquityEntry {
    std::string pymts;
    std::string value;
};
// The dialog's checks when OK is pressed, in order; empty when the dialog may close.
std::vector<Message> ValidateEquityEntry(const EquityEntry& entry);
ReportOutput EquityReport(const ReportContext& ctx, const PrepaymentLoad& prepayments,
                          const EquityEntry& entry);

// Reports, "Yearly &Summary".
ReportOutput YearlySummaryReport(const ReportContext& ctx, const PrepaymentLoad& prepayments);
// Reports, "&Cost of Loan".
ReportOutput CostOfLoanReport(const ReportContext& ctx);
// Reports, "&PrePayment Analysis".
ReportOutput PrepaymentAnalysisReport(const ReportContext& ctx, const PrepaymentLoad& prepayments);
// Reports, "&Mortgage Rate Comparisions".
ReportOutput RateComparisonReport(const ReportContext& ctx);

}  // namespace ferrow
