// The What If window from the Finance menu: every box and the check box reach the comparison,
// a refused question leaves the workspace alone, and Exit closes. The figures come from
// tests/tools/whatif_walk.py (the house: 100,000 at 7.5 % over 360 months from July 1994,
// 500 prepaid with payments 3 and 15).
#include <QCheckBox>

#include "commands_fixture.h"

namespace ferrow::ui::testing {
namespace {

using WhatIfWindow = CommandsTest;

using ferrow::testing::CrLfLines;

TEST_F(WhatIfWindow, CompareAppendsTheComparisonOfTheActiveLoan) {
    OpenHouseAndCar();
    state->ownerName = "Pat Doe";
    state->workspace.SetText("Before\r\n");
    platform.OnModal("WhatIf", [&](QWidget& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "What If");
        for (const char* box : {"NewRate", "NewTerm", "ExtraMonthly", "ExtraFrom", "LumpSum",
                                "LumpAt", "RefinanceAt", "ClosingCosts"}) {
            EXPECT_EQ(BoxText(w, box), "") << box;
            auto* edit = w.findChild<QLineEdit*>(box);
            ASSERT_NE(edit, nullptr);
            EXPECT_FALSE(edit->accessibleName().isEmpty()) << box;
        }
        Type(w, "ExtraMonthly", "200");
        Type(w, "ExtraFrom", "13");
        auto* biweekly = w.findChild<QCheckBox*>("Biweekly");
        ASSERT_NE(biweekly, nullptr);
        biweekly->setChecked(true);
        Click(w, "Compare");
        EXPECT_TRUE(w.isVisible());  // stays open for the next question
        Click(w, "Exit");
        EXPECT_FALSE(w.isVisible());
    });
    Trigger("WhatIf");
    EXPECT_TRUE(platform.messages.empty()) << platform.MessageTexts().front();
    const std::string expected =
        "Before\r\n" + CrLfLines({std::string(55, '='),
                                  "What If Report",
                                  "",
                                  std::string(55, '='),
                                  "",
                                  "Report Produced for: Pat Doe",
                                  "Report Date: 12-20-2026",
                                  "",
                                  "Title     : House on Elm             ",
                                  "Principal : $100,000.00    Interest  :  7.5%    Term  :  360 "
                                  "months",
                                  "Starting Month and Year :  7, 1994",
                                  "",
                                  "                              As stored          What if",
                                  "Monthly Payment     :           $699.21          $699.21",
                                  "Number of Payments  :               348              174",
                                  "Payoff Date         :           06-2023          12-2008",
                                  "Total Interest      :       $144,118.54       $65,123.60",
                                  "Total Paid          :       $244,118.54      $165,123.60",
                                  "Interest Saved      :                         $78,994.94",
                                  "Payments Saved      :                                174"});
    EXPECT_TRUE(SameReportText(expected, Workspace()));
}

TEST_F(WhatIfWindow, ARefusedQuestionSaysWhyAndAppendsNothing) {
    OpenHouseAndCar();
    state->workspace.SetText("Kept\r\n");
    platform.OnModal("WhatIf", [&](QWidget& w) {
        Type(w, "NewRate", "6,5");
        Click(w, "Compare");
        w.close();
    });
    Trigger("WhatIf");
    ASSERT_EQ(platform.MessageTexts().size(), 1u);
    EXPECT_NE(platform.MessageTexts().front().find("\"6,5\""), std::string::npos);
    EXPECT_EQ(Workspace(), "Kept\r\n");
}

}  // namespace
}  // namespace ferrow::ui::testing
