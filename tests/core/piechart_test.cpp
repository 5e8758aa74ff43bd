// The pie charts: slice values, labels and titles of the three charts, and the drawing as data
// (angles in single precision with the program's PI, centre, radius, legend rows). Angles were
// worked out in single precision by hand.
#include "reports/piechart.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "report_fixtures.h"

namespace ferrow {
namespace {

LoanRecord Loan(double principal, float rate, int term, double payment) {
    return testing::FiguresLoan({}, principal, rate, term, payment);
}

// A float given by its bit pattern, so expected angles are exact.
float Bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

void ExpectSlices(const PieChartData& chart, const char* title,
                  std::initializer_list<std::pair<const char*, float>> slices) {
    EXPECT_EQ(chart.title, title);
    ASSERT_EQ(chart.slices.size(), slices.size()) << title;
    std::size_t i = 0;
    for (auto [label, value] : slices) {
        EXPECT_EQ(chart.slices[i].label, label) << title;
        EXPECT_FLOAT_EQ(chart.slices[i].value, value) << title << " " << label;
        ++i;
    }
}

// --- The three charts ------------------------------------------------------------------------

TEST(CostOfLoanChart, InterestAndPrinciple) {
    // 599.55 x 360 - 100000 = 115838.
    ExpectSlices(CostOfLoanChart(Loan(100000, 6, 360, 599.55)), "Cost of Loan",
                 {{"Interest", 115838}, {"Principle", 100000}});
}

TEST(EstimatedValueChart, EquityAgainstTheRemainingBalance) {
    // 10000 at 10 % (879.16): 5124.45 owed after 6 payments, 4090.70 when 1000 went with
    // payment 2. The value box is read without "$" and commas; the count rounds half to even.
    LoanRecord loan = Loan(10000, 10, 12, 879.16);
    PrepaymentTable none;
    PrepaymentTable prepaid;
    prepaid.Set(2, 1000);
    struct Row {
        const char* name;
        const PrepaymentTable* table;
        EquityEntry entry;
        float equity, remaining;
    } rows[] = {
        {"plain", &none, {"6", "150000"}, 144875.55f, 5124.45f},
        {"value typed with $ and commas", &none, {"6", "$150,000.00"}, 144875.55f, 5124.45f},
        {"half rounds down to even", &none, {"6.5", "150000"}, 144875.55f, 5124.45f},
        {"half rounds up to even", &none, {"5.5", "150000"}, 144875.55f, 5124.45f},
        {"the active loan's prepayments", &prepaid, {"6", "150000"}, 145909.30f, 4090.70f},
        {"value below the balance", &none, {"6", "4000"}, -1124.45f, 5124.45f},
    };
    for (const auto& r : rows)
        ExpectSlices(EstimatedValueChart(loan, *r.table, r.entry), "Estimated Value",
                     {{"Equity", r.equity}, {"Remaining Loan", r.remaining}});
}

TEST(EstimatedValueChart, CountsBeyondSixteenBitsAreHeldAtTheLargest) {
    // 65537 must not wrap around to 1 payment (9206.91 owed); held at 32767 the walk ends
    // with the loan's last payment and nothing is owed.
    LoanRecord loan = Loan(10000, 10, 12, 879.16);
    auto chart = EstimatedValueChart(loan, PrepaymentTable{}, {"65537", "150000"});
    ASSERT_EQ(chart.slices.size(), 2u);
    EXPECT_EQ(chart.slices[1].value, 0);
    EXPECT_EQ(chart.slices[0].value, 150000);
}

TEST(PrepaymentSavingsChart, Slices) {
    LoanRecord loan = Loan(100000, 7.5f, 360, 699.21);
    // No prepayment at all: nothing saved, whatever the walk's interest comes to (151721.675,
    // a few units above 699.21 x 360 - 100000 because the payment was rounded down).
    ExpectSlices(PrepaymentSavingsChart(loan, PrepaymentTable{}), "PrePayment Chart",
                 {{"Interest Paid", 151721.675f}, {"Interest Saved", 0}, {"Principle", 100000}});
    // 250 with every 12th payment: 133261.86 paid, 151715.60 - 133261.86 saved.
    PrepaymentTable yearly;
    for (int n = 1; n <= 360; n += 12) yearly.Set(n, 250);
    ExpectSlices(
        PrepaymentSavingsChart(loan, yearly), "PrePayment Chart",
        {{"Interest Paid", 133261.86f}, {"Interest Saved", 18453.736f}, {"Principle", 100000}});
}

// --- NormalizeAngle --------------------------------------------------------------------------

TEST(NormalizeAngle, Rules) {
    const float twoPi = 2 * kPi;
    struct Row {
        const char* name;
        float in, out;
    } rows[] = {
        {"inside", 1, 1},
        {"2 PI is 0 again, and 0 cannot be an edge", twoPi, 0.001f},
        {"above 2 PI: subtracted once", twoPi + 1, 1},
        {"subtracted once only", 3 * twoPi, 2 * twoPi},
        {"below 0: added once", -1, twoPi - 1},
        {"added once only, still below 0", -twoPi - 1, 0.001f},
        {"zero", 0, 0.001f},
        {"below the least edge", 0.0005f, 0.001f},
        {"the least edge", 0.001f, 0.001f},
        {"above the least edge", 0.002f, 0.002f},
    };
    for (const auto& r : rows) EXPECT_FLOAT_EQ(NormalizeAngle(r.in), r.out) << r.name;
}

// --- DrawPieChart ----------------------------------------------------------------------------

TEST(DrawPieChart, CostOfLoanGeometryAndLegend) {
    auto d = DrawPieChart(CostOfLoanChart(Loan(100000, 6, 360, 599.55)), 5700, 2700, 195);
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->centreX, 5700 / 4.5);
    EXPECT_DOUBLE_EQ(d->centreY, 1350);
    EXPECT_DOUBLE_EQ(d->radius, 1140);
    // Interest holds 53.67 % and is centred on the top; Principle fills the rest.
    ASSERT_EQ(d->wedges.size(), 2u);
    EXPECT_EQ(d->wedges[0].startAngle, Bits(0x40c55f9f));  // 6.1679225
    EXPECT_EQ(d->wedges[0].endAngle, Bits(0x40507057));    // 3.2568567
    EXPECT_EQ(d->wedges[1].startAngle, Bits(0x40507057));
    EXPECT_EQ(d->wedges[1].endAngle, Bits(0x40c55f9f));
    EXPECT_EQ(d->wedges[0].paletteColour, 9);
    EXPECT_EQ(d->wedges[1].paletteColour, 10);

    ASSERT_EQ(d->legend.size(), 2u);
    EXPECT_EQ(d->legend[0].text, "Interest ($115,838)");
    EXPECT_EQ(d->legend[1].text, "Principle ($100,000)");
    // Two rows 1.5 text heights apart, centred on the middle: y = 1350 - 1.5 x 195 x 2 / 2.
    EXPECT_DOUBLE_EQ(d->legend[0].boxY, 1057.5);
    EXPECT_DOUBLE_EQ(d->legend[1].boxY, 1350);
    for (const auto& row : d->legend) {
        EXPECT_DOUBLE_EQ(row.boxX, 2850);
        EXPECT_DOUBLE_EQ(row.boxWidth, 356.25);
        EXPECT_DOUBLE_EQ(row.boxHeight, 195);
        EXPECT_DOUBLE_EQ(row.textX, 2850 + 5700 / 14.0);
        EXPECT_DOUBLE_EQ(row.textY, row.boxY);
    }
    EXPECT_EQ(d->legend[0].paletteColour, 9);
    EXPECT_EQ(d->legend[1].paletteColour, 10);
}

TEST(DrawPieChart, MoreThanHalfStartsBelowZeroAndIsCorrected) {
    // A fraction of 0.8: start PI/2 - 0.8 PI = -0.3 PI becomes 1.7 PI; end 1.3 PI.
    PieChartData chart{"T", {{"A", 4}, {"B", 1}}};
    auto d = DrawPieChart(chart, 5700, 2700, 195);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->wedges[0].startAngle, Bits(0x40aae715));
    EXPECT_EQ(d->wedges[0].endAngle, Bits(0x4082b0b5));
    EXPECT_FLOAT_EQ(d->wedges[0].startAngle, 1.7f * kPi);
    EXPECT_FLOAT_EQ(d->wedges[0].endAngle, 1.3f * kPi);
    EXPECT_EQ(d->wedges[1].startAngle, Bits(0x4082b0b5));
    EXPECT_EQ(d->wedges[1].endAngle, Bits(0x40aae714));  // one step short of 1.7 PI
}

TEST(DrawPieChart, ThreeSlicesWithAZeroSlice) {
    // 30 / 0 / 70: the middle wedge has no width, the last one passes 2 PI and comes round.
    PieChartData chart{"PrePayment Chart",
                       {{"Interest Paid", 30}, {"Interest Saved", 0}, {"Principle", 70}}};
    auto d = DrawPieChart(chart, 5700, 2700, 200);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->wedges.size(), 3u);
    EXPECT_EQ(d->wedges[0].startAngle, Bits(0x3f20d97d));
    EXPECT_EQ(d->wedges[0].endAngle, Bits(0x4020d97d));
    EXPECT_EQ(d->wedges[1].startAngle, Bits(0x4020d97d));
    EXPECT_EQ(d->wedges[1].endAngle, Bits(0x4020d97d));
    EXPECT_EQ(d->wedges[2].startAngle, Bits(0x4020d97d));
    EXPECT_EQ(d->wedges[2].endAngle, Bits(0x3f20d980));
    EXPECT_EQ(d->wedges[2].paletteColour, 11);
    EXPECT_EQ(d->legend[1].text, "Interest Saved ($)");
    // Three rows: y = 1350 - 1.5 x 200 x 3 / 2 = 900, then 1200 and 1500.
    EXPECT_DOUBLE_EQ(d->legend[0].boxY, 900);
    EXPECT_DOUBLE_EQ(d->legend[1].boxY, 1200);
    EXPECT_DOUBLE_EQ(d->legend[2].boxY, 1500);
    EXPECT_EQ(d->legend[2].paletteColour, 11);
}

TEST(DrawPieChart, SavingsChartWithoutPrepayments) {
    auto d =
        DrawPieChart(PrepaymentSavingsChart(Loan(100000, 7.5f, 360, 699.21), PrepaymentTable{}),
                     5700, 2700, 195);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->wedges[1].startAngle, d->wedges[1].endAngle);
    EXPECT_EQ(d->legend[0].text, "Interest Paid ($151,722)");
    EXPECT_EQ(d->legend[1].text, "Interest Saved ($)");
    EXPECT_EQ(d->legend[2].text, "Principle ($100,000)");
}

TEST(DrawPieChart, NegativeValueInTheLegend) {
    PieChartData chart{"Estimated Value", {{"Equity", -1124.45f}, {"Remaining Loan", 5124.45f}}};
    auto d = DrawPieChart(chart, 5700, 2700, 195);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->legend[0].text, "Equity (-$1,124)");
    EXPECT_EQ(d->legend[1].text, "Remaining Loan ($5,124)");
}

TEST(DrawPieChart, ValuesThatCannotBeDrawn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* name;
        PieChartData chart;
    } rows[] = {
        {"nothing on file", CostOfLoanChart(LoanRecord{})},
        {"values that cancel", {"T", {{"A", 5}, {"B", -5}}}},
        {"not a number", {"T", {{"A", nan}, {"B", 1}}}},
        {"infinite", {"T", {{"A", inf}, {"B", 1}}}},
        {"no slices", {"T", {}}},
    };
    for (const auto& r : rows) EXPECT_FALSE(DrawPieChart(r.chart, 5700, 2700, 195)) << r.name;
}

TEST(PaletteColour, StandardSixteen) {
    EXPECT_EQ(PaletteColour(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(PaletteColour(1), (Rgb{0, 0, 128}));
    EXPECT_EQ(PaletteColour(7), (Rgb{192, 192, 192}));
    EXPECT_EQ(PaletteColour(8), (Rgb{128, 128, 128}));
    EXPECT_EQ(PaletteColour(9), (Rgb{0, 0, 255}));
    EXPECT_EQ(PaletteColour(10), (Rgb{0, 255, 0}));
    EXPECT_EQ(PaletteColour(11), (Rgb{0, 255, 255}));
    EXPECT_EQ(PaletteColour(12), (Rgb{255, 0, 0}));
    EXPECT_EQ(PaletteColour(13), (Rgb{255, 0, 255}));
    EXPECT_EQ(PaletteColour(14), (Rgb{255, 255, 0}));
    EXPECT_EQ(PaletteColour(15), (Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace ferrow
