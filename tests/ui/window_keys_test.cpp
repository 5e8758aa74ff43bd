// The keys every window of the program answers the same way: Escape closes a window that has
// an Exit or Close button, pressed wherever the focus is in it; Return in a dialog with one
// main action presses that action's button.
#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "commands_fixture.h"
#include "ui/datarec/datarec.h"

namespace ferrow::ui::testing {
namespace {

class WindowKeys : public CommandsTest {
  protected:
    void OpenEditorOnRecord1() {
        platform.inputs.push_back("1");
        Trigger("EditGoTo");
        ASSERT_TRUE(menu->Editor().isVisible());
    }

    // The plan's chart on its own: the plan window that drew it is closed again.
    void OpenPayoffChart() {
        Trigger("PayoffPlan");
        QWidget* plan = OpenWindow("PayoffPlan");
        ASSERT_NE(plan, nullptr);
        Type(*plan, "PlanBudget", "3500");
        Type(*plan, "PlanStart", "01-2021");
        Click(*plan, "PlanChartButton");
        plan->close();
    }

    // A visible window of the program named `name`, or nullptr.
    static QWidget* OpenWindow(const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == name && w->isVisible()) return w;
        }
        return nullptr;
    }

    // Runs `act` on the window `name` once `open` has brought it up, modally (through the
    // platform's script) or not; false when it never came.
    bool WithWindow(const char* name, const std::function<void()>& open,
                    const std::function<void(QWidget&)>& act) {
        bool ran = false;
        platform.OnModal(name, [&](QWidget& w) {
            ran = true;
            act(w);
        });
        open();
        if (ran) return true;
        platform.modalScripts[name].clear();
        QWidget* window = OpenWindow(name);
        if (!window) return false;
        act(*window);
        return true;
    }
};

// The control to press the key in, so the key goes the way a typed one goes: to the control
// with the focus, and on to the window only when the control has no use for it.
QWidget* InWindow(QWidget& window, const char* name) {
    QWidget* control = window.findChild<QWidget*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control ? control : &window;
}

struct EscapeRow {
    const char* window;
    const char* control;  // where the focus is when Escape is pressed
    std::function<void()> open;
};

TEST_F(WindowKeys, EscapeClosesEveryWindowThatHasExitOrClose) {
    const EscapeRow rows[] = {
        {"DirForm", "DirList", [this] { Trigger("EditDir"); }},
        {"DataRec", "title", [this] { OpenEditorOnRecord1(); }},
        {"DETAIL", "Amount",
         [this] {
             OpenEditorOnRecord1();
             Click(menu->Editor(), "PrePayment");
             menu->Editor().hide();
         }},
        {"ValueOfMoney", "PresentValue", [this] { Trigger("PresentValue"); }},
        {"LoanSolver", "Amount", [this] { Trigger("LoanSolver"); }},
        {"WhatIf", "NewRate", [this] { Trigger("WhatIf"); }},
        {"OutputSelection", "PrinterButton", [this] { ClickMain("CreateReportButton"); }},
        {"PieChart", "PieExit", [this] { Trigger("GCost"); }},
        {"PieChart", "CopyToClip", [this] { Trigger("GCost"); }},
        {"BalanceChart", "BalanceChartPicture", [this] { Trigger("ReportsBalanceChart"); }},
        {"BalanceChart", "ChartExit", [this] { Trigger("ReportsBalanceChart"); }},
        {"PayoffPlan", "PlanBudget", [this] { Trigger("PayoffPlan"); }},
        {"PayoffChart", "PlanChartExit", [this] { OpenPayoffChart(); }},
    };
    OpenHouseAndCar();
    for (const EscapeRow& row : rows) {
        SCOPED_TRACE(std::string(row.window) + " from " + row.control);
        QPointer<QWidget> window;
        const bool shown = WithWindow(row.window, row.open, [&](QWidget& w) {
            window = &w;
            QWidget* control = InWindow(w, row.control);
            control->setFocus();
            QTest::keyClick(control, Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible());
        });
        ASSERT_TRUE(shown);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!window || !window->isVisible());
        EXPECT_TRUE(platform.modalLeftOpen.empty());
        EXPECT_TRUE(platform.questions.empty()) << platform.questions[0].text;
        platform.modalLeftOpen.clear();
    }
}

struct DefaultRow {
    const char* window;
    const char* control;  // where Return is pressed
    const char* button;   // the dialog's main action
    std::function<void()> open;
};

// Return in a box presses the main action's button, and no other button of the dialog is a
// default beside it.
TEST_F(WindowKeys, ReturnPressesTheMainActionOfEveryDialogThatHasOne) {
    const DefaultRow rows[] = {
        {"DirForm", "DirList", "Display", [this] { Trigger("EditDir"); }},
        {"DETAIL", "Amount", "Update",
         [this] {
             OpenEditorOnRecord1();
             Click(menu->Editor(), "PrePayment");
             menu->Editor().hide();
         }},
        {"ValueOfMoney", "PresentValue", "Command2", [this] { Trigger("PresentValue"); }},
        {"OutputSelection", "PrinterButton", "OutputOk",
         [this] { ClickMain("CreateReportButton"); }},
        {"BalloonPymt", "NumPymts", "Command1", [this] { Trigger("AmortBalloon"); }},
        {"RemainingBalance", "NumPymts", "okbutton", [this] { Trigger("AmortRemaining"); }},
        {"Equity", "pymts", "Command1", [this] { Trigger("ReportsEquity"); }},
        {"PrintSelection", "OptionP", "Command1", [this] { Trigger("ReportsYearly"); }},
        {"ReportFile", "FileName", "Command2", [this] { Trigger("FileSaveAs"); }},
        {"PayoffPlan", "PlanBudget", "PlanButton", [this] { Trigger("PayoffPlan"); }},
        {"AboutForm", "Command1", "Command1", [this] { Trigger("About"); }},
    };
    OpenHouseAndCar();
    for (const DefaultRow& row : rows) {
        SCOPED_TRACE(row.window);
        const bool shown = WithWindow(row.window, row.open, [&](QWidget& w) {
            for (auto* button : w.findChildren<QPushButton*>()) {
                EXPECT_EQ(button->isDefault(), button->objectName() == row.button)
                    << button->objectName().toStdString();
            }
            auto* action = w.findChild<QPushButton*>(row.button);
            ASSERT_NE(action, nullptr);
            // Only the key is looked at here: what the action does is its own tests' matter.
            QObject::disconnect(action, &QPushButton::clicked, nullptr, nullptr);
            const QSignalSpy pressed(action, &QPushButton::clicked);
            QWidget* control = InWindow(w, row.control);
            control->setFocus();
            QTest::keyClick(control, Qt::Key_Return);
            EXPECT_EQ(pressed.count(), 1);
            w.close();
        });
        ASSERT_TRUE(shown);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform.modalLeftOpen.clear();
        platform.messages.clear();
    }
}

}  // namespace
}  // namespace ferrow::ui::testing
