// The main window as designed: the menu tree with its captions, separators and cascade, the
// disabled report items, the controls' places, colours and fonts, and the tab order.
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

using LayoutTest = MainMenuTest;

// One menu: its caption and its items as "name caption" ("-" for a separator line).
struct MenuRow {
    const char* menu;
    const char* caption;
    std::vector<std::string> items;
};

std::vector<std::string> Items(QMenu* menu) {
    std::vector<std::string> items;
    for (QAction* a : menu->actions()) {
        items.push_back(a->objectName().toStdString() + " " +
                        (a->isSeparator() ? "-" : a->text().toStdString()));
    }
    return items;
}

TEST_F(LayoutTest, MenuTreeAsDesigned) {
    Open({"One"});
    const std::vector<MenuRow> expected = {
        {"test",
         "&File",
         {"EditDir &Directory of Records", "EditDash1 -", "EditGoTo &Go To Specific Record",
          "EditPurge &Purge All Loan Records", "FileExportDash -",
          "FileExportSchedule Export &Schedule as CSV...",
          "FileExportLoans Export &Loans as CSV...", "FileImportLoans &Import Loans from CSV...",
          "FileDash3 -", "FilePrint P&rint Workspace...", "FileSaveAs Save Workspace &As...",
          "EditD2 -", "ExitExit E&xit"}},
        {"Details",
         "&Details",
         {"EditEdt &Edit Record", "DetailDash1 -", "FullDetail Show &Full Detail",
          "AmortPayment &Show Payment", "AmortBalloon &Balloon Payment",
          "AmortRemaining &Remaining Balance"}},
        {"Report",
         "&Reports",
         {"ReportsYearly Yearly &Amortization Schedule", "Yearly_Summary Yearly &Summary",
          "ReportsDash1 -", "ReportsCost &Cost of Loan", "ReportsEquity &Equity vs Balance",
          "ReportsRate &Mortgage Rate Comparisions", "ReportsPrePayment &PrePayment Analysis",
          "ReportsBalanceChart &Balance Chart", "YearlyDash2 -", "GraphOptions &Graphs"}},
        {"GraphOptionsMenu",
         "&Graphs",
         {"GCost &Cost of Loan", "GEstValue &Estimated Value", "GPrepayment &PrePayment Savings"}},
        {"Finance",
         "Fi&nance",
         {"FutureValue Find &Future Value", "PresentValue Find &Present Value",
          "InterestRate Find &Interest Rate", "FinanceDash1 -", "LoanSolver Loan &Solver...",
          "WhatIf &What If...", "PayoffPlan Pay&off Plan..."}},
        {"Options",
         "&Options",
         {"OptionsCalc &Calculator", "OptionsOwner Owner &Name...",
          "OptionsDataFolder Data &Folder...", "OptionsFixedWidth Fi&xed-width Workspace"}},
        {"Help", "&Help", {"LoanHelp &Ferrowick Help", "helpdash -", "About &About..."}},
    };
    for (const MenuRow& row : expected) {
        auto* menuWidget = menu->findChild<QMenu*>(row.menu);
        ASSERT_NE(menuWidget, nullptr) << row.menu;
        EXPECT_EQ(menuWidget->title().toStdString(), row.caption);
        EXPECT_EQ(Items(menuWidget), row.items) << row.menu;
    }
    // The bar from left to right, "&Help" apart at its right end.
    QMenuBar* bar = menu->menuBar();
    std::vector<std::string> items;
    for (QAction* a : bar->actions())
        items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"&File", "&Details", "&Reports", "Fi&nance",
                                               "&Options", "-", "&Help"}));
    const QRect options = bar->actionGeometry(bar->actions()[4]);
    const QRect help = bar->actionGeometry(bar->actions().back());
    EXPECT_GE(help.right(), bar->width() - 12) << "at the right end";
    EXPECT_GT(help.left(), options.right() + 100) << "apart from the others";
}

TEST_F(LayoutTest, CommandsOfThisWindowAreEnabled) {
    Open({"One"});
    for (const char* name : {"EditDir", "EditGoTo", "EditPurge", "FileExportSchedule",
                             "FileExportLoans", "ExitExit", "EditEdt", "GraphOptions", "LoanSolver",
                             "OptionsCalc", "OptionsOwner", "LoanHelp", "About"}) {
        ASSERT_NE(menu->Action(name), nullptr) << name;
        EXPECT_TRUE(menu->Action(name)->isEnabled()) << name;
    }
}

struct Place {
    const char* name;
    QRect rect;  // pixels: twips / 15
    const char* caption;
};

TEST_F(LayoutTest, ControlsSitWhereTheTwipsSay) {
    Open({"One"});
    const std::vector<Place> places = {
        {"SelMsg", {184, 8, 228, 25}, "Select an Option above"},
        {"ProcessingYear", {201, 36, 177, 19}, ""},
        {"Picture2", {576, 0, 25, 33}, ""},
        {"Buffer", {56, 56, 521, 244}, ""},
        {"ClearButton", {0, 64, 49, 48}, "Clear"},
        {"CutButton", {0, 120, 49, 23}, "Cut"},
        {"CopyButton", {0, 152, 49, 23}, "Copy"},
        {"PasteButton", {0, 184, 49, 23}, "Paste"},
        {"DeleteButton", {0, 216, 49, 23}, "Delete"},
        {"CreateReportButton", {0, 248, 49, 49}, "Report"},
        {"Frame1", {56, 304, 241, 67}, "Active Record"},
        {"Command1", {6, 18, 55, 40}, "Edit"},
        {"ActiveTitle", {72, 18, 153, 24}, ""},
        {"PreviousButton", {72, 40, 58, 19}, "Previous"},
        {"ActiveNumber", {128, 40, 41, 24}, ""},
        {"NextButton", {168, 40, 58, 19}, "Next"},
        {"Exit", {480, 304, 89, 65}, "Exit"},
    };
    for (const Place& p : places) {
        QWidget* w = Control(p.name);
        ASSERT_NE(w, nullptr) << p.name;
        EXPECT_EQ(w->geometry(), p.rect) << p.name;
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(b->text().toStdString(), p.caption) << p.name;
        }
        if (auto* l = qobject_cast<QLabel*>(w); l && *p.caption) {
            EXPECT_EQ(l->text().toStdString(), p.caption);
        }
        if (auto* g = qobject_cast<QGroupBox*>(w)) {
            EXPECT_EQ(g->title().toStdString(), p.caption);
        }
    }
    for (const char* inFrame :
         {"Command1", "ActiveTitle", "PreviousButton", "ActiveNumber", "NextButton"}) {
        EXPECT_EQ(Control(inFrame)->parentWidget()->objectName(), "Frame1") << inFrame;
    }
    EXPECT_EQ(menu->centralWidget()->size(), QSize(602, 379));
}

TEST_F(LayoutTest, ColoursAndFonts) {
    Open({"One"});
    auto background = [this](const char* name) {
        QWidget* w = name ? Control(name) : menu->centralWidget();
        return w->palette().color(qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)
                                      ? QPalette::Base
                                      : w->backgroundRole());
    };
    EXPECT_EQ(background(nullptr), QColor(0, 128, 128));
    EXPECT_EQ(menu->centralWidget()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(background("SelMsg"), QColor(255, 255, 0));
    EXPECT_EQ(Control("SelMsg")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(background("ActiveTitle"), QColor(255, 255, 128));
    EXPECT_EQ(background("ActiveNumber"), QColor(255, 255, 128));
    EXPECT_EQ(background("Buffer"), QColor(192, 192, 192));
    EXPECT_EQ(background("ProcessingYear"), QColor(0, 128, 128));
    EXPECT_EQ(background("Frame1"), QColor(0, 128, 128));
    EXPECT_EQ(Control("Exit")->palette().color(QPalette::Button), QColor(0, 192, 0));

    // The faces as designed. Which installed font stands in for them is the machine's choice
    // (Liberation, or Nimbus once the URW fonts are installed), so of the resolved fonts only
    // what the window's Courier stands for is checked: a fixed pitch.
    EXPECT_EQ(Control("Buffer")->font().family().toStdString(), "Times New Roman");
    EXPECT_EQ(Control("Buffer")->font().pointSizeF(), 9.0);
    EXPECT_EQ(Control("SelMsg")->font().family().toStdString(), "Times New Roman");
    EXPECT_EQ(Control("SelMsg")->font().pointSizeF(), 18.0);
    EXPECT_EQ(menu->centralWidget()->font().family().toStdString(), "Courier");
    EXPECT_TRUE(QFontInfo(menu->centralWidget()->font()).fixedPitch());
    EXPECT_EQ(menu->centralWidget()->font().pointSizeF(), 12.0);
}

TEST_F(LayoutTest, TabOrderAsDesigned) {
    Open({"One"});
    const std::vector<std::string> expected = {
        "Buffer",         "ClearButton", "ProcessingYear", "CreateReportButton",
        "CutButton",      "PasteButton", "CopyButton",     "DeleteButton",
        "PreviousButton", "NextButton",  "ActiveTitle",    "ActiveNumber",
        "Command1",       "Exit"};
    QWidget* w = Control(expected[0].c_str());
    for (std::size_t i = 1; i < expected.size(); ++i) {
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(menu.get()))
            w = w->nextInFocusChain();
        EXPECT_EQ(w->objectName().toStdString(), expected[i]) << "after " << expected[i - 1];
        w = Control(expected[i].c_str());
    }
    for (const char* name : {"SelMsg", "Frame1", "Picture2"})
        EXPECT_EQ(Control(name)->focusPolicy(), Qt::NoFocus);
}

}  // namespace
}  // namespace ferrow::ui::testing
