// The three pie charts: their slice values, labels and titles, and the drawing geometry as data,
// so that the window only paints it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reports/reports.h"  // EquityEntry
#include "storage/loanrecord.h"

namespace ferrow {

inline constexpr float kPi = 3.141593f;  // the program's PI, six decimals

struct PieSlice {
    std::string label;
    float value = 0;
};

struct PieChartData {
    std::string title;
    std::vector<PieSlice> slices;  // 2 or 3
};

// Graphs, "&Cost of Loan": "Interest" and "Principle" (as the chart has always spelt it).
PieChartData CostOfLoanChart(const LoanRecord& loan);
// Graphs, "&Estimated Value", from the Equity dialog's texts.
PieChartData EstimatedValueChart(const LoanRecord& loan, const PrepaymentTable& prepayments,
                                 const EquityEntry& entry);
// Graphs, "&PrePayment Savings".
PieChartData PrepaymentSavingsChart(const LoanRecord& loan, const PrepaymentTable& prepayments);

// Angles in radians, counter-clockwise from three o'clock; every edge at least 0.001.
float NormalizeAngle(float angle);

struct PieWedge {
    float startAngle = 0;
    float endAngle = 0;
    int paletteColour = 9;  // 9, 10, 11: light blue, light green, light cyan
};

struct PieLegendRow {
    std::string text;  // "Interest ($115,838)"
    double boxX = 0, boxY = 0, boxWidth = 0, boxHeight = 0;
    double textX = 0, textY = 0;
    int paletteColour = 9;
};

struct PieDrawing {
    double centreX = 0, centreY = 0, radius = 0;
    std::vector<PieWedge> wedges;
    std::vector<PieLegendRow> legend;
};

// The drawing of `chart` on a surface of inner width W and height H (twips) whose font is
// `textHeight` high. nullopt when the values cannot be drawn (a total of zero, a value that is
// not a finite number): the window then shows "Error with PieChart values...can not generate".
std::optional<PieDrawing> DrawPieChart(const PieChartData& chart, double width, double height,
                                       double textHeight);

// RGB of a colour of the standard 16-colour palette.
struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
Rgb PaletteColour(int number);

}  // namespace ferrow
