// The Payoff Plan window from the Finance menu: its controls and their names, the loans with
// their check boxes, Plan appending the block of the checked loans in the order chosen, a
// refused plan leaving the workspace alone, the chart window with its copy and save, and
// Escape closing both. The figures come from tests/tools/payoff_walk.py (the folder of its
// ThreeLoans cases: a house with 10,000 prepaid with payment 24, a car, a student loan
// prepaying 100 a month).
#include <QComboBox>
#include <QListWidget>

#include "commands_fixture.h"
#include "ui/payoffplan/payoffchart.h"
#include "ui/payoffplan/payoffplan.h"

namespace ferrow::ui::testing {
namespace {

using ferrow::testing::CrLfLines;

// Each test opens a folder of loans, opens the plan window through its menu action, fills the
// boxes by object name and clicks, then compares the workspace text, the messages shown or the
// chart. The plan window outlives its closing, so a reference taken at the first opening still
// serves after a second one, whereas the chart window is deleted when it closes and has to be
// fetched or watched anew. Messages add up over a test, so a later count includes the earlier
// refusals.
class PayoffPlanWindowTest : public CommandsTest {
  protected:
    void OpenThreeLoans() {
        LoanRecord student = TestLoan("Student loan")
                                 .Serial(3)
                                 .Principal(Units(40000))
                                 .Rate(5.25f)
                                 .Term(120)
                                 .Starting(9, 2021)
                                 .Payment(Cents(42917))
                                 .Recurring(Units(100), 1, 120)
                                 .DetailFile(DetailFileName(3));
        // The position in the list gives the record number: House 1, Car 2, Student loan 3. The
        // last argument holds one list of prepayments for each loan in the same order, so the
        // 10,000 with payment 24 belongs to the house.
        OpenLoans({TestLoan("House")
                       .Serial(1)
                       .Principal(Units(250000))
                       .Rate(6.5f)
                       .Term(360)
                       .Starting(1, 2020)
                       .Payment(Cents(158017))
                       .DetailFile(DetailFileName(1)),
                   TestLoan("Car")
                       .Serial(2)
                       .Principal(Units(32000))
                       .Rate(7.9f)
                       .Term(72)
                       .Starting(6, 2024)
                       .Payment(Cents(55950))
                       .DetailFile(DetailFileName(2)),
                   student},
                  {{{24, 10000}}, {}, {}});
    }
    // Looks the window up among the main window's children after the action has run. It checks
    // with EXPECT because GoogleTest's ASSERT macros return without a value, which a function
    // returning a reference does not allow.
    PayoffPlanWindow& Window() {
        Trigger("PayoffPlan");
        auto* w = menu->findChild<PayoffPlanWindow*>("PayoffPlan");
        EXPECT_NE(w, nullptr);
        return *w;
    }
    static QListWidget& Loans(QWidget& w) { return *w.findChild<QListWidget*>("PlanLoans"); }
};

TEST_F(PayoffPlanWindowTest, ControlsHaveNamesAndTheLoansAreChecked) {
    OpenThreeLoans();
    PayoffPlanWindow& w = Window();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle().toStdString(), "Payoff Plan");
    for (const char* name : {"PlanBudget", "PlanOrder", "PlanOwnOrder", "PlanStart", "PlanLoans",
                             "PlanButton", "PlanChartButton", "PlanExit"}) {
        auto* control = w.findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_FALSE(control->accessibleName().isEmpty()) << name;
    }
    EXPECT_TRUE(w.findChild<QPushButton*>("PlanButton")->isDefault());
    // The month of the (fake) system date.
    EXPECT_EQ(BoxText(w, "PlanStart"), "12-2026");
    QListWidget& loans = Loans(w);
    ASSERT_EQ(loans.count(), 3);
    // Rows count from 0 and records from 1, so row 2 shows record 3.
    EXPECT_EQ(loans.item(2)->text().toStdString(), "3  Student loan");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(loans.item(i)->checkState(), Qt::Checked);
    // Own Order takes text only for "Your own order".
    auto* own = w.findChild<QLineEdit*>("PlanOwnOrder");
    EXPECT_FALSE(own->isEnabled());
    // The order is chosen by its position in the combo box, here and in the tests below: 1 is
    // Snowball, 3 is the typed order. Rearranging the entries breaks these tests.
    w.findChild<QComboBox*>("PlanOrder")->setCurrentIndex(3);
    EXPECT_TRUE(own->isEnabled());
    PressEscape(w);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(PayoffPlanWindowTest, PlanAppendsTheBlockOfEveryLoan) {
    OpenThreeLoans();
    state->ownerName = "Pat Doe";
    state->workspace.SetText(kBefore);
    PayoffPlanWindow& w = Window();
    // Typed with a thousands comma on purpose; the other tests type 3500, and the report prints
    // $3,500.00 for this one.
    Type(w, "PlanBudget", "3,500");
    Type(w, "PlanStart", "01-2027");
    Click(w, "PlanButton");
    // GoogleTest evaluates the streamed text only when the check fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(platform.messages.empty()) << platform.MessageTexts().front();
    const std::string text = Workspace();
    const std::string sep(55, '=');
    // Only the heading, up to the table of loans, is compared whole. The order was left alone, so
    // this also pins Avalanche as the initial choice.
    EXPECT_EQ(
        text.substr(0, text.find("Rec  Title")),
        kBefore + CrLfLines({sep, "Payoff Plan Report", "", sep, "", "Report Produced for: Pat Doe",
                             "Report Date: 12-20-2026", "", "Monthly Budget : $3,500.00",
                             "Order          : Avalanche (highest rate first)",
                             "Start          : 01-2027", ""}));
    // The second column is the plan. The first adds up loan by loan: the house's $168,028.85 and
    // the $3,791.58 of the other two, which the next test expects, make $171,820.43. The leading
    // line breaks tie each text to the start of a line.
    for (const char* line : {"\r\nDebt-free Date:           01-2047          05-2034\r\n",
                             "\r\nTotal Interest:       $171,820.43       $64,449.53\r\n",
                             "\r\n  1        01-2047      05-2034      $168,028.85       "
                             "$62,313.47\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_TRUE(w.isVisible());  // stays open for the next plan
    Click(w, "PlanExit");
    EXPECT_FALSE(w.isVisible());
}

TEST_F(PayoffPlanWindowTest, OnlyTheCheckedLoansInTheOrderChosen) {
    OpenThreeLoans();
    PayoffPlanWindow& w = Window();
    Loans(w).item(0)->setCheckState(Qt::Unchecked);
    w.findChild<QComboBox*>("PlanOrder")->setCurrentIndex(1);
    Type(w, "PlanBudget", "3500");
    Type(w, "PlanStart", "01-2027");
    Click(w, "PlanButton");
    const std::string text = Workspace();
    EXPECT_EQ(text.find("House"), std::string::npos);
    for (const char* line : {"Order          : Snowball (smallest balance first)\r\n",
                             "\r\nDebt-free Date:           05-2030          11-2027\r\n",
                             "\r\nTotal Interest:         $3,791.58        $1,153.79\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Reopened, every loan is checked again.
    w.close();
    // The result is not needed: w is the same window, shown again.
    Window();
    EXPECT_EQ(Loans(w).item(0)->checkState(), Qt::Checked);
    w.close();
}

TEST_F(PayoffPlanWindowTest, YourOwnOrderTakesTheRecordNumbersTyped) {
    OpenThreeLoans();
    PayoffPlanWindow& w = Window();
    Type(w, "PlanBudget", "3500");
    Type(w, "PlanStart", "01-2027");
    w.findChild<QComboBox*>("PlanOrder")->setCurrentIndex(3);
    Click(w, "PlanButton");
    EXPECT_EQ(platform.MessageTexts(),
              std::vector<std::string>{"Own order: type the record numbers in the order to pay "
                                       "them off, such as 3,1,2."});
    EXPECT_EQ(Workspace(), "");
    // Record 2 is left out and still planned: the first total remains the $171,820.43 of all three
    // loans. Paying the student loan first costs $65,206.61 in interest, $757.08 more than
    // Avalanche's $64,449.53.
    Type(w, "PlanOwnOrder", "3,1");
    Click(w, "PlanButton");
    const std::string text = Workspace();
    for (const char* line : {"Order          : Your own (records 3,1 first)\r\n",
                             "\r\nTotal Interest:       $171,820.43       $65,206.61\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    w.close();
}

// A record deleted while the window is open moves the later ones forward: the checks, made on
// the loans as listed, would now name other loans. The list is read again and nothing planned.
TEST_F(PayoffPlanWindowTest, ARecordDeletedMeanwhileListsTheLoansAgain) {
    OpenThreeLoans();
    state->workspace.SetText("Kept\r\n");
    PayoffPlanWindow& w = Window();
    // After the deletion this row would be the student loan, so a plan made from the old checks
    // would leave out the wrong one.
    Loans(w).item(1)->setCheckState(Qt::Unchecked);  // not the car
    Type(w, "PlanBudget", "3500");
    Type(w, "PlanStart", "01-2027");
    // DeleteActive removes whichever record is active, so the house has to be that one for the car
    // to move up to record 1.
    ASSERT_EQ(state->editor.ActiveRecord(), 1);
    ASSERT_TRUE(state->editor.DeleteActive());  // the house: the car is record 1 now
    Click(w, "PlanButton");
    EXPECT_EQ(platform.MessageTexts(),
              std::vector<std::string>{"The loans have changed since they were listed: check "
                                       "the ones to plan again."});
    EXPECT_EQ(Workspace(), "Kept\r\n");
    ASSERT_EQ(Loans(w).count(), 2);
    EXPECT_EQ(Loans(w).item(0)->text().toStdString(), "1  Car");
    // Listed again, the plan takes the loans checked now.
    Click(w, "PlanButton");
    // Still the one message from the first click: the second plan was accepted, with the budget
    // and start typed before the list was read again.
    EXPECT_EQ(platform.MessageTexts().size(), 1u);
    EXPECT_NE(Workspace().find("Payoff Plan Report"), std::string::npos);
    w.close();
}

// Purging the folder leaves nothing to plan: the windows that list its loans close.
TEST_F(PayoffPlanWindowTest, APurgeClosesThePlanAndItsChart) {
    OpenThreeLoans();
    PayoffPlanWindow& w = Window();
    Type(w, "PlanBudget", "3500");
    Type(w, "PlanStart", "01-2027");
    Click(w, "PlanChartButton");
    ASSERT_NE(w.ChartWindow(), nullptr);
    // Queued before the trigger, because the purge asks its question while the action runs.
    platform.answers.push_back(Answer::Ok);
    Trigger("EditPurge");
    // No event loop runs here, so a deletion put off with deleteLater happens only when these
    // events are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.ChartWindow(), nullptr);
    // Opened again on the empty folder it lists no loan.
    Window();
    EXPECT_EQ(Loans(w).count(), 0);
    w.close();
}

TEST_F(PayoffPlanWindowTest, ARefusedPlanSaysWhyAndAppendsNothing) {
    OpenThreeLoans();
    state->workspace.SetText("Kept\r\n");
    PayoffPlanWindow& w = Window();
    // The payments are 1,580.17 + 559.50 + 429.17 = 2,568.84, so 2,500 is 68.84 short. The student
    // loan's recurring 100 is not part of that minimum.
    Type(w, "PlanBudget", "2500");
    Type(w, "PlanStart", "01-2027");
    Click(w, "PlanButton");
    EXPECT_EQ(platform.MessageTexts(),
              std::vector<std::string>{"The budget of $2,500.00 is $68.84 short of the loans' "
                                       "monthly payments of $2,568.84."});
    // The chart button refuses the same budget with a message of its own, hence two in all, and
    // opens no chart.
    Click(w, "PlanChartButton");
    EXPECT_EQ(platform.MessageTexts().size(), 2u);
    EXPECT_EQ(w.ChartWindow(), nullptr);
    EXPECT_EQ(Workspace(), "Kept\r\n");
    w.close();
}

TEST_F(PayoffPlanWindowTest, ChartWindowCopiesSavesAndClosesOnEscape) {
    OpenThreeLoans();
    PayoffPlanWindow& w = Window();
    Type(w, "PlanBudget", "3500");
    Type(w, "PlanStart", "01-2027");
    Click(w, "PlanChartButton");
    PayoffChartWindow* chart = w.ChartWindow();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_NE(chart->Svg().find("Debt-free 05-2034"), std::string::npos);
    EXPECT_NE(chart->accessibleDescription().toStdString().find("debt-free 05-2034"),
              std::string::npos);
    for (const char* name : {"CopyPlanChart", "SavePlanChart", "PlanChartExit"})
        EXPECT_FALSE(chart->findChild<QPushButton*>(name)->accessibleName().isEmpty()) << name;
    Click(*chart, "CopyPlanChart");
    EXPECT_TRUE(platform.clipboardHasImage);
    const std::filesystem::path file = dir / "plan.svg";
    // The file name has to be waiting before the click, since saving asks for it at once.
    platform.saveNames.push_back(file.string());
    Click(*chart, "SavePlanChart");
    EXPECT_EQ(ReadBytes(file), chart->Svg());
    // Set up before Escape: the plain pointer would dangle once the chart is deleted, while a
    // QPointer turns null and so shows that the window is gone and not merely hidden.
    const QPointer<PayoffChartWindow> watched(chart);
    PressEscape(*chart);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    w.close();
}

}  // namespace
}  // namespace ferrow::ui::testing
