// The yearly amortization schedule: the month walk of MonthlySchedule, one block of lines
// per selected calendar year for the workspace and, when printing, two blocks to a page.
#include "reports/yearly.h"

#include <array>
#include <string>

#include "engine/amortize.h"  // WalkOverflowMessage
#include "engine/schedule.h"
#include "storage/prepayments.h"
#include "text/linewriter.h"
#include "text/textfields.h"

namespace ferrow {
namespace {

constexpr int kEntries = 17;  // header, year heading, 12 payment lines, totals and two spare

// The block's header lines are printed as one entry, so they are written together.
std::string BlockHeader(const ReportContext& ctx) {
    const LoanRecord& loan = ctx.loan;
    LineWriter h;
    h.Separator("     ");
    h.Line(std::string(15, ' '), "     Yearly Amortization Report  for: ", loan.Title.Utf8());
    h.Line("     Report Produced for: ", ctx.owner, std::string(9, ' '),
           "Report Date: ", FormatReportDate(ctx.date));
    h.Blank();
    h.Line("     Principal : ", FormatMask(loan.Principal, "$###,###.#0"),
           "    Interest  : ", NumberToText(loan.AnnualRate),
           "    Term  : ", NumberToText(loan.TermMonths), " months");
    h.Line("     Starting Month : ", NumberToText(loan.StartMonth),
           " ,Year : ", NumberToText(loan.StartYear()));
    h.Line("     ", std::string(85, '-'));
    return std::move(h).Take();
}

std::string YearHeading(int year) {
    LineWriter h;
    h.Line("     Year :", std::to_string(year));
    h.Line("     Pymt  Month     Pre-Pymt   Payment   Principal   Interest    Balance");
    return std::move(h).Take();
}

// A zero prepayment takes RightJustify's zero rule and makes its line 4 characters longer.
// `paymentField` is the same on every line of a run, so the caller builds it once.
std::string PaymentLine(int number, int month, Money prepayment, std::string_view paymentField,
                        Money principal, Money interest, Money balance) {
    return TextLine("     ", RightJustify(FormatMask(number, "000"), 5), "  ",
                    RightJustify(FormatMask(month, "00"), 8),
                    RightJustify(FormatMask(prepayment, "#####.00"), 17), paymentField,
                    RightJustify(FormatMask(principal, "#####.00"), 11),
                    RightJustify(FormatMask(interest, "#####.00"), 11),
                    RightJustify(FormatMask(balance, "######.00"), 12));
}

std::string TotalsLine(Money prepaid, Money principal, Money interest) {
    return TextLine("     Totals", std::string(16, ' '),
                    RightJustify(FormatMask(prepaid, "######.00"), 13), std::string(16, ' '),
                    RightJustify(FormatMask(principal, "######.00"), 11),
                    RightJustify(FormatMask(interest, "######.00"), 11));
}

class YearBlock {
  public:
    // Stores the next entry; a damaged record can never push it past the last one.
    void Add(std::string text) {
        if (count_ < kEntries) entries_[static_cast<std::size_t>(count_++)] = std::move(text);
    }
    void SetHeader(std::string header, std::string heading) {
        entries_[0] = std::move(header);
        entries_[1] = std::move(heading);
        count_ = 2;
    }
    int Count() const { return count_; }
    void ResetCount() { count_ = 0; }
    void AppendTo(std::string& out) const {
        for (const auto& e : entries_) out += e;
    }
    void Clear() {
        for (auto& e : entries_) e.clear();
        count_ = 0;
    }
    std::array<std::string, kEntries>& Entries() { return entries_; }

  private:
    std::array<std::string, kEntries> entries_;
    int count_ = 0;
};

class Printer {
  public:
    explicit Printer(std::vector<PrintOp>* ops) : ops_(ops) {
        if (ops_) ops_->push_back({PrintOp::Kind::SetFont, "Times New Roman", 12});
    }
    // Two blocks to a page; the header entries keep their line breaks, a payment entry prints
    // only its first line. Printed entries are emptied.
    void PrintBlock(YearBlock& block) {
        if (!ops_) return;
        if (++blocksOnPage_ == 3) {
            ops_->push_back({PrintOp::Kind::NewPage, "", 0});
            blocksOnPage_ = 1;
        }
        auto& entries = block.Entries();
        for (std::size_t k = 0; k < 15; ++k) {
            std::string text = entries[k];
            if (k >= 2) text = text.substr(0, text.find(kCrLf));
            ops_->push_back({PrintOp::Kind::Line, std::move(text), 0});
            entries[k].clear();
        }
        ops_->push_back({PrintOp::Kind::Line, "", 0});
    }
    void EndJob() {
        if (ops_) ops_->push_back({PrintOp::Kind::EndJob, "", 0});
    }

  private:
    std::vector<PrintOp>* ops_;
    int blocksOnPage_ = 0;
};

// A block to the workspace (after the years before it in a continuous schedule, in place of
// everything for a single year) and to the printer.
void ShowBlock(YearBlock& block, bool continuous, Printer& printer, YearlyOutput& out) {
    if (!continuous) out.workspace.clear();
    block.AppendTo(out.workspace);
    printer.PrintBlock(block);
}

// A selected year's block, complete with its totals.
void SendYearBlock(YearBlock& block, bool continuous, Printer& printer, YearlyOutput& out) {
    ShowBlock(block, continuous, printer, out);
    if (continuous) {
        block.Clear();
        out.selectEnd = true;
    }
    block.ResetCount();
}

// The last block: in a continuous schedule the lines of a last year that ends before December,
// without totals, and printing always sends this block, empty or not. A chosen single year that
// started but whose loan ended before its December shows its lines as the continuous schedule
// does, rather than nothing.
void SendLastBlock(YearBlock& block, bool continuous, Printer& printer, YearlyOutput& out) {
    if (continuous || block.Count() > 0) ShowBlock(block, continuous, printer, out);
}

// A month's line. The payment column shows the record's payment, except in a month that pays
// the loan off early, where it is what was paid.
std::string MonthLine(const LoanRecord& loan, const ScheduleRow& row,
                      const std::string& paymentField) {
    const bool paidEarly = row.number < loan.TermMonths && row.balance == Money{};
    return PaymentLine(
        row.number, row.month, row.prepayment,
        paidEarly ? RightJustify(FormatMask(row.payment, "#####.00"), 14) : paymentField,
        row.principal, row.interest, row.balance);
}

}  // namespace

std::string CheckStartYear(std::string_view text) {
    double year = NumericValue(text);
    if (year < 1930 || year > 2099) return "1992";
    return std::string(text);
}

YearlyOutput YearlyScheduleReport(const ReportContext& ctx, const PrepaymentLoad& prepayments,
                                  const YearlySelection& selection,
                                  const YearlyObserver& observer) {
    const LoanRecord& loan = ctx.loan;
    YearlyOutput out;
    out.workspace = ctx.workspace;
    if (prepayments.message) out.messages.push_back(*prepayments.message);

    const double startYear = NumericValue(selection.startYear);
    const double numYears = NumericValue(selection.numYears);
    const bool continuous = selection.continuous;
    const ScheduleWalk walk = WalkSchedule(loan, prepayments.table);
    if (walk.overflowAt != 0) {
        out.messages.push_back(Message::Plain(WalkOverflowMessage(walk.overflowAt)));
        return out;
    }
    Printer printer(selection.printed ? &out.printJob : nullptr);

    YearBlock block;
    const std::string paymentField = RightJustify(FormatMask(loan.MonthlyPayment, "#####.00"), 14);
    Money yearInterest, yearPrincipal, yearPrepaid;
    bool headerBuilt = false;

    for (const ScheduleRow& row : walk.rows) {
        const int year = row.year;
        const bool selected = continuous ? (year >= startYear && year <= startYear + numYears - 1)
                                         : year == startYear;
        if (selected && !headerBuilt) {
            block.SetHeader(BlockHeader(ctx), YearHeading(year));
            headerBuilt = true;
        }
        if (selected) {
            block.Add(MonthLine(loan, row, paymentField));
            yearInterest += row.interest;
            yearPrincipal += row.principal;
            yearPrepaid += row.prepayment;
        }
        if (selected && row.month == 12) {
            // A selected year is complete.
            block.Add(TotalsLine(yearPrepaid, yearPrincipal, yearInterest));
            yearInterest = yearPrincipal = yearPrepaid = Money{};
            headerBuilt = false;
            SendYearBlock(block, continuous, printer, out);
            if (observer) observer({"Processing Year: " + NumberToText(row.year), out.workspace});
        }
    }

    SendLastBlock(block, continuous, printer, out);
    printer.EndJob();
    return out;
}

}  // namespace ferrow
