// The payoff plan's chart: each loan's balance month by month as one line, the debt-free month
// marked, in the balance chart's style (white page, grey grid, labelled money axis, years along
// the bottom). Lines differ in dash as well as colour, so the chart reads in greyscale.
#include <algorithm>
#include <array>
#include <cmath>

#include "reports/payoffplan.h"
#include "reports/svgparts.h"

namespace ferrow {
namespace {

// Draws a payoff plan as one SVG text, appended piece by piece to a single string. PayoffPlanSvg
// finds the earliest month, FrameOf fixes the scales from it, and the grid, year, line and
// debt-free writers share that Frame, so they map months and money to the same pixels. Later
// elements are painted over earlier ones, which puts the balance lines above the grid. Lines and
// legend choose pens by a loan's position in plan.loans, so both must number the loans alike.
constexpr Mask kMoneyMask = "$###,###,##0.00";

constexpr double kWidth = 800, kHeight = 510;
constexpr double kLeft = 96, kRight = 780;
constexpr double kTop = 70, kBottom = 380;
// Eight entries in two columns take four rows 20 apart, so the last one sits at 480, inside the
// height of 510.
constexpr double kLegendTop = 420;
// Loans beyond this many share the last legend line.
constexpr std::size_t kLegendRows = 8;

struct Pen {
    const char* colour;
    // Either empty or a whole attribute with its leading blank, as it is pasted right after
    // another attribute's closing quote.
    const char* dash;
};
constexpr std::array<Pen, 8> kPens = {{
    {"#1b3a6b", ""},
    {"#e8a33d", " stroke-dasharray=\"8 5\""},
    {"#7a1f1f", " stroke-dasharray=\"2 3\""},
    {"#5aa05a", ""},
    {"#8e44ad", " stroke-dasharray=\"8 5\""},
    {"#2c8fbf", " stroke-dasharray=\"2 3\""},
    {"#555555", " stroke-dasharray=\"10 3 2 3\""},
    {"#c0392b", ""},
}};

using svg::GridStep;
using svg::Num;
using svg::Xml;

// Months along x from the start (a payment at the end of its month), money along y.
struct Frame {
    // A month number as PlanMonth gives it; callers subtract it before they call X.
    int start = 0;
    double months = 1;
    // Y divides by top and X by months, so FrameOf keeps both at 1 or more.
    double step = 1, top = 1;
    double X(double monthsFromStart) const {
        return kLeft + (kRight - kLeft) * monthsFromStart / months;
    }
    // SVG's y grows downward, so 0 lies at kBottom (380), top at kTop (70), and half of top at
    // 225.
    double Y(double money) const { return kBottom - (kBottom - kTop) * money / top; }
};

Frame FrameOf(const PayoffPlan& plan, int start) {
    Frame f;
    f.start = start;
    // The added month makes room for the last payment, drawn at its month's end: a start in month
    // 100 and a debt-free month 111 give 12 months.
    f.months = std::max(1, plan.planDebtFree + 1 - start);
    double top = 1;
    for (const PlanLoanResult& l : plan.loans) top = std::max(top, l.entry.balance.ToDouble());
    f.step = GridStep(top, 5);
    // Rounds up to a whole step so that the highest grid line is the top of the plot. With a step
    // of 20000, a largest balance of 87000 gives 100000.
    f.top = std::ceil(top / f.step) * f.step;
    return f;
}

void WriteGrid(std::string& s, const Frame& f) {
    s += "<g id=\"money-grid\" stroke=\"#c8c8c8\" stroke-width=\"1\">\n";
    // The half step of slack keeps the top line when repeated addition lands slightly above f.top,
    // yet is too small to let in another. Zero is left out here because it gets its own black line
    // below.
    for (double v = f.step; v <= f.top + f.step / 2; v += f.step) {
        s += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(f.Y(v)) + "\" x2=\"" + Num(kRight) +
             "\" y2=\"" + Num(f.Y(v)) + "\"/>\n";
    }
    s += "</g>\n<g id=\"money-labels\" text-anchor=\"end\">\n";
    for (double v = 0; v <= f.top + f.step / 2; v += f.step) {
        s += "<text x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(f.Y(v) + 4) + "\">" +
             FormatMask(Money::FromUnits(std::llround(v)), "$###,###,###,##0") + "</text>\n";
    }
    s += "</g>\n<line id=\"zero-line\" x1=\"" + Num(kLeft) + "\" y1=\"" + Num(kBottom) +
         "\" x2=\"" + Num(kRight) + "\" y2=\"" + Num(kBottom) +
         "\" stroke=\"#000000\" stroke-width=\"1\"/>\n";
}

void WriteYears(std::string& s, const Frame& f) {
    const int firstYear = PlanYearOf(f.start);
    const int lastYear = PlanYearOf(f.start + static_cast<int>(f.months));
    const int years = lastYear - firstYear + 1;
    // Sets which years get a label; the others get a tick alone. The years 2024 to 2044 are 21, so
    // only those divisible by 5 are labelled: 2025, 2030, 2035 and 2040.
    const int every = years <= 12 ? 1 : years <= 30 ? 5 : 10;
    s += "<g id=\"years\" text-anchor=\"middle\">\n";
    for (int year = firstYear; year <= lastYear; ++year) {
        const double m = PlanMonth(year, 1) - f.start;
        // With a start in June, that year's January comes out at -5, left of the plot, so the
        // first year gets neither tick nor label.
        if (m < 0 || m > f.months) continue;
        s += "<line x1=\"" + Num(f.X(m)) + "\" y1=\"" + Num(kBottom) + "\" x2=\"" + Num(f.X(m)) +
             "\" y2=\"" + Num(kBottom + 5) + "\" stroke=\"#000000\"/>\n";
        if (year % every == 0 || every == 1) {
            s += "<text x=\"" + Num(f.X(m)) + "\" y=\"" + Num(kBottom + 19) + "\">" +
                 std::to_string(year) + "</text>\n";
        }
    }
    s += "</g>\n";
}

// Each loan's line: its balance when it enters the plan, then one point per month.
void WriteLines(std::string& s, const Frame& f, const PayoffPlan& plan) {
    std::vector<std::string> points(plan.loans.size());
    for (std::size_t i = 0; i < plan.loans.size(); ++i) {
        const PlanEntry& e = plan.loans[i].entry;
        // The opening balance sits at the start of the loan's first month. The rows below add 1 to
        // reach the end of theirs, so a payment in that same month lands one month to the right.
        points[i] = Num(f.X(e.firstMonth - f.start)) + "," + Num(f.Y(e.balance.ToDouble()));
    }
    for (const PlanRow& row : plan.rows) {
        // row.loan is a position in plan.loans, not a record number. Points are joined in the
        // order of the rows, so each loan's rows must run forward in time.
        points[row.loan] +=
            ' ' + Num(f.X(row.month + 1 - f.start)) + "," + Num(f.Y(row.balance.ToDouble()));
    }
    s += "<g id=\"balances\" fill=\"none\" stroke-width=\"2.5\">\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The ninth loan starts again with the first pen.
        const Pen& pen = kPens[i % kPens.size()];
        s += "<polyline id=\"loan-" + std::to_string(plan.loans[i].entry.record) + "\" stroke=\"" +
             pen.colour + "\"" + pen.dash + " points=\"" + points[i] + "\"><title>" +
             Xml(plan.loans[i].entry.loan.Title.Trimmed()) + "</title></polyline>\n";
    }
    s += "</g>\n";
}

void WriteDebtFree(std::string& s, const Frame& f, const PayoffPlan& plan) {
    // FrameOf ends the axis at this same point, so the marker stands on the right edge and its
    // label has to run leftward from it.
    const double x = f.X(plan.planDebtFree + 1 - f.start);
    s += "<g id=\"debt-free\">\n<line x1=\"" + Num(x) + "\" y1=\"" + Num(kTop - 10) + "\" x2=\"" +
         Num(x) + "\" y2=\"" + Num(kBottom) +
         "\" stroke=\"#000000\" stroke-width=\"1.5\" stroke-dasharray=\"4 3\"/>\n";
    s += "<text x=\"" + Num(x - 4) + "\" y=\"" + Num(kTop - 14) +
         "\" text-anchor=\"end\" font-weight=\"bold\">Debt-free " +
         PlanMonthText(plan.planDebtFree) + "</text>\n</g>\n";
}

void WriteLegend(std::string& s, const PayoffPlan& plan) {
    s += "<g id=\"legend\">\n";
    for (std::size_t i = 0; i < plan.loans.size() && i < kLegendRows; ++i) {
        const double column = i % 2 == 0 ? kLeft : kLeft + 350;
        const std::size_t row = i / 2;  // two loans a row
        const double y = kLegendTop + 20 * static_cast<double>(row);
        const Pen& pen = kPens[i % kPens.size()];
        const PlanLoanResult& l = plan.loans[i];
        std::string text = std::to_string(l.entry.record) + " " + l.entry.loan.Title.Trimmed() +
                           " (paid off " + PlanMonthText(l.planPayoff) + ")";
        // The last place stands for itself and all that follow: with 11 loans, i is 7 and the text
        // says "and 4 more loans". With exactly eight, the eighth is still named.
        if (i + 1 == kLegendRows && plan.loans.size() > kLegendRows) {
            text = "and " + std::to_string(plan.loans.size() - i) + " more loans";
        }
        s += "<line x1=\"" + Num(column) + "\" y1=\"" + Num(y) + "\" x2=\"" + Num(column + 35) +
             "\" y2=\"" + Num(y) + "\" stroke=\"" + pen.colour + "\" stroke-width=\"2.5\"" +
             pen.dash + "/>\n<text x=\"" + Num(column + 42) + "\" y=\"" + Num(y + 4) + "\">" +
             Xml(text) + "</text>\n";
    }
    s += "</g>\n";
}

std::string Description(const PayoffPlan& plan) {
    std::string text = "Payoff plan of " + std::to_string(plan.loans.size()) +
                       " loans: debt-free " + PlanMonthText(plan.planDebtFree) + " (as stored " +
                       PlanMonthText(plan.storedDebtFree) + "), total interest " +
                       FormatMask(plan.planInterest, kMoneyMask) + " (as stored " +
                       FormatMask(plan.storedInterest, kMoneyMask) + ").";
    for (const PlanLoanResult& l : plan.loans) {
        text +=
            " " + l.entry.loan.Title.Trimmed() + ": paid off " + PlanMonthText(l.planPayoff) + ".";
    }
    return text;
}

}  // namespace

// The caller's description gets the plain text; only the copy placed inside the SVG is escaped.
std::string PayoffPlanSvg(const PayoffPlan& plan, std::string& description) {
    description = Description(plan);
    // Beginning at the debt-free month keeps start from falling after it, so the axis spans at
    // least one month even if plan.loans is empty.
    int start = plan.planDebtFree;
    for (const PlanLoanResult& l : plan.loans) start = std::min(start, l.entry.firstMonth);
    const Frame f = FrameOf(plan, start);
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Num(kWidth) +
         "\" height=\"" + Num(kHeight) + "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(kHeight) +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    s += "<title>Payoff Plan</title>\n<desc>" + Xml(description) + "</desc>\n";
    s += "<rect x=\"0\" y=\"0\" width=\"" + Num(kWidth) + "\" height=\"" + Num(kHeight) +
         "\" fill=\"#ffffff\"/>\n";
    s += "<text x=\"" + Num(kWidth / 2) +
         "\" y=\"28\" text-anchor=\"middle\" font-size=\"16\" font-weight=\"bold\">Payoff "
         "Plan: balance of each loan</text>\n";
    WriteGrid(s, f);
    WriteYears(s, f);
    WriteLines(s, f, plan);
    WriteDebtFree(s, f, plan);
    WriteLegend(s, plan);
    s += "</svg>\n";
    return s;
}

}  // namespace ferrow
