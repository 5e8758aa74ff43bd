// The pie chart window from the Graphs menu, checked on its picture: each wedge's colour at its
// middle, the legend boxes, the background; the copy to the clipboard, reuse of the open
// window, Exit, and the error box when the values cannot be drawn.
#include "reports/piechart.h"

#include <QImage>
#include <QPointer>
#include <cmath>

#include "commands_fixture.h"
#include "ui/piechart/piechart.h"

namespace ferrow::ui::testing {
namespace {

// P is 5775 by 2775 twips: 385 by 185 pixels. The pie's centre is at (W / 4.5, H / 2) with
// radius W / 5; the legend boxes start at W / 2, W / 16 wide, one text height high and 1.5
// text heights apart, centred on H / 2.
constexpr double kW = 5775, kH = 2775;
constexpr double kCentreX = kW / 4.5 / 15, kCentreY = kH / 2 / 15, kRadius = kW / 5 / 15;

const QColor kLightBlue(0, 0, 255), kLightGreen(0, 255, 0), kLightCyan(0, 255, 255);
const QColor kBackground(255, 255, 224);

// At logical pixel (x, y): the picture has one pixel per device pixel, more than one per
// logical pixel on a scaled screen.
QColor PixelAt(const QImage& image, double x, double y) {
    const double ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(std::floor(x * ratio)),
                            static_cast<int>(std::floor(y * ratio)));
}

// The colour inside the wedge at `angle` (counter-clockwise from three o'clock).
QColor WedgeColour(const QImage& image, double angle, double share = 0.6) {
    return PixelAt(image, kCentreX + share * kRadius * std::cos(angle),
                   kCentreY - share * kRadius * std::sin(angle));
}

// The middle of each wedge: slice 1 is centred on the top, the others follow it.
std::vector<double> MiddleAngles(const PieChartData& chart) {
    double total = 0;
    for (const PieSlice& s : chart.slices) total += s.value;
    std::vector<double> middles;
    double edge = M_PI / 2 - M_PI * chart.slices[0].value / total;
    for (const PieSlice& s : chart.slices) {
        const double span = 2 * M_PI * s.value / total;
        middles.push_back(edge + span / 2);
        edge += span;
    }
    return middles;
}

void ExpectLegend(const QImage& image, int n, const std::vector<QColor>& colours) {
    const double h = PieChart::LegendTextHeight() / 15;
    double y = kH / 2 / 15 - 1.5 * h * n / 2;
    const double boxMiddleX = (kW / 2 + kW / 32) / 15;
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE("legend entry " + std::to_string(i + 1));
        EXPECT_EQ(PixelAt(image, boxMiddleX, y + h / 2), colours[i]);
        // Between two entries, half a text height of background.
        EXPECT_EQ(PixelAt(image, boxMiddleX, y + 1.25 * h), kBackground);
        // The entry's text stands to the right of its box.
        int dark = 0;
        for (int x = static_cast<int>((kW / 2 + kW / 14) / 15); x < kW / 15; ++x) {
            for (int yy = static_cast<int>(y); yy < static_cast<int>(y + h); ++yy) {
                if (PixelAt(image, x, yy).lightness() < 100) ++dark;
            }
        }
        EXPECT_GT(dark, 20);
        y += 1.5 * h;
    }
}

using PieCharts = CommandsTest;

TEST_F(PieCharts, CostOfLoanDrawsTwoWedgesAndTheirLegend) {
    OpenHouseAndCar();
    Trigger("GCost");
    PieChart* window = commands().PieChartWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Graphical Pie Chart Review");
    EXPECT_EQ(window->findChild<QLineEdit*>("PieChartTitle")->text().toStdString(), "Cost of Loan");
    const QImage& picture = window->Picture();
    ASSERT_EQ(picture.deviceIndependentSize(), QSizeF(385, 185));
    EXPECT_EQ(window->findChild<QWidget*>("P")->geometry(), QRect(8, 40, 385, 185));

    // Interest 151,715.60 against 100,000: slice 1 is centred on the top, slice 2 on the
    // bottom.
    EXPECT_EQ(WedgeColour(picture, M_PI / 2), kLightBlue);
    EXPECT_EQ(WedgeColour(picture, 3 * M_PI / 2), kLightGreen);
    // 151715.6 / 251715.6 of the circle: the blue wedge reaches down to 18.5 degrees below the
    // three o'clock line on the right, the green one covers the rest.
    EXPECT_EQ(WedgeColour(picture, -0.25), kLightBlue);
    EXPECT_EQ(WedgeColour(picture, -0.4), kLightGreen);
    // Outside the circle and in the corners: the picture's own colour.
    EXPECT_EQ(PixelAt(picture, kCentreX - kRadius - 4, kCentreY), kBackground);
    EXPECT_EQ(PixelAt(picture, 2, 2), kBackground);
    EXPECT_EQ(PixelAt(picture, 382, 182), kBackground);
    // The outline is drawn in black.
    bool outline = false;
    for (double y = kCentreY - kRadius - 2; y <= kCentreY - kRadius + 2; ++y)
        outline = outline || PixelAt(picture, kCentreX, y) == QColor(Qt::black);
    EXPECT_TRUE(outline);
    ExpectLegend(picture, 2, {kLightBlue, kLightGreen});
    window->close();
}

// On a scaled screen (the ui_hidpi run, QT_SCALE_FACTOR=2) the picture, and so the clipboard's
// copy, has a pixel per device pixel: drawn at one per logical pixel it would be blown up and
// blurred.
TEST_F(PieCharts, PictureHasAPixelPerDevicePixel) {
    OpenHouseAndCar();
    Trigger("GCost");
    PieChart* window = commands().PieChartWindow();
    ASSERT_NE(window, nullptr);
    const qreal ratio = window->devicePixelRatioF();
    EXPECT_EQ(window->Picture().devicePixelRatio(), ratio);
    EXPECT_EQ(window->Picture().width(), qRound(kW / 15 * ratio));
    EXPECT_EQ(window->Picture().height(), qRound(kH / 15 * ratio));
}

TEST_F(PieCharts, PrepaymentSavingsReusesTheOpenWindowWithThreeWedges) {
    OpenHouseAndCar();
    Trigger("GCost");
    QPointer<PieChart> first = commands().PieChartWindow();
    ASSERT_TRUE(first);
    Trigger("GPrepayment");
    ASSERT_EQ(commands().PieChartWindow(), first.data());
    EXPECT_EQ(first->findChild<QLineEdit*>("PieChartTitle")->text().toStdString(),
              "PrePayment Chart");

    const PieChartData chart =
        PrepaymentSavingsChart(state->db.CurrentLoan, ActivePrepayments().table);
    ASSERT_EQ(chart.slices.size(), 3u);
    ASSERT_GT(chart.slices[1].value, 0);  // the 1000 prepaid saves interest
    const std::vector<double> middles = MiddleAngles(chart);
    EXPECT_EQ(WedgeColour(first->Picture(), middles[0]), kLightBlue);
    EXPECT_EQ(WedgeColour(first->Picture(), middles[1], 0.8), kLightGreen);
    EXPECT_EQ(WedgeColour(first->Picture(), middles[2]), kLightCyan);
    ExpectLegend(first->Picture(), 3, {kLightBlue, kLightGreen, kLightCyan});
    EXPECT_TRUE(platform.messages.empty());
    first->close();
}

TEST_F(PieCharts, EstimatedValueAsksTheEquityDialog) {
    OpenHouseAndCar();
    platform.OnModal("Equity", [](QWidget& w) {
        Type(w, "pymts", "24");
        Type(w, "value", "150,000");
        Click(w, "Command1");
    });
    Trigger("GEstValue");
    PieChart* window = commands().PieChartWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->findChild<QLineEdit*>("PieChartTitle")->text().toStdString(),
              "Estimated Value");
    const PieChartData chart = EstimatedValueChart(state->db.CurrentLoan, ActivePrepayments().table,
                                                   EquityEntry{"24", "150,000"});
    const std::vector<double> middles = MiddleAngles(chart);
    EXPECT_EQ(WedgeColour(window->Picture(), middles[0]), kLightBlue);
    EXPECT_EQ(WedgeColour(window->Picture(), middles[1]), kLightGreen);
    window->close();
}

TEST_F(PieCharts, ExitDestroysTheWindowAndTheNextChartMakesANewOne) {
    OpenHouseAndCar();
    Trigger("GCost");
    QPointer<PieChart> first = commands().PieChartWindow();
    ASSERT_TRUE(first);
    Click(*first, "PieExit");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(commands().PieChartWindow(), nullptr);
    Trigger("GCost");
    ASSERT_NE(commands().PieChartWindow(), nullptr);
    EXPECT_TRUE(commands().PieChartWindow()->isVisible());
    commands().PieChartWindow()->close();
}

TEST_F(PieCharts, ValuesThatCannotBeDrawnGiveTheErrorBoxAndNoWindow) {
    OpenLoans({LoanRecord{}}, {{}});  // principal, term and payment all zero: a total of zero
    Trigger("GCost");
    const Message error{"Error with PieChart values...can not generate", "QFEN",
                        MessageIcon::Question};
    EXPECT_EQ(platform.messages, std::vector<Message>{error});
    EXPECT_EQ(commands().PieChartWindow(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(w->objectName() == "PieChart" && w->isVisible());
    }
}

// The clipboard receives P's picture, not the window with its title.
class ImageClipboard : public FakePlatform {
  public:
    QImage image;
    void ClipboardSetImage(const QImage& i) override {
        FakePlatform::ClipboardSetImage(i);
        image = i;
    }
};

TEST(PieChartWindow, CopyToClipboardPutsOnlyThePicture) {
    ImageClipboard platform;
    PieChart window(platform);
    const PieChartData chart{"Cost of Loan", {{"Interest", 3}, {"Principle", 1}}};
    const auto drawing = DrawPieChart(chart, PieChart::PictureWidth(), PieChart::PictureHeight(),
                                      PieChart::LegendTextHeight());
    ASSERT_TRUE(drawing.has_value());
    window.Draw(chart, *drawing);
    window.show();
    window.findChild<QPushButton*>("CopyToClip")->click();
    EXPECT_EQ(platform.clipboardClears, 1);
    EXPECT_TRUE(platform.clipboardHasImage);
    EXPECT_EQ(platform.image.size(), QSize(385, 185));
    EXPECT_EQ(platform.image, window.Picture());
    // A picture kept by P: painting the window again does not change it.
    window.repaint();
    EXPECT_EQ(window.Picture(), platform.image);
    window.close();
}

}  // namespace
}  // namespace ferrow::ui::testing
