// The What If window from the Finance menu: every box and the check box reach the comparison,
// which the window shows too; a refused question leaves the workspace alone; Enter compares;
// the window opens beside the main window; Exit closes. The figures come from
// tests/tools/whatif_walk.py (the house: 100,000 at 7.5 % over 360 months from July 1994,
// 500 prepaid with payments 3 and 15).
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTest>

#include "commands_fixture.h"
#include "ui/loantools/loantoolcommands.h"
#include "ui/whatif/whatif.h"

namespace ferrow::ui::testing {
namespace {

using WhatIfWindow = CommandsTest;

using ferrow::testing::CrLfLines;

TEST_F(WhatIfWindow, CompareAppendsTheComparisonOfTheActiveLoan) {
    OpenHouseAndCar();
    state->ownerName = "Pat Doe";
    state->workspace.SetText("Before\r\n");
    std::string shown;
    platform.OnModal("WhatIf", [&](QWidget& w) {
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8("What If \u2013 House on Elm"));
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
        shown = static_cast<WhatIf&>(w).Result().toStdString();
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
    // The window shows the block it appended, with the workspace's line ends of the text box.
    QString block = QString::fromStdString(expected.substr(std::string("Before\r\n").size()));
    EXPECT_EQ(shown, block.replace("\r\n", "\n").toStdString());
}

// Compare is the default button: Return in a box compares; a refusal clears the window's block.
TEST_F(WhatIfWindow, ReturnInABoxComparesAndARefusalClearsTheBlock) {
    OpenHouseAndCar();
    state->workspace.SetText("");
    platform.OnModal("WhatIf", [&](QWidget& w) {
        auto* compare = w.findChild<QPushButton*>("Compare");
        ASSERT_NE(compare, nullptr);
        EXPECT_TRUE(compare->isDefault());
        EXPECT_FALSE(w.findChild<QPushButton*>("Exit")->isDefault());
        Type(w, "LumpSum", "10000");
        Type(w, "LumpAt", "12");
        auto* box = w.findChild<QLineEdit*>("LumpAt");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        auto* result = w.findChild<QPlainTextEdit*>("WhatIfResult");
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(result->isReadOnly());
        EXPECT_TRUE(result->toPlainText().contains("What If Report"));
        Type(w, "LumpSum", "");  // At Payment alone is refused
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(result->toPlainText(), "");
        w.close();
    });
    Trigger("WhatIf");
    EXPECT_EQ(platform.MessageTexts(),
              (std::vector<std::string>{"At Payment goes with a Lump Sum: fill in Lump Sum too."}));
    EXPECT_NE(Workspace().find("What If Report"), std::string::npos);
}

// Beside the main window where the screen has room: right of it, else left of it, else at the
// screen's right edge. A narrow stand-in for the main window fits any test screen.
TEST_F(WhatIfWindow, OpensBesideTheMainWindow) {
    OpenHouseAndCar();
    const QRect room = menu->screen()->availableGeometry();
    WhatIf window(*state, menu.get());
    const int width = window.width();
    struct Row {
        const char* name;
        int mainLeft, mainWidth;
        int expectedLeft;
        bool apart;
    };
    const int narrow = (room.width() - width) / 2;
    const Row rows[] = {
        {"room on the right", room.left(), narrow, room.left() + narrow, true},
        {"room on the left", room.right() + 1 - narrow, narrow, room.right() + 1 - narrow - width,
         true},
        {"room on neither side", room.left() + 10, room.width() - 20, room.right() + 1 - width,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget main;
        main.setGeometry(row.mainLeft, room.top() + 20, row.mainWidth, 300);
        window.PlaceBeside(main);
        EXPECT_EQ(window.x(), row.expectedLeft);
        EXPECT_EQ(window.y(), room.top() + 20);
        EXPECT_EQ(window.frameGeometry().intersects(main.frameGeometry()), !row.apart);
    }
}

}  // namespace
}  // namespace ferrow::ui::testing
