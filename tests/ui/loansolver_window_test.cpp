// The loan solver window from the Finance menu: its boxes, Calculate appending the solved block
// to the workspace (several in a row), a refused question leaving the workspace alone, and Exit.
#include <QPointer>

#include "commands_fixture.h"

namespace ferrow::ui::testing {
namespace {

using LoanSolverWindow = CommandsTest;

using ferrow::testing::CrLfLines;

// The line that opens each report block. Its length of 85 is part of the expected text and must
// change together with the report.
const std::string kRule(85, '=');

TEST_F(LoanSolverWindow, CalculateAppendsTheSolvedBlock) {
    OpenHouseAndCar();
    state->ownerName = "Pat Doe";
    state->workspace.SetText("Before\r\n");
    platform.OnModal("LoanSolver", [&](QWidget& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "Loan Solver");
        // Calculate is the default button: Return in a box calculates.
        EXPECT_TRUE(w.findChild<QPushButton*>("Calculate")->isDefault());
        EXPECT_FALSE(w.findChild<QPushButton*>("Exit")->isDefault());
        for (const char* box : {"Amount", "AnnualRate", "Months", "Payment", "FinalBalance"})
            EXPECT_EQ(BoxText(w, box), "") << box;
        Type(w, "Amount", "$200,000");
        Type(w, "AnnualRate", "6");
        Type(w, "Months", "360");
        Click(w, "Calculate");
        Type(w, "Payment", "1500");
        Type(w, "Months", "");
        Click(w, "Calculate");
        EXPECT_TRUE(w.isVisible());  // stays open for the next question
        Click(w, "Exit");
        EXPECT_FALSE(w.isVisible());
    });
    Trigger("LoanSolver");
    EXPECT_TRUE(platform.messages.empty());
    // 200000 at 6 % over 360 months pays 1199.10; paying 1500 takes log(1500 / (1500 - 1000)) /
    // log(1.005) = 220.27 months, and the 221st payment is the balance after 220 with its
    // month's interest: 407.70 (Python's decimal, 60 digits).
    const std::string expected = "Before\r\n" + CrLfLines({
                                                    kRule,
                                                    "Report produced for : Pat Doe",
                                                    "Loan Solver:",
                                                    "",
                                                    "Amount            : $200,000.00",
                                                    "Annual Rate       : 6.000000 %",
                                                    "Number of Months  : 360.00",
                                                    "Monthly Payment   : $1,199.10  (solved)",
                                                    "Final Balance     : $0.00",
                                                    kRule,
                                                    "Report produced for : Pat Doe",
                                                    "Loan Solver:",
                                                    "",
                                                    "Amount            : $200,000.00",
                                                    "Annual Rate       : 6.000000 %",
                                                    "Number of Months  : 220.27  (solved)",
                                                    "Monthly Payment   : $1,500.00",
                                                    "Final Balance     : $0.00",
                                                    "Last Payment      : $407.70",
                                                });
    EXPECT_TRUE(SameReportText(expected, Workspace()));
}

// 100000 at 7.5 % costs 100000 x 0.075 / 12 = 625 interest in the first month, so paying 600 makes
// the debt grow and no number of months can be found.
TEST_F(LoanSolverWindow, ARefusedQuestionSaysWhyAndAppendsNothing) {
    OpenHouseAndCar();
    state->workspace.SetText("Kept\r\n");
    platform.OnModal("LoanSolver", [&](QWidget& w) {
        Type(w, "Amount", "100000");
        Type(w, "AnnualRate", "7.5");
        Type(w, "Payment", "600");
        Click(w, "Calculate");
        // The refusal leaves the window open, so the handler has to close it for Trigger to
        // return.
        w.close();
    });
    Trigger("LoanSolver");
    EXPECT_EQ(platform.MessageTexts(),
              (std::vector<std::string>{"The monthly payment does not exceed the first month's "
                                        "interest: the balance never comes down to the final "
                                        "balance."}));
    EXPECT_EQ(Workspace(), "Kept\r\n");
}

// The boxes read whole numbers: "6,5" and "1e3" are refused with the text named, and payments
// short of the amount have no positive rate.
TEST_F(LoanSolverWindow, MisreadNumbersAndNegativeRatesAreRefused) {
    // Three refused questions in one opening. Each changes the boxes just enough to get past the
    // refusal before it, and the messages are compared in that order.
    OpenHouseAndCar();
    state->workspace.SetText("Kept\r\n");
    platform.OnModal("LoanSolver", [&](QWidget& w) {
        Type(w, "Amount", "10000");
        Type(w, "AnnualRate", "6,5");
        Type(w, "Payment", "100");
        Click(w, "Calculate");
        // With the rate put right, the payment is the only box left that cannot be read. "1e3"
        // would be 1000 to an ordinary floating-point parser, but exponents are refused here.
        Type(w, "AnnualRate", "6.5");
        Type(w, "Payment", "1e3");
        Click(w, "Calculate");
        // The empty rate is now the unknown: 12 payments of 100 return 1200 of the 10000 lent,
        // which only a negative rate could explain, about -23.36 % a month.
        Type(w, "AnnualRate", "");
        Type(w, "Months", "12");
        Type(w, "Payment", "100");
        Click(w, "Calculate");
        w.close();
    });
    Trigger("LoanSolver");
    EXPECT_EQ(platform.MessageTexts(),
              (std::vector<std::string>{
                  "Annual Rate \"6,5\" is not a number: a comma may only separate groups of "
                  "three digits (1,000,000).",
                  "Monthly Payment \"1e3\" is not a number: only digits, one decimal point and "
                  "commas between thousands are read.",
                  "No positive rate fits: the payments add up to less than the amount (the exact "
                  "rate would be -280.354257 % a year)."}));
    // None of the three questions may leave even a partial block behind.
    EXPECT_EQ(Workspace(), "Kept\r\n");
}

}  // namespace
}  // namespace ferrow::ui::testing
