// The balance chart's geometry and its SVG text.
#include "reports/balancechart.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/recurring.h"
#include "engine/schedule.h"
#include "text/textconv.h"

namespace ferrow {
namespace {

constexpr Mask kMoneyMask = "$###,###,##0.00";

// The page and its two plots, in SVG user units.
constexpr double kWidth = 800, kHeight = 620;
constexpr double kLeft = 96, kRight = 780;
constexpr double kLineTop = 70, kLineBottom = 350;
constexpr double kBarTop = 420, kBarBottom = 570;

// Dark blue, solid, and light orange, dashed: apart in lightness as well as in hue.
constexpr const char* kStoredColour = "#1b3a6b";
constexpr const char* kWithoutColour = "#e8a33d";
// Interest dark red, principal light blue.
constexpr const char* kInterestColour = "#7a1f1f";
constexpr const char* kPrincipalColour = "#a9cce3";

// A coordinate with two decimals, always with a period whatever the locale.
std::string Num(double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, 2);
    return std::string(buffer.data(), result.ptr);
}

std::string Xml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A step of 1, 2 or 5 times a power of ten that divides `top` into at most `lines` parts.
double GridStep(double top, int lines) {
    const double rough = top / lines;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= rough) return m * power;
    }
    return 10 * power;
}

// Whole units with thousands commas ("$100,000") while they fit in the left margin; on an axis
// that reaches a billion, millions ("$2,000M"), and from a trillion billions ("$500B"). The grid
// steps are then whole millions or billions.
std::string MoneyLabel(double value, double top) {
    if (value == 0) return "$0";
    const auto [unit, suffix] = top >= 1e12  ? std::pair{1e9, "B"}
                                : top >= 1e9 ? std::pair{1e6, "M"}
                                             : std::pair{1.0, ""};
    return FormatMask(Money::FromUnits(static_cast<std::int64_t>(std::llround(value / unit))),
                      "$###,###,###,##0") +
           suffix;
}

// Grid lines every `step` up to `top` across the plot, and their labels on the left; `y` places
// an amount.
template <typename Place>
void MoneyGrid(std::string& s, const std::string& id, double step, double top, const Place& y) {
    s += "<g id=\"" + id + "-grid\" stroke=\"#c8c8c8\" stroke-width=\"1\">\n";
    for (double v = step; v <= top + step / 2; v += step) {
        s += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(y(v)) + "\" x2=\"" + Num(kRight) +
             "\" y2=\"" + Num(y(v)) + "\"/>\n";
    }
    s += "</g>\n<g id=\"" + id + "-labels\" text-anchor=\"end\">\n";
    for (double v = 0; v <= top + step / 2; v += step) {
        s += "<text x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(y(v) + 4) + "\">" +
             MoneyLabel(v, top) + "</text>\n";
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
    ScheduleWalk walk = WalkSchedule(loan, prepayments);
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
           " payments, total interest " + FormatMask(w.interest, kMoneyMask) + ", total paid " +
           FormatMask(w.paid, kMoneyMask) + ".";
}

}  // namespace

BalanceChart BalanceChartOf(const LoanRecord& loan, const PrepaymentTable& prepayments) {
    BalanceChart chart;
    if (loan.TermMonths < 1 || loan.MonthlyPayment <= Money{} || loan.Principal <= Money{}) {
        chart.refusal = Message::Plain(
            "The loan has no payments to chart: its principal, term or monthly payment is 0.");
        return chart;
    }
    const Walk stored = Run(loan, [&](int n) { return PrepaymentFor(loan, prepayments, n); });
    const Walk without = Run(loan, [](int) { return Money{}; });
    if (stored.rows.empty() || without.rows.empty() || stored.overflowAt || without.overflowAt) {
        chart.refusal = Message::Plain(
            "The loan's figures leave the range of amounts a loan can hold: no chart.");
        return chart;
    }
    chart.description = "Balance chart of " + loan.Title.Trimmed() + ". " +
                        Summary("As stored", stored) + " " +
                        Summary("Without prepayments", without);

    // x: months from the first payment's month; a payment sits at the end of its month.
    const int firstMonth = stored.rows.front().month;
    const int firstYear = stored.rows.front().year;
    const double months = static_cast<double>(std::max(stored.rows.size(), without.rows.size()));
    const auto x = [&](double m) { return kLeft + (kRight - kLeft) * m / months; };
    const auto monthsTo = [&](int month, int year) {
        return static_cast<double>((year - firstYear) * 12 + (month - firstMonth));
    };

    double top = loan.Principal.ToDouble();
    for (const Walk* w : {&stored, &without}) {
        for (const ScheduleRow& row : w->rows) top = std::max(top, row.balance.ToDouble());
    }
    const double step = GridStep(top, 5);
    top = std::ceil(top / step) * step;
    const auto y = [&](double money) {
        return kLineBottom - (kLineBottom - kLineTop) * money / top;
    };

    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Num(kWidth) +
         "\" height=\"" + Num(kHeight) + "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(kHeight) +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    s += "<title>" + Xml("Balance of " + loan.Title.Trimmed()) + "</title>\n";
    s += "<desc>" + Xml(chart.description) + "</desc>\n";
    s += "<rect x=\"0\" y=\"0\" width=\"" + Num(kWidth) + "\" height=\"" + Num(kHeight) +
         "\" fill=\"#ffffff\"/>\n";
    s += "<text x=\"" + Num(kWidth / 2) +
         "\" y=\"28\" text-anchor=\"middle\" font-size=\"16\" "
         "font-weight=\"bold\">" +
         Xml("Balance of " + loan.Title.Trimmed()) + "</text>\n";

    // Money grid lines with their labels; the zero line is the x axis.
    MoneyGrid(s, "money", step, top, y);
    s += "<line id=\"zero-line\" x1=\"" + Num(kLeft) + "\" y1=\"" + Num(y(0)) + "\" x2=\"" +
         Num(kRight) + "\" y2=\"" + Num(y(0)) + "\" stroke=\"#000000\" stroke-width=\"1\"/>\n";

    // Years along the x axis: a tick at each January, labelled every `every` years.
    const int lastYear = firstYear + static_cast<int>((firstMonth - 1 + months - 1) / 12);
    const int years = lastYear - firstYear + 1;
    const int every = years <= 12 ? 1 : years <= 30 ? 5 : 10;
    s += "<g id=\"years\" text-anchor=\"middle\">\n";
    for (int year = firstYear; year <= lastYear + 1; ++year) {
        const double m = monthsTo(1, year);
        if (m < 0 || m > months) continue;
        const double at = x(m);
        s += "<line x1=\"" + Num(at) + "\" y1=\"" + Num(kLineBottom) + "\" x2=\"" + Num(at) +
             "\" y2=\"" + Num(kLineBottom + 5) + "\" stroke=\"#000000\"/>\n";
        if (year % every == 0 || every == 1) {
            s += "<text x=\"" + Num(at) + "\" y=\"" + Num(kLineBottom + 19) + "\">" +
                 std::to_string(year) + "</text>\n";
        }
    }
    s += "</g>\n";

    // The two balance lines: the amount borrowed at the start, then one point per payment.
    const auto line = [&](const char* id, const Walk& w, const char* colour, const char* dash) {
        std::string points = Num(x(0)) + "," + Num(y(loan.Principal.ToDouble()));
        for (const ScheduleRow& row : w.rows) {
            points += ' ';
            points +=
                Num(x(monthsTo(row.month, row.year) + 1)) + "," + Num(y(row.balance.ToDouble()));
        }
        s += "<polyline id=\"" + std::string(id) + "\" fill=\"none\" stroke=\"" + colour +
             "\" stroke-width=\"2.5\"" + dash + " points=\"" + points + "\"/>\n";
    };
    line("balance-without", without, kWithoutColour, " stroke-dasharray=\"8 5\"");
    line("balance-stored", stored, kStoredColour, "");

    // The legend, top right.
    const auto legendRow = [&](double rowY, const char* colour, const char* dash,
                               const std::string& text) {
        s += "<line x1=\"" + Num(kRight - 250) + "\" y1=\"" + Num(rowY) + "\" x2=\"" +
             Num(kRight - 215) + "\" y2=\"" + Num(rowY) + "\" stroke=\"" + colour +
             "\" stroke-width=\"2.5\"" + dash + "/>\n";
        s += "<text x=\"" + Num(kRight - 208) + "\" y=\"" + Num(rowY + 4) + "\">" + Xml(text) +
             "</text>\n";
    };
    s += "<g id=\"legend\">\n";
    legendRow(kLineTop + 10, kStoredColour, "",
              "As stored (paid off " + FormatMask(stored.rows.back().month, "00") + "-" +
                  std::to_string(stored.rows.back().year) + ")");
    legendRow(kLineTop + 28, kWithoutColour, " stroke-dasharray=\"8 5\"",
              "Without prepayments (" + FormatMask(without.rows.back().month, "00") + "-" +
                  std::to_string(without.rows.back().year) + ")");
    s += "</g>\n";

    // Interest and principal (with prepayments) of each calendar year, as stored.
    struct YearSums {
        double interest = 0, principal = 0;
        int firstMonth = 12, lastMonth = 1;
    };
    std::map<int, YearSums> byYear;
    for (const ScheduleRow& row : stored.rows) {
        YearSums& sums = byYear[row.year];
        sums.interest += row.interest.ToDouble();
        sums.principal += (row.principal + row.prepayment).ToDouble();
        sums.firstMonth = std::min(sums.firstMonth, row.month);
        sums.lastMonth = std::max(sums.lastMonth, row.month);
    }
    double barMost = 0;
    for (const auto& [year, sums] : byYear)
        barMost = std::max(barMost, sums.interest + sums.principal);
    const double barStep = GridStep(std::max(barMost, 1.0), 3);
    const double barTop = std::ceil(std::max(barMost, 1.0) / barStep) * barStep;
    const auto barY = [&](double money) {
        return kBarBottom - (kBarBottom - kBarTop) * money / barTop;
    };
    s += "<text x=\"" + Num(kLeft) + "\" y=\"" + Num(kBarTop - 14) +
         "\" font-weight=\"bold\">Interest and principal paid each year (as stored)</text>\n";
    MoneyGrid(s, "bar", barStep, barTop, barY);
    s += "<g id=\"bars\" stroke=\"#000000\" stroke-width=\"0.5\">\n";
    for (const auto& entry : byYear) {
        // Named copies: a lambda may not capture a structured binding in every compiler.
        const int year = entry.first;
        const YearSums& sums = entry.second;
        const double from = x(monthsTo(sums.firstMonth, year)) + 1;
        const double to = x(monthsTo(sums.lastMonth, year) + 1) - 1;
        const double width = std::max(to - from, 1.0);
        const auto bar = [&](const char* part, const char* colour, double low, double high) {
            s += "<rect class=\"" + std::string(part) + "\" x=\"" + Num(from) + "\" y=\"" +
                 Num(barY(high)) + "\" width=\"" + Num(width) + "\" height=\"" +
                 Num(barY(low) - barY(high)) + "\" fill=\"" + colour + "\"><title>" +
                 std::to_string(year) + " " + part + " " +
                 Xml(FormatMask(Money::FromDouble(high - low), kMoneyMask)) + "</title></rect>\n";
        };
        bar("interest", kInterestColour, 0, sums.interest);
        bar("principal", kPrincipalColour, sums.interest, sums.interest + sums.principal);
    }
    s += "</g>\n";
    s += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(kBarBottom) + "\" x2=\"" + Num(kRight) +
         "\" y2=\"" + Num(kBarBottom) + "\" stroke=\"#000000\" stroke-width=\"1\"/>\n";
    // The bars' legend.
    s += "<g id=\"bar-legend\">\n";
    const auto swatch = [&](double left, const char* colour, const char* text) {
        s += "<rect x=\"" + Num(left) + "\" y=\"" + Num(kBarBottom + 18) +
             "\" width=\"14\" height=\"10\" fill=\"" + colour +
             "\" stroke=\"#000000\" stroke-width=\"0.5\"/>\n";
        s += "<text x=\"" + Num(left + 20) + "\" y=\"" + Num(kBarBottom + 28) + "\">" + text +
             "</text>\n";
    };
    swatch(kLeft, kInterestColour, "Interest");
    swatch(kLeft + 110, kPrincipalColour, "Principal (with prepayments)");
    s += "</g>\n</svg>\n";
    chart.svg = std::move(s);
    return chart;
}

}  // namespace ferrow
