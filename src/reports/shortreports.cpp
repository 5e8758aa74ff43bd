// The short reports of the Details and Reports menus: estimated payment, balloon payment,
// remaining balance and equity against an estimated value, with their dialogs' checks.
#include <cstdint>
#include <limits>
#include <string>

#include "engine/amortize.h"
#include "text/textfields.h"
#include "reports/reports.h"
#include "storage/prepayments.h"

namespace ferrow {
namespace {

constexpr std::int64_t kCountMin = std::numeric_limits<std::int16_t>::min();
constexpr std::int64_t kCountMax = std::numeric_limits<std::int16_t>::max();

// A typed count as the reports read it: its leading number, rounded half to even.
std::int64_t TypedCount(std::string_view text) { return RoundHalfEven(NumericValue(text)); }

// The engine counts payments in 16 bits; a count the dialog let through anyway is clamped
// rather than wrapped, so 40000 never turns into a negative count.
std::int16_t EngineCount(std::string_view text) { return RoundHalfEvenToInt16(NumericValue(text)); }

// A typed amount with "$", "," and blanks ignored, as exact Money.
Money TypedAmount(std::string_view text) {
    return Money::FromDecimal(NumericDecimal(NumericChars(text)));
}

std::optional<Message> CountRangeCheck(std::string_view text, std::int64_t low) {
    std::int64_t n = TypedCount(text);
    if (n >= low && n <= kCountMax) return std::nullopt;
    return Message::Plain("Number of payments must be between " + std::to_string(low) + " and " +
                          std::to_string(kCountMax) + "...redo!");
}

// The separator line and the title, then the common header.
std::string ReportStart(const ReportContext& ctx, std::string_view title) {
    std::string text = ctx.workspace + kSeparatorLine;
    text += title;
    text += kCrLf;
    return WriteReportHeader(text, ctx.loan, ctx.owner, ctx.date);
}

ReportOutput StartOutput(const PrepaymentLoad& prepayments) {
    ReportOutput out;
    if (prepayments.message) out.messages.push_back(*prepayments.message);
    return out;
}

}  // namespace

ReportOutput PaymentReport(const ReportContext& ctx) {
    ReportOutput out;
    out.workspace = ReportStart(ctx, "Estimated Monthly Payment Report");
    out.workspace += "Monthly Payment: " + FormatMask(ctx.loan.MonthlyPayment, "$####.00") +
                     "\r\n\r\n" + kSeparatorLine;
    return out;
}

std::optional<Message> ValidateBalloonEntry(const BalloonEntry& entry) {
    return CountRangeCheck(entry.numPymts, kCountMin);
}

ReportOutput BalloonReport(const ReportContext& ctx, const PrepaymentLoad& prepayments,
                           const BalloonEntry& entry) {
    ReportOutput out = StartOutput(prepayments);
    std::string workspace = ReportStart(ctx, "Balloon Payment Report");
    AmortizationResults r = AmortizeLoan(ctx.loan, prepayments.table, EngineCount(entry.numPymts));

    std::string text = "At the term of this BALLOON, you will have:\r\n";
    text += "Invested in Principal  : " + FormatMask(r.TotalPrincipal, "$###,###.#0") + "\r\n";
    text += "Invested in Pre-Paymt  : " + FormatMask(r.TotalPrepaid, "$####,###.#0") + "\r\n";
    text += "Invested in Interest   : " + FormatMask(r.TotalInterest, "$####,###.#0") + "\r\n\r\n";

    // A balloon of 0 means "calculate it"; one below the balance cannot end the loan, so the
    // balance is taken instead. A larger one stays as typed.
    Money balloon = TypedAmount(entry.balloonAmount);
    if (balloon == Money{}) balloon = r.Balance;
    if (r.Balance > balloon) {
        out.messages.push_back(Message::Plain(
            "Note that your Final Balloon Payment specified is less than the balance due!"
            "...using calculated values"));
        balloon = r.Balance;
    }
    text += "Made a Final Payment of:" + FormatMask(balloon, "$####,###.00") + "\r\n\r\n";
    Money total = r.TotalPrincipal + r.TotalPrepaid + r.TotalInterest + balloon;
    text += "* Total Investment     :" + FormatMask(total, "$#######.00") + "\r\n";
    text += kSeparatorLine;

    out.workspace = workspace + text;
    return out;
}

std::string AsOfTodayPayments(const LoanRecord& loan, const CivilDate& today) {
    // Payments due before the current month: a loan that started in May 1994 has 22 in March
    // 1996 (May to December 1994, all of 1995, January and February 1996).
    std::int64_t n = (static_cast<std::int64_t>(today.year) - loan.StartYear() - 1) * 12 +
                     (12 - loan.StartMonth) + today.month;
    if (n < 0) n = 0;
    return NumberToText(n);
}

std::optional<Message> ValidateRemainingEntry(const RemainingEntry& entry) {
    return CountRangeCheck(entry.numPymts, kCountMin);
}

ReportOutput RemainingBalanceReport(const ReportContext& ctx, const PrepaymentLoad& prepayments,
                                    const RemainingEntry& entry) {
    ReportOutput out = StartOutput(prepayments);
    std::string workspace = ReportStart(ctx, "Remaining Balance Report");
    AmortizationResults r = AmortizeLoan(ctx.loan, prepayments.table, EngineCount(entry.numPymts));

    // Every amount starts with "$", so each field is 12 blanks, the amount and one blank.
    std::string text =
        FormatMask(std::int64_t{r.PaymentsDone}, "###") + " Payments of  have been made.\r\n";
    text += "Your investment in Principal : " +
            RightJustify(FormatMask(r.TotalPrincipal + r.TotalPrepaid, "$###,###.#0"), 12) +
            "  which includes: " + RightJustify(FormatMask(r.TotalPrepaid, "$####,###.#0"), 12) +
            " in prepayments\r\n";
    text += "Your investment in Interest  : " +
            RightJustify(FormatMask(r.TotalInterest, "$####,###.#0"), 12) + "\r\n\r\n";
    text += "The remaining balance due is : " +
            RightJustify(FormatMask(r.Balance, "$####,###.#0"), 12) + "\r\n\r\n\r\n";
    text += kSeparatorLine;

    out.workspace = workspace + text;
    return out;
}

std::vector<Message> ValidateEquityEntry(const EquityEntry& entry) {
    // Both texts are read as they stand: "$150,000" reads as 0 and "150,000" as 150.
    std::vector<Message> messages;
    bool countBelowOne = NumericValue(entry.pymts) < 1;
    if (countBelowOne) messages.push_back(Message::Plain("Invalid number of payments...redo!"));
    if (NumericValue(entry.value) < 1)
        messages.push_back(Message::Plain("Invalid Estimated Value....redo!"));
    if (!countBelowOne) {
        if (auto tooMany = CountRangeCheck(entry.pymts, 1)) messages.push_back(*tooMany);
    }
    return messages;
}

ReportOutput EquityReport(const ReportContext& ctx, const PrepaymentLoad& prepayments,
                          const EquityEntry& entry) {
    ReportOutput out = StartOutput(prepayments);
    // The title follows the header in this report.
    std::string workspace = WriteReportHeader(ctx.workspace, ctx.loan, ctx.owner, ctx.date);
    workspace += kSeparatorLine;
    workspace += "Equity vs. Balance Report\r\n";

    Money value = TypedAmount(entry.value);
    AmortizationResults r = AmortizeLoan(ctx.loan, prepayments.table, EngineCount(entry.pymts));

    std::string text =
        "After " + entry.pymts + " payments have been made, the following applies:\r\n\r\n";
    text += "Estimated Value of Property  : " + FormatMask(value, "$###,###.#0") + "\r\n";
    text += "(minus) Remaining Balance    : " + FormatMask(r.Balance, "$####,###.#0") + "\r\n\r\n";
    text += "******  EQUITY  ******       : " + FormatMask(value - r.Balance, "$####,###.#0") +
            "\r\n\r\n";
    text += kSeparatorLine;

    out.workspace = workspace + text;
    return out;
}

}  // namespace ferrow
