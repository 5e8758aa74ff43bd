// The balance chart's geometry and its SVG text.
#include "reports/balancechart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/recurring.h"
#include "engine/schedule.h"
#include "reports/svgparts.h"
#include "text/textconv.h"

namespace ferrow {
namespace {

constexpr Mask kMoneyMask = "$###,###,##0.00";

// The page and its two plots, in SVG user units.
constexpr double kWidth = 800, kHeight = 620;
// The 96 units on the left hold the amount labels, which end 6 units before kLeft. Both plots use
// kLeft and kRight, so a year's bar stands under the same months of the balance lines.
constexpr double kLeft = 96, kRight = 780;
constexpr double kLineTop = 70, kLineBottom = 350;
constexpr double kBarTop = 420, kBarBottom = 570;

// Dark blue, solid, and light orange, dashed: apart in lightness as well as in hue.
constexpr const char* kStoredColour = "#1b3a6b";
constexpr const char* kWithoutColour = "#e8a33d";
// Interest dark red, principal light blue.
constexpr const char* kInterestColour = "#7a1f1f";
constexpr const char* kPrincipalColour = "#a9cce3";

using svg::GridStep;
using svg::Num;
using svg::Xml;

// The unit of the money labels of both plots: whole units while they fit in the left margin;
// for amounts that reach a billion, millions ("$2,000M"), and from a trillion billions ("$500B").
struct MoneyUnit {
    double size = 1;
    const char* suffix = "";
};

MoneyUnit UnitFor(double top) {
    if (top >= 1e12) return {1e9, "B"};
    if (top >= 1e9) return {1e6, "M"};
    return {};
}

// "$2,000M"; a step finer than the unit shows its cents of the unit ("$0.50B").
std::string MoneyLabel(double value, double step, const MoneyUnit& unit) {
    if (value == 0) return "$0";
    if (step < unit.size) {
        return FormatMask(Money::FromDouble(value / unit.size), "$###,###,###,##0.00") +
               unit.suffix;
    }
    return FormatMask(Money::FromUnits(static_cast<std::int64_t>(std::llround(value / unit.size))),
                      "$###,###,###,##0") +
           unit.suffix;
}

// A grid of at most `lines` steps of 1, 2 or 5 times a power of ten up to the top at or above
// `most`.
struct Scale {
    double step = 1, top = 1;
};

Scale ScaleFor(double most, int lines) {
    Scale scale;
    scale.step = GridStep(most, lines);
    scale.top = std::ceil(most / scale.step) * scale.step;
    return scale;
}

// Grid lines every `step` up to `top` across the plot, and their labels on the left; `y` places
// an amount.
template <typename Place>
void MoneyGrid(std::string& s, const std::string& id, double step, double top,
               const MoneyUnit& unit, const Place& y) {
    s += "<g id=\"" + id + "-grid\" stroke=\"#c8c8c8\" stroke-width=\"1\">\n";
    for (double v = step; v <= top + step / 2; v += step) {
        s += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(y(v)) + "\" x2=\"" + Num(kRight) +
             "\" y2=\"" + Num(y(v)) + "\"/>\n";
    }
    s += "</g>\n<g id=\"" + id + "-labels\" text-anchor=\"end\">\n";
    for (double v = 0; v <= top + step / 2; v += step) {
        s += "<text x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(y(v) + 4) + "\">" +
             MoneyLabel(v, step, unit) + "</text>\n";
    }
    s += "</g>\n";
}

struct Walk {
    std::vector<ScheduleRow> rows;
    Money interest, paid;
    int overflowAt = 0;
};

Walk Run(const LoanRecord& loan, const PrepaymentSource& prepayments) {
    Walk w;
    // The last payment pays what is owed, so the totals add up to the principal and interest.
    ScheduleWalk walk = SettledSchedule(loan, prepayments);
    w.rows = std::move(walk.rows);
    w.overflowAt = walk.overflowAt;
    for (const ScheduleRow& row : w.rows) {
        w.interest += row.interest;
        w.paid += row.principal + row.interest + row.prepayment;
    }
    return w;
}

std::string Summary(std::string_view name, const Walk& w) {
    const ScheduleRow& last = w.rows.back();
    return std::string(name) + ": paid off " + FormatMask(last.month, "00") + "-" +
           FormatMask(last.year, "0000") + " after " + std::to_string(w.rows.size()) +
           (w.rows.size() == 1 ? " payment" : " payments") + ", total interest " +
           FormatMask(w.interest, kMoneyMask) + ", total paid " + FormatMask(w.paid, kMoneyMask) +
           ".";
}

// Interest and principal (with prepayments) of a calendar year, and the months it covers.
struct YearSums {
    double interest = 0, principal = 0;
    // Starts with the extremes swapped so that the first row sets both through min and max: a lone
    // November gives 11 and 11.
    int firstMonth = 12, lastMonth = 1;
};

std::map<int, YearSums> SumsByYear(const Walk& w) {
    std::map<int, YearSums> byYear;
    for (const ScheduleRow& row : w.rows) {
        YearSums& sums = byYear[row.year];
        sums.interest += row.interest.ToDouble();
        sums.principal += (row.principal + row.prepayment).ToDouble();
        sums.firstMonth = std::min(sums.firstMonth, row.month);
        sums.lastMonth = std::max(sums.lastMonth, row.month);
    }
    return byYear;
}

// Where months and amounts of the balance plot sit: x counts months from the first payment's
// month (a payment sits at the end of its month), y places an amount below the grid's top.
struct Frame {
    int firstMonth = 1, firstYear = 0;
    double months = 1;
    double step = 1, top = 1;
    Scale bars;      // the bars' grid
    MoneyUnit unit;  // of both plots' labels, from the larger of their tops

    double X(double m) const { return kLeft + (kRight - kLeft) * m / months; }
    // Negative for a month before the first payment's. With a first payment in November 2020,
    // January 2021 is 12 + (1 - 11) = 2.
    double MonthsTo(int month, int year) const {
        return static_cast<double>((year - firstYear) * 12 + (month - firstMonth));
    }
    // SVG's y grows downward, so larger amounts are subtracted from the bottom edge: half of top
    // lies at 350 - 280 / 2 = 210.
    double Y(double money) const { return kLineBottom - (kLineBottom - kLineTop) * money / top; }
};

Frame FrameOf(const LoanRecord& loan, const Walk& stored, const Walk& without) {
    Frame f;
    f.firstMonth = stored.rows.front().month;
    f.firstYear = stored.rows.front().year;
    f.months = static_cast<double>(std::max(stored.rows.size(), without.rows.size()));
    double top = loan.Principal.ToDouble();
    for (const Walk* w : {&stored, &without}) {
        for (const ScheduleRow& row : w->rows) top = std::max(top, row.balance.ToDouble());
    }
    f.step = GridStep(top, 5);
    f.top = std::ceil(top / f.step) * f.step;
    double barMost = 1;
    for (const auto& [year, sums] : SumsByYear(stored))
        barMost = std::max(barMost, sums.interest + sums.principal);
    f.bars = ScaleFor(barMost, 3);
    f.unit = UnitFor(std::max(f.top, f.bars.top));
    return f;
}

// Takes title and description as plain text and escapes them here. The svg element is left open;
// BalanceChartOf closes it after the last part is written.
void WriteOpening(std::string& s, const std::string& title, const std::string& description) {
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Num(kWidth) +
         "\" height=\"" + Num(kHeight) + "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(kHeight) +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    s += "<title>" + Xml("Balance of " + title) + "</title>\n";
    s += "<desc>" + Xml(description) + "</desc>\n";
    // SVG paints in document order, so the white background has to come before everything visible.
    s += "<rect x=\"0\" y=\"0\" width=\"" + Num(kWidth) + "\" height=\"" + Num(kHeight) +
         "\" fill=\"#ffffff\"/>\n";
    s += "<text x=\"" + Num(kWidth / 2) +
         "\" y=\"28\" text-anchor=\"middle\" font-size=\"16\" "
         "font-weight=\"bold\">" +
         Xml("Balance of " + title) + "</text>\n";
}

// Money grid lines with their labels; the zero line is the x axis.
void WriteMoneyAxis(std::string& s, const Frame& f) {
    MoneyGrid(s, "money", f.step, f.top, f.unit, [&f](double money) { return f.Y(money); });
    s += "<line id=\"zero-line\" x1=\"" + Num(kLeft) + "\" y1=\"" + Num(f.Y(0)) + "\" x2=\"" +
         Num(kRight) + "\" y2=\"" + Num(f.Y(0)) + "\" stroke=\"#000000\" stroke-width=\"1\"/>\n";
}

std::string TimeLabel(double at, const std::string& text) {
    return "<text x=\"" + Num(at) + "\" y=\"" + Num(kLineBottom + 19) + "\">" + text + "</text>\n";
}

std::string MonthText(int month, int year) {
    return FormatMask(month, "00") + "-" + FormatMask(year, "0000");
}

// Years along the x axis: a tick at each January, labelled every `every` years.
void WriteYearAxis(std::string& s, const Frame& f) {
    int labels = 0;
    const int lastYear = f.firstYear + static_cast<int>((f.firstMonth - 1 + f.months - 1) / 12);
    const int years = lastYear - f.firstYear + 1;
    const int every = years <= 12 ? 1 : years <= 30 ? 5 : 10;
    s += "<g id=\"years\" text-anchor=\"middle\">\n";
    for (int year = f.firstYear; year <= lastYear + 1; ++year) {
        const double m = f.MonthsTo(1, year);
        if (m < 0 || m > f.months) continue;
        const double at = f.X(m);
        s += "<line x1=\"" + Num(at) + "\" y1=\"" + Num(kLineBottom) + "\" x2=\"" + Num(at) +
             "\" y2=\"" + Num(kLineBottom + 5) + "\" stroke=\"#000000\"/>\n";
        if (year % every == 0 || every == 1) {
            s += TimeLabel(at, std::to_string(year));
            ++labels;
        }
    }
    // A loan within one year that meets no January is told by its first and last months.
    if (labels == 0) {
        const int last = f.firstMonth - 1 + static_cast<int>(f.months) - 1;
        s += TimeLabel(f.X(0), MonthText(f.firstMonth, f.firstYear));
        if (f.months > 1) {
            s += TimeLabel(f.X(f.months), MonthText(last % 12 + 1, f.firstYear + last / 12));
        }
    }
    s += "</g>\n";
}

// A balance line: the amount borrowed at the start, then one point per payment.
void WriteBalanceLine(std::string& s, const Frame& f, Money principal, const char* id,
                      const Walk& w, const char* colour, const char* dash) {
    std::string points = Num(f.X(0)) + "," + Num(f.Y(principal.ToDouble()));
    for (const ScheduleRow& row : w.rows) {
        points += ' ';
        // A payment falls at the end of its month, hence the 1: the first is drawn at X(1), and
        // the last of the longer walk at X(months), the right edge.
        points +=
            Num(f.X(f.MonthsTo(row.month, row.year) + 1)) + "," + Num(f.Y(row.balance.ToDouble()));
    }
    s += "<polyline id=\"" + std::string(id) + "\" fill=\"none\" stroke=\"" + colour +
         "\" stroke-width=\"2.5\"" + dash + " points=\"" + points + "\"/>\n";
}

void WriteLegendRow(std::string& s, double rowY, const char* colour, const char* dash,
                    const std::string& text) {
    s += "<line x1=\"" + Num(kRight - 250) + "\" y1=\"" + Num(rowY) + "\" x2=\"" +
         Num(kRight - 215) + "\" y2=\"" + Num(rowY) + "\" stroke=\"" + colour +
         "\" stroke-width=\"2.5\"" + dash + "/>\n";
    s += "<text x=\"" + Num(kRight - 208) + "\" y=\"" + Num(rowY + 4) + "\">" + Xml(text) +
         "</text>\n";
}

// The legend of the two lines, top right.
void WriteLineLegend(std::string& s, const Walk& stored, const Walk& without) {
    // Colours and dash patterns here must match those BalanceChartOf passes to WriteBalanceLine,
    // or the legend no longer describes the lines.
    s += "<g id=\"legend\">\n";
    WriteLegendRow(s, kLineTop + 10, kStoredColour, "",
                   "As stored (paid off " + FormatMask(stored.rows.back().month, "00") + "-" +
                       std::to_string(stored.rows.back().year) + ")");
    WriteLegendRow(s, kLineTop + 28, kWithoutColour, " stroke-dasharray=\"8 5\"",
                   "Without prepayments (" + FormatMask(without.rows.back().month, "00") + "-" +
                       std::to_string(without.rows.back().year) + ")");
    s += "</g>\n";
}

// One year's stacked bar, interest below principal; `barY` places an amount.
template <typename Place>
void WriteYearBar(std::string& s, const Frame& f, int year, const YearSums& sums,
                  const Place& barY) {
    // One unit is taken off each side, which leaves a gap of 2 between neighbouring years. The end
    // is the close of the last month, so a single month still has a width.
    const double from = f.X(f.MonthsTo(sums.firstMonth, year)) + 1;
    const double to = f.X(f.MonthsTo(sums.lastMonth, year) + 1) - 1;
    // On a long loan a month can be narrower than the gap: over 480 months it is 1.425 units,
    // which would make a one-month bar -0.575 wide, and SVG allows no negative width.
    const double width = std::max(to - from, 1.0);
    const auto bar = [&](const char* part, const char* colour, double low, double high) {
        // A rect is placed by its upper edge, which is barY(high), and its height is the lower
        // edge minus that. The title inside gives the amount of this part alone, not the height of
        // the stack.
        s += "<rect class=\"" + std::string(part) + "\" x=\"" + Num(from) + "\" y=\"" +
             Num(barY(high)) + "\" width=\"" + Num(width) + "\" height=\"" +
             Num(barY(low) - barY(high)) + "\" fill=\"" + colour + "\"><title>" +
             std::to_string(year) + " " + part + " " +
             Xml(FormatMask(Money::FromDouble(high - low), kMoneyMask)) + "</title></rect>\n";
    };
    bar("interest", kInterestColour, 0, sums.interest);
    bar("principal", kPrincipalColour, sums.interest, sums.interest + sums.principal);
}

// Interest and principal (with prepayments) of each calendar year, as stored.
void WriteYearBars(std::string& s, const Frame& f, const Walk& stored) {
    const std::map<int, YearSums> byYear = SumsByYear(stored);
    const auto barY = [&](double money) {
        return kBarBottom - (kBarBottom - kBarTop) * money / f.bars.top;
    };
    s += "<text x=\"" + Num(kLeft) + "\" y=\"" + Num(kBarTop - 14) +
         "\" font-weight=\"bold\">Interest and principal paid each year (as stored)</text>\n";
    MoneyGrid(s, "bar", f.bars.step, f.bars.top, f.unit, barY);
    s += "<g id=\"bars\" stroke=\"#000000\" stroke-width=\"0.5\">\n";
    for (const auto& [year, sums] : byYear) WriteYearBar(s, f, year, sums, barY);
    s += "</g>\n";
    s += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(kBarBottom) + "\" x2=\"" + Num(kRight) +
         "\" y2=\"" + Num(kBarBottom) + "\" stroke=\"#000000\" stroke-width=\"1\"/>\n";
}

// Unlike WriteLegendRow this puts `text` in unescaped, so it must be a literal without markup
// characters.
void WriteSwatch(std::string& s, double left, const char* colour, const char* text) {
    s += "<rect x=\"" + Num(left) + "\" y=\"" + Num(kBarBottom + 18) +
         "\" width=\"14\" height=\"10\" fill=\"" + colour +
         "\" stroke=\"#000000\" stroke-width=\"0.5\"/>\n";
    s += "<text x=\"" + Num(left + 20) + "\" y=\"" + Num(kBarBottom + 28) + "\">" + text +
         "</text>\n";
}

// The bars' legend.
void WriteBarLegend(std::string& s) {
    s += "<g id=\"bar-legend\">\n";
    WriteSwatch(s, kLeft, kInterestColour, "Interest");
    WriteSwatch(s, kLeft + 110, kPrincipalColour, "Principal (with prepayments)");
    s += "</g>\n";
}

}  // namespace

// Fills either the refusal or the description and SVG. The checks come first because the drawing
// functions rely on them: rows to take the first and last of, and a positive principal for the
// grid step.
BalanceChart BalanceChartOf(const LoanRecord& loan, const PrepaymentTable& prepayments) {
    BalanceChart chart;
    if (loan.TermMonths < 1 || loan.MonthlyPayment <= Money{} || loan.Principal <= Money{}) {
        chart.refusal = Message::Plain(
            "The loan has no payments to chart: its principal, term or monthly payment is 0.");
        return chart;
    }
    const Walk stored = Run(loan, [&](int n) { return PrepaymentFor(loan, prepayments, n); });
    // A source that returns nothing for each payment leaves out the individual prepayments and the
    // recurring one alike.
    const Walk without = Run(loan, [](int) { return Money{}; });
    // A walk stopped by overflow still has rows, and its last one would pass for the payoff, so it
    // is refused as well.
    if (stored.rows.empty() || without.rows.empty() || stored.overflowAt || without.overflowAt) {
        chart.refusal = Message::Plain(
            "The loan's figures leave the range of amounts a loan can hold: no chart.");
        return chart;
    }
    chart.description = "Balance chart of " + loan.Title.Trimmed() + ". " +
                        Summary("As stored", stored) + " " +
                        Summary("Without prepayments", without);

    const Frame f = FrameOf(loan, stored, without);
    std::string s;
    WriteOpening(s, loan.Title.Trimmed(), chart.description);
    WriteMoneyAxis(s, f);
    WriteYearAxis(s, f);
    // The stored line is written second and lies on top; on a loan without prepayments the two
    // coincide and the solid line covers the dashed one.
    WriteBalanceLine(s, f, loan.Principal, "balance-without", without, kWithoutColour,
                     " stroke-dasharray=\"8 5\"");
    WriteBalanceLine(s, f, loan.Principal, "balance-stored", stored, kStoredColour, "");
    WriteLineLegend(s, stored, without);
    WriteYearBars(s, f, stored);
    WriteBarLegend(s);
    s += "</svg>\n";
    chart.svg = std::move(s);
    return chart;
}

}  // namespace ferrow
