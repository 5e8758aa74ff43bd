// The pie charts' figures and the geometry of their drawing, kept apart from any window so the
// angles and the legend can be checked as numbers.
#include "reports/piechart.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/amortize.h"
#include "engine/recurring.h"
#include "text/textfields.h"

namespace ferrow {
namespace {

// Slice i is drawn in palette colour i + 8: light blue, light green, light cyan...
int SliceColour(std::size_t index) { return static_cast<int>(index) + 9; }

}  // namespace

PieChartData CostOfLoanChart(const LoanRecord& loan) {
    const Money interest = loan.MonthlyPayment * loan.TermMonths - loan.Principal;
    return PieChartData{"Cost of Loan",
                        {{"Interest", ToSingle(interest.ToDouble())},
                         {"Principle", ToSingle(loan.Principal.ToDouble())}}};
}

PieChartData EstimatedValueChart(const LoanRecord& loan, const PrepaymentTable& prepayments,
                                 const EquityEntry& entry) {
    const double value = NumericValue(NumericChars(entry.value));
    // A count beyond 16 bits is held at the largest the engine takes.
    const std::int16_t count = RoundHalfEvenToInt16(NumericValue(entry.pymts));
    const AmortizationResults r = AmortizeLoan(loan, prepayments, count);
    // Figures beyond the Money range (a damaged record) give no slices, so nothing is drawn.
    if (r.OverflowAt != 0) return PieChartData{"Estimated Value", {}};
    const Money balance = r.Balance;
    return PieChartData{"Estimated Value",
                        {{"Equity", ToSingle(value - balance.ToDouble())},
                         {"Remaining Loan", ToSingle(balance.ToDouble())}}};
}

PieChartData PrepaymentSavingsChart(const LoanRecord& loan, const PrepaymentTable& prepayments) {
    const double payment = loan.MonthlyPayment.ToDouble();
    const double monthlyRate = static_cast<double>(loan.AnnualRate) / 100 / 12;
    double balance = loan.Principal.ToDouble();
    double interestPaid = 0;
    Money prepaid;
    for (int i = 1; i <= loan.TermMonths; ++i) {
        double interest = monthlyRate * balance;
        double principalPart = payment - interest;
        const Money prepayment = PrepaymentFor(loan, prepayments, i);
        balance = balance - principalPart - prepayment.ToDouble();
        // Once the loan is overpaid the balance runs negative and its interest is not counted.
        if (interest < 0.01) interest = 0;
        interestPaid += interest;
        prepaid += prepayment;
    }
    const Money notPrepaid = loan.MonthlyPayment * loan.TermMonths - loan.Principal;
    const double saved = prepaid != Money{} ? notPrepaid.ToDouble() - interestPaid : 0;
    return PieChartData{"PrePayment Chart",
                        {{"Interest Paid", ToSingle(interestPaid)},
                         {"Interest Saved", ToSingle(saved)},
                         {"Principle", ToSingle(loan.Principal.ToDouble())}}};
}

float NormalizeAngle(float angle) {
    const float twoPi = 2 * kPi;
    if (angle >= twoPi) angle -= twoPi;
    if (angle < 0) angle += twoPi;
    // An edge of exactly 0 cannot be marked on the surface (edges are asked for as negative
    // angles, and minus zero is zero).
    if (angle < 0.001f) return 0.001f;
    return angle;
}

std::optional<PieDrawing> DrawPieChart(const PieChartData& chart, double width, double height,
                                       double textHeight) {
    if (chart.slices.empty()) return std::nullopt;
    double total = 0;
    for (const PieSlice& s : chart.slices) {
        if (!std::isfinite(s.value)) return std::nullopt;
        total += s.value;
    }
    if (total == 0 || !std::isfinite(total)) return std::nullopt;

    PieDrawing d;
    d.centreX = width / 4.5;
    d.centreY = height / 2;
    d.radius = width / 5;

    const double pi = kPi;
    float end = 0;
    for (std::size_t i = 0; i < chart.slices.size(); ++i) {
        const double span = 2 * pi * (chart.slices[i].value / total);
        float start = 0;
        if (i == 0) {
            // Slice 1 is centred on the top of the circle.
            start = ToSingle(pi / 2 - span / 2);
            end = ToSingle(pi / 2 + span / 2);
        } else {
            start = end;
            end = ToSingle(static_cast<double>(start) + span);
        }
        start = NormalizeAngle(start);
        end = NormalizeAngle(end);
        if (!std::isfinite(start) || !std::isfinite(end)) return std::nullopt;
        d.wedges.push_back(PieWedge{start, end, SliceColour(i)});
    }

    const auto n = static_cast<double>(chart.slices.size());
    const double h = textHeight;
    double y = height / 2 - (1.5 * h * n) / 2;
    for (std::size_t i = 0; i < chart.slices.size(); ++i) {
        PieLegendRow row;
        row.text =
            chart.slices[i].label + " (" + FormatMask(chart.slices[i].value, "$###,###") + ")";
        row.boxX = width / 2;
        row.boxY = y;
        row.boxWidth = width / 16;
        row.boxHeight = h;
        row.textX = width / 2 + width / 14;
        row.textY = y;
        row.paletteColour = SliceColour(i);
        d.legend.push_back(std::move(row));
        y += 1.5 * h;
    }
    return d;
}

Rgb PaletteColour(int number) {
    // clang-format off
    static constexpr std::array<Rgb, 16> kPalette{{
        {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},
        {128, 0, 0},     {128, 0, 128},   {128, 128, 0},   {192, 192, 192},
        {128, 128, 128}, {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
        {255, 0, 0},     {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
    }};
    // clang-format on
    if (number < 0 || number >= 16) return Rgb{};
    return kPalette[static_cast<std::size_t>(number)];
}

}  // namespace ferrow
