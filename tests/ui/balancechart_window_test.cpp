// The balance chart window from the Reports menu: the chart of the active loan drawn from its
// SVG, its description for screen readers (the figures of tests/tools/whatif_walk.py for the
// house: paid off with payment 348 as stored, 360 without prepayments), Copy to Clipboard at the
// screen's pixel ratio and Save as SVG through the storage layer.
#include <QPointer>
#include <QPushButton>
#include <QSvgRenderer>
#include <QSvgWidget>

#include "commands_fixture.h"
#include "ui/balancechart/balancechart.h"
#include "ui/loantools/loantoolcommands.h"

namespace ferrow::ui::testing {
namespace {

class BalanceChartWindowTest : public CommandsTest {
  protected:
    BalanceChartWindow* Window() {
        auto* tools = menu->findChild<LoanToolCommands*>("LoanToolCommands");
        return tools ? tools->ChartWindow() : nullptr;
    }
};

TEST_F(BalanceChartWindowTest, ShowsTheActiveLoanAndSaysItsFigures) {
    OpenHouseAndCar();
    Trigger("ReportsBalanceChart");
    QPointer<BalanceChartWindow> window = Window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Balance Chart");
    const std::string description = window->accessibleDescription().toStdString();
    for (const char* part :
         {"As stored: paid off 06-2023 after 348 payments, total interest $144,118.54, total "
          "paid $244,118.54.",
          "Without prepayments: paid off 06-2024 after 360 payments, total interest "
          "$151,721.98, total paid $251,721.98."}) {
        EXPECT_NE(description.find(part), std::string::npos) << description;
    }
    auto* picture = window->findChild<QSvgWidget*>("BalanceChartPicture");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->renderer()->isValid());
    EXPECT_EQ(picture->accessibleDescription(), window->accessibleDescription());
    for (const char* name : {"CopyChart", "SaveChart", "ChartExit"}) {
        auto* button = window->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->accessibleName().isEmpty()) << name;
    }

    Click(*window, "ChartExit");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

TEST_F(BalanceChartWindowTest, CopiesAPictureAtThePixelRatioAndSavesTheSvg) {
    OpenHouseAndCar();
    Trigger("ReportsBalanceChart");
    BalanceChartWindow* window = Window();
    ASSERT_NE(window, nullptr);
    const QImage image = window->Picture();
    const qreal ratio = window->devicePixelRatioF();
    auto* picture = window->findChild<QSvgWidget*>("BalanceChartPicture");
    EXPECT_EQ(image.devicePixelRatio(), ratio);
    EXPECT_EQ(image.width(), qRound(picture->width() * ratio));
    EXPECT_EQ(image.height(), qRound(picture->height() * ratio));
    // Drawn: the dark blue of the stored line is somewhere in it.
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y) {
        for (int x = 0; x < image.width() && !drawn; ++x) {
            const QColor c = image.pixelColor(x, y);
            drawn = c.blue() > 80 && c.red() < 60 && c.green() < 80;
        }
    }
    EXPECT_TRUE(drawn);
    Click(*window, "CopyChart");
    EXPECT_TRUE(platform.clipboardHasImage);

    ferrow::testing::TempDir out;
    const std::string name = (out.Path() / "balance.svg").string();
    platform.saveNames.push_back(name);
    Click(*window, "SaveChart");
    EXPECT_EQ(platform.MessageTexts(), (std::vector<std::string>{name + "  has been created!"}));
    EXPECT_EQ(ReadBytes(name), window->Svg());
    EXPECT_EQ(window->Svg().rfind("<?xml", 0), 0u);

    // A name the data folder keeps for the loans is refused, and nothing is written.
    platform.messages.clear();
    platform.saveNames.push_back((dir.Path() / "Det9.Dat").string());
    Click(*window, "SaveChart");
    ASSERT_EQ(platform.MessageTexts().size(), 1u);
    EXPECT_NE(platform.MessageTexts().front().find("ABORTED"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Det9.Dat"));
    window->close();
}

}  // namespace
}  // namespace ferrow::ui::testing

namespace ferrow::ui::testing {
namespace {

// An open chart follows the active record: Next draws the car loan, Previous the house again.
TEST_F(BalanceChartWindowTest, FollowsTheActiveRecord) {
    OpenHouseAndCar();
    Trigger("ReportsBalanceChart");
    QPointer<BalanceChartWindow> window = Window();
    ASSERT_TRUE(window);
    const auto description = [&] { return window->accessibleDescription().toStdString(); };
    EXPECT_NE(description().find("Balance chart of House on Elm."), std::string::npos);
    menu->NextRecord();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(description().find("Balance chart of Car."), std::string::npos) << description();
    EXPECT_NE(window->Svg().find("Balance of Car"), std::string::npos);
    menu->PreviousRecord();
    EXPECT_NE(description().find("Balance chart of House on Elm."), std::string::npos)
        << description();
    window->close();
}

}  // namespace
}  // namespace ferrow::ui::testing
