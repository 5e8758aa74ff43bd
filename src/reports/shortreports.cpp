// The short reports of the Details and Reports menus: estimated payment, balloon payment,
// remaining balance and equity against an estimated value, with their dialogs' checks.
#include <cstdint>
#include <limits>
#include <string>

#include "engine/amortize.h"
#include "reports/reportparts.h"
#include "reports/reports.h"
#include "storage/prepayments.h"
#include "text/textfields.h"

namespace ferrow {
namespace {

constexpr std::int64_t kCountMin = std::numeric_limits<std::int16_t>::min();
constexpr std::int64_t kCountMax = std::numeric_limits<std::int16_t>::max();

// A typed count as the reports read it: its leading number, rounded half to even.
std::int64_t TypedCount(std::string_view text) { return RoundHalfEven(NumericValue(text)); }

// The engine counts payments in 16 bits; a count the dialog let through anyway is clamped
// rather than wrapped, so 40000 never turns into a negative count.
std::int16_t EngineCount(std::string_view text) { return RoundHalfEvenToInt16(NumericValue(text)); }

std::optional<Message> CountRangeCheck(std::string_view text, std::int64_t low) {
    std::int64_t n = TypedCount(text);
    if (n >= low && n <= kCountMax) return std::nullopt;
    return Message::Plain("Number of payments must be between " + std::to_string(low) + " and " +
                          std::to_string(kCountMax) + "...redo!");
}

// The separator line and the title, then the common header.
LineWriter ReportStart(const ReportContext& ctx, std::string_view title) {
    LineWriter text(ctx.workspace);
    WriteReportStart(text, ctx, title);
    return text;
}

ReportOutput StartOutput(const PrepaymentLoad& prepayments) {
    ReportOutput out;
    if (prepayments.message) out.messages.push_back(*prepayments.message);
    return out;
}

// A walk that left the Money range shows no figures: the workspace stays as it was.
bool StoppedByOverflow(const AmortizationResults& r, const ReportContext& ctx, ReportOutput& out) {
    if (r.OverflowAt == 0) return false;
    out.messages.push_back(Message::Plain(WalkOverflowMessage(r.OverflowAt)));
    out.workspace = ctx.workspace;
    return true;
}

}  // namespace

ReportOutput PaymentReport(const ReportContext& ctx) {
    LineWriter text = ReportStart(ctx, "Estimated Monthly Payment Report");
    text.Line("Monthly Payment: ", FormatMask(ctx.loan.MonthlyPayment, "$####.00"));
    text.Blank();
    text.Separator();

    ReportOutput out;
    out.workspace = std::move(text).Take();
    return out;
}

std::optional<Message> ValidateBalloonEntry(const BalloonEntry& entry) {
    if (auto count = CountRangeCheck(entry.numPymts, kCountMin)) return count;
    if (auto beyond = AmountRangeRefusal(entry.balloonAmount, "The balloon amount"))
        return Message::Plain(*beyond);
    return std::nullopt;
}

ReportOutput BalloonReport(const ReportContext& ctx, const PrepaymentLoad& prepayments,
                           const BalloonEntry& entry) {
    ReportOutput out = StartOutput(prepayments);
    LineWriter text = ReportStart(ctx, "Balloon Payment Report");
    AmortizationResults r = AmortizeLoan(ctx.loan, prepayments.table, EngineCount(entry.numPymts));
    if (StoppedByOverflow(r, ctx, out)) return out;

    text.Line("At the term of this BALLOON, you will have:");
    text.Line("Invested in Principal  : ", FormatMask(r.TotalPrincipal, "$###,###.#0"));
    text.Line("Invested in Pre-Paymt  : ", FormatMask(r.TotalPrepaid, "$####,###.#0"));
    text.Line("Invested in Interest   : ", FormatMask(r.TotalInterest, "$####,###.#0"));
    text.Blank();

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
    text.Line("Made a Final Payment of:", FormatMask(balloon, "$####,###.00"));
    text.Blank();
    Money total = r.TotalPrincipal + r.TotalPrepaid + r.TotalInterest + balloon;
    text.Line("* Total Investment     :", FormatMask(total, "$#######.00"));
    text.Separator();

    out.workspace = std::move(text).Take();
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
    LineWriter text = ReportStart(ctx, "Remaining Balance Report");
    AmortizationResults r = AmortizeLoan(ctx.loan, prepayments.table, EngineCount(entry.numPymts));
    if (StoppedByOverflow(r, ctx, out)) return out;

    // Every amount starts with "$", so each field is 12 blanks, the amount and one blank.
    auto field = [](Money m, Mask mask) { return RightJustify(FormatMask(m, mask), 12); };
    text.Line(FormatMask(std::int64_t{r.PaymentsDone}, "###"), " Payments of  have been made.");
    text.Line(
        "Your investment in Principal : ", field(r.TotalPrincipal + r.TotalPrepaid, "$###,###.#0"),
        "  which includes: ", field(r.TotalPrepaid, "$####,###.#0"), " in prepayments");
    text.Line("Your investment in Interest  : ", field(r.TotalInterest, "$####,###.#0"));
    text.Blank();
    text.Line("The remaining balance due is : ", field(r.Balance, "$####,###.#0"));
    text.Blank(2);
    text.Separator();

    out.workspace = std::move(text).Take();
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
    if (auto beyond = AmountRangeRefusal(entry.value, "The estimated value"))
        messages.push_back(Message::Plain(*beyond));
    return messages;
}

ReportOutput EquityReport(const ReportContext& ctx, const PrepaymentLoad& prepayments,
                          const EquityEntry& entry) {
    ReportOutput out = StartOutput(prepayments);
    // The title follows the header in this report.
    LineWriter text(ctx.workspace);
    WriteReportHeader(text, ctx.loan, ctx.owner, ctx.date);
    text.Separator();
    text.Line("Equity vs. Balance Report");

    Money value = TypedAmount(entry.value);
    AmortizationResults r = AmortizeLoan(ctx.loan, prepayments.table, EngineCount(entry.pymts));
    if (StoppedByOverflow(r, ctx, out)) return out;

    text.Line("After ", entry.pymts, " payments have been made, the following applies:");
    text.Blank();
    text.Line("Estimated Value of Property  : ", FormatMask(value, "$###,###.#0"));
    text.Line("(minus) Remaining Balance    : ", FormatMask(r.Balance, "$####,###.#0"));
    text.Blank();
    text.Line("******  EQUITY  ******       : ", FormatMask(value - r.Balance, "$####,###.#0"));
    text.Blank();
    text.Separator();

    out.workspace = std::move(text).Take();
    return out;
}

}  // namespace ferrow
