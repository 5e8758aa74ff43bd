// The main window as designed: the menu tree with its captions, separators and cascade, the
// disabled report items, the controls' places at the designed size and at a larger one, the
// size kept between runs, colours and fonts, and the tab order.
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include "ui/mainmenu/windowsize.h"
#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

using LayoutTest = MainMenuTest;

// One menu: its caption and its items as "name caption" ("-" for a separator line).
struct MenuRow {
    // The object name used to look the menu up; the text the user sees is compared separately as
    // the caption.
    const char* menu;
    const char* caption;
    std::vector<std::string> items;
};

// Lists the entries in menu order. A separator has no caption, so "-" stands in for it, but its
// object name is kept: "EditDash1 -" fails if the line is renamed or moved.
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
        // An ASSERT, because the next line would dereference a null action if the name were wrong.
        ASSERT_NE(menu->Action(name), nullptr) << name;
        EXPECT_TRUE(menu->Action(name)->isEnabled()) << name;
    }
}

// One control as designed. The rectangle is relative to the control's parent, as
// QWidget::geometry() reports it.
struct Place {
    const char* name;
    // A twip is 1/1440 inch, which at 96 pixels to the inch makes 15 to a pixel: a left edge of
    // 2760 twips becomes 184.
    QRect rect;  // pixels: twips / 15
    // Compared for buttons, group boxes and labels. For a label, an empty string means that its
    // text is not checked.
    const char* caption;
};

TEST_F(LayoutTest, ControlsSitWhereTheTwipsSay) {
    Open({"One"});
    // The controls inside Frame1 are placed from the frame's corner: Command1 at (6, 18) in a
    // frame at (56, 304) lies at (62, 322) in the coordinates of the frame's parent.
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
        // The casts choose the caption check by the control's real class. Other kinds of widget,
        // such as line edits, have only their place compared.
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
    // Since places are relative to the parent, the right numbers under the wrong parent would pass
    // the loop above; this check rules that out.
    for (const char* inFrame :
         {"Command1", "ActiveTitle", "PreviousButton", "ActiveNumber", "NextButton"}) {
        EXPECT_EQ(Control(inFrame)->parentWidget()->objectName(), "Frame1") << inFrame;
    }
    // The size of the area below the menu bar, so the bar and the window's borders do not count.
    EXPECT_EQ(menu->centralWidget()->size(), QSize(602, 379));
}

// 300 pixels wider and 200 higher: the workspace takes all of it, the calculator picture keeps
// its corner, the Active Record panel and Exit stay below the workspace, the rest stays put.
TEST_F(LayoutTest, AGrownWindowGivesTheRoomToTheWorkspace) {
    Open({"One"});
    const QSize designed = menu->size();
    EXPECT_EQ(menu->minimumSize(), designed);
    menu->resize(designed + QSize(300, 200));
    QCoreApplication::processEvents();
    ASSERT_EQ(menu->centralWidget()->size(), QSize(902, 579));
    const std::vector<Place> places = {
        {"SelMsg", {184, 8, 228, 25}, ""},       {"ProcessingYear", {201, 36, 177, 19}, ""},
        {"Picture2", {876, 0, 25, 33}, ""},      {"Buffer", {56, 56, 821, 444}, ""},
        {"ClearButton", {0, 64, 49, 48}, ""},    {"CutButton", {0, 120, 49, 23}, ""},
        {"CopyButton", {0, 152, 49, 23}, ""},    {"PasteButton", {0, 184, 49, 23}, ""},
        {"DeleteButton", {0, 216, 49, 23}, ""},  {"CreateReportButton", {0, 248, 49, 49}, ""},
        {"Frame1", {56, 504, 241, 67}, ""},      {"Command1", {6, 18, 55, 40}, ""},
        {"ActiveTitle", {72, 18, 153, 24}, ""},  {"PreviousButton", {72, 40, 58, 19}, ""},
        {"ActiveNumber", {128, 40, 41, 24}, ""}, {"NextButton", {168, 40, 58, 19}, ""},
        {"Exit", {780, 504, 89, 65}, ""},
    };
    for (const Place& p : places) EXPECT_EQ(Control(p.name)->geometry(), p.rect) << p.name;

    // Smaller than designed it does not go; back at the designed size all is as designed.
    menu->resize(QSize(300, 200));
    QCoreApplication::processEvents();
    EXPECT_EQ(menu->size(), designed);
    EXPECT_EQ(Control("Buffer")->geometry(), QRect(56, 56, 521, 244));
    EXPECT_EQ(Control("Exit")->geometry(), QRect(480, 304, 89, 65));
}

std::string SizeText(QSize size, bool maximized = false) {
    return WindowPlaceText(WindowPlace{size, maximized});
}

TEST_F(LayoutTest, TheSizeAtTheEndIsTheFirstSizeOfTheNextRun) {
    Open({"One"});
    const QSize designed = menu->size();
    menu->resize(designed + QSize(150, 40));
    Trigger("ExitExit");
    ASSERT_EQ(platform.endStatuses.size(), 1u);
    EXPECT_EQ(platform.settings[kWindowSizeSetting], SizeText(designed + QSize(150, 40)));

    menu.reset();
    Open({"One"}, false);
    EXPECT_EQ(menu->size(), designed + QSize(150, 40));
    EXPECT_EQ(Control("Buffer")->size(), QSize(521 + 150, 244 + 40));
}

// A run that leaves the size as it found it does not write the settings file for it, at the
// designed size or at a kept one (here one larger than the screen, which the window takes only
// as far as the screen goes and which stays kept for a larger one).
TEST_F(LayoutTest, AnUnchangedSizeIsNotWrittenAgain) {
    for (const std::string kept : {"", "20000x20000"}) {
        SCOPED_TRACE(kept);
        platform.settings.clear();
        if (!kept.empty()) platform.settings[kWindowSizeSetting] = kept;
        Open({"One"});
        Trigger("ExitExit");
        EXPECT_EQ(platform.settings.count(kWindowSizeSetting), kept.empty() ? 0u : 1u);
        if (!kept.empty()) {
            EXPECT_EQ(platform.settings[kWindowSizeSetting], kept);
        }
        menu.reset();
    }
}

// Once a resize is over the size is kept, before any exit.
TEST_F(LayoutTest, AResizedWindowKeepsItsSizeWithoutAnExit) {
    Open({"One"});
    const QSize designed = menu->size();
    menu->resize(designed + QSize(60, 30));
    EXPECT_TRUE(QTest::qWaitFor([this] { return platform.settings.count(kWindowSizeSetting); }));
    EXPECT_EQ(platform.settings[kWindowSizeSetting], SizeText(designed + QSize(60, 30)));
}

// Left maximised, it comes back maximised, and restored it has the size it had before.
TEST_F(LayoutTest, AMaximisedWindowComesBackMaximised) {
    Open({"One"});
    const QSize designed = menu->size();
    menu->resize(designed + QSize(100, 50));
    menu->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(menu->isMaximized());
    Trigger("ExitExit");
    EXPECT_EQ(platform.settings[kWindowSizeSetting], SizeText(designed + QSize(100, 50), true));

    menu.reset();
    Open({"One"}, false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(menu->isMaximized());
    menu->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(menu->size(), designed + QSize(100, 50));
    Trigger("ExitExit");
    EXPECT_EQ(platform.settings[kWindowSizeSetting], SizeText(designed + QSize(100, 50)));
}

struct KeptSize {
    const char* name;
    std::string setting;
    QSize grownBy;  // the first size less the designed one
};

// A setting that is no size of this window (from a damaged file, a smaller design, a larger
// screen) gives the designed size, or the largest the screen holds.
TEST_F(LayoutTest, AKeptSizeIsUsedOnlyWhenItFits) {
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    const KeptSize cases[] = {
        {"None", "", {0, 0}},
        {"Grown", "700x500", {98, 102}},
        {"GrownAndMaximized", "700x500 maximized", {98, 102}},
        {"UnknownWord", "700x500 minimized", {0, 0}},
        {"Designed", "602x398", {0, 0}},
        {"SmallerThanDesigned", "500x398", {0, 0}},
        {"NoHeight", "700x", {0, 0}},
        {"NoWidth", "x500", {0, 0}},
        {"Negative", "-700x-500", {0, 0}},
        {"Words", "large", {0, 0}},
        {"Blanks", " 700x500 ", {0, 0}},
        {"ThreeFigures", "700x500x2", {0, 0}},
        {"Huge", "99999999999x500", {0, 0}},
        {"LargerThanTheScreen", "20000x20000", screen - QSize(602, 398)},
    };
    for (const KeptSize& c : cases) {
        SCOPED_TRACE(c.name);
        platform.settings.clear();
        if (!c.setting.empty()) platform.settings[kWindowSizeSetting] = c.setting;
        Open({"One"});
        const QSize designed = menu->minimumSize();
        ASSERT_EQ(designed.width(), 602);
        // The menu bar's height is the style's; the rows are written for one of 19 pixels.
        const QSize shift(0, designed.height() - 398);
        // Maximised, the size it is restored to.
        const QSize size = menu->isMaximized() ? menu->normalGeometry().size() : menu->size();
        EXPECT_EQ(size, c.grownBy == QSize(0, 0) ? designed : QSize(602, 398) + c.grownBy + shift);
        EXPECT_EQ(menu->windowState().testFlag(Qt::WindowMaximized),
                  c.setting.ends_with(" maximized"));
        menu.reset();
    }
}

TEST_F(LayoutTest, ColoursAndFonts) {
    Open({"One"});
    // Text boxes paint their background from the Base role, other widgets from their
    // backgroundRole(), so reading one fixed role would miss a colour. A null name stands for the
    // central widget.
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
    // A push button's face comes from the Button role, so it is read directly here and not through
    // the helper above.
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

// Walks the focus chain from each expected control to the next tab stop. The order is not that of
// the screen: PasteButton comes before CopyButton though it sits below it.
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
        // The chain runs through all the window's widgets, including labels, frames and hidden
        // ones, so those the Tab key would pass over are skipped. isVisibleTo asks whether the
        // widget would show when the main window does.
        while (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(menu.get()))
            w = w->nextInFocusChain();
        EXPECT_EQ(w->objectName().toStdString(), expected[i]) << "after " << expected[i - 1];
        // Goes on from the expected control and not from the one found, so one misplaced control
        // does not make the later steps fail as well.
        w = Control(expected[i].c_str());
    }
    // The walk above would skip these unnoticed or report them only as a wrong neighbour, so their
    // policy is checked by name.
    for (const char* name : {"SelMsg", "Frame1", "Picture2"})
        EXPECT_EQ(Control(name)->focusPolicy(), Qt::NoFocus);
}

}  // namespace
}  // namespace ferrow::ui::testing
