// The report commands from their menu items: each appends what its builder gives for the active
// loan, shows the builder's messages, and a dialog closed without "OK" leaves the workspace as
// it was. The report texts themselves are the builders' tests' business.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <functional>

#include "commands_fixture.h"
#include "reports/reports.h"
#include "reports/yearly.h"
#include "storage/prepayments.h"
#include "ui/piechart/piechart.h"

namespace ferrow::ui::testing {
namespace {

using CommandsFromMenu = CommandsTest;

// One row of the table below: the object name of a menu item and the builder call that yields the
// text the command must append. A new command without a dialog is covered by adding a row.
struct PlainCommand {
    const char* item;
    // All builders are wrapped to this one signature. Those that take no prepayments ignore the
    // second argument, so the loop can treat the rows alike.
    std::function<ReportOutput(const ReportContext&, const PrepaymentLoad&)> build;
};

TEST_F(CommandsFromMenu, CommandsWithoutDialogsAppendTheirBuildersText) {
    const PlainCommand kCommands[] = {
        {"FullDetail", [](auto& c, auto& p) { return FullDetailReport(c, p); }},
        {"AmortPayment", [](auto& c, auto&) { return PaymentReport(c); }},
        {"Yearly_Summary", [](auto& c, auto& p) { return YearlySummaryReport(c, p); }},
        {"ReportsCost", [](auto& c, auto&) { return CostOfLoanReport(c); }},
        {"ReportsRate", [](auto& c, auto&) { return RateComparisonReport(c); }},
        {"ReportsPrePayment", [](auto& c, auto& p) { return PrepaymentAnalysisReport(c, p); }},
    };
    OpenHouseAndCar();
    state->ownerName = "Pat Doe";
    for (const PlainCommand& command : kCommands) {
        SCOPED_TRACE(command.item);
        // Set anew for each row, or the report of the row before would become part of the text
        // this one starts from.
        state->workspace.SetText(kBefore);
        // Built before the command runs, since Context() takes the workspace as it is now. After
        // Trigger it would already hold the report, and the expected text would contain it twice.
        const ReportOutput expected = command.build(Context(), ActivePrepayments());
        // Without this, a builder that returned just the earlier notes would match a command that
        // did nothing.
        ASSERT_GT(expected.workspace.size(), std::string(kBefore).size());
        Trigger(command.item);
        EXPECT_TRUE(SameReportText(expected.workspace, Workspace()));
        // The messages are not cleared between rows, so one message fails this row and those after
        // it.
        EXPECT_TRUE(platform.messages.empty());
    }
}

TEST_F(CommandsFromMenu, MissingDetailFileIsToldAndTheReportStillWritten) {
    OpenHouseAndCar();
    // Removed after the loans are opened, since opening them wrote the file, and before
    // ActivePrepayments(), so that builder and command both meet the missing file.
    std::filesystem::remove(dir / HouseLoan().PrepayFileName.Trimmed());
    const ReportOutput expected = FullDetailReport(Context(), ActivePrepayments());
    // Exactly one message is required here, so the comparison below cannot pass on two empty
    // lists.
    ASSERT_EQ(expected.messages.size(), 1u);
    Trigger("FullDetail");
    EXPECT_EQ(platform.messages, expected.messages);
    EXPECT_TRUE(SameReportText(expected.workspace, Workspace()));
}

TEST_F(CommandsFromMenu, BalloonAppendsItsReportAndItsNote) {
    OpenHouseAndCar();
    state->workspace.SetText(kBefore);
    // The amount is kept as typed, with dollar sign and comma. The same strings go to the builder
    // and into the boxes, so both have to parse them alike.
    const BalloonEntry entry{"60", "$1,500"};  // far below the balance: the note is shown
    const ReportOutput expected = BalloonReport(Context(), ActivePrepayments(), entry);
    ASSERT_EQ(expected.messages.size(), 1u);
    // The script has to be registered before Trigger, because the dialog opens and is answered
    // during that call.
    platform.OnModal("BalloonPymt", [](QWidget& w) {
        Type(w, "NumPymts", "60");
        Type(w, "BalloonAmount", "$1,500");
        Click(w, "Command1");
    });
    Trigger("AmortBalloon");
    // Compared with an empty list instead of asking for empty(), so that a failure prints what was
    // left open.
    EXPECT_EQ(platform.modalLeftOpen, std::vector<std::string>{});
    EXPECT_EQ(platform.messages, expected.messages);
    EXPECT_TRUE(SameReportText(expected.workspace, Workspace()));
}

TEST_F(CommandsFromMenu, RemainingBalanceAsOfTodayUsesTheSystemDate) {
    OpenHouseAndCar();
    // The fake date comes first: both AsOfTodayPayments and Context() read it, and the command
    // must see the same day.
    platform.today = CivilDate{1996, 3, 7};
    const RemainingEntry entry{AsOfTodayPayments(state->db.CurrentLoan, platform.today)};
    const ReportOutput expected = RemainingBalanceReport(Context(), ActivePrepayments(), entry);
    // No number is typed, so the count of payments has to come from the date.
    platform.OnModal("RemainingBalance", [](QWidget& w) {
        Choose(w, "Option1");
        Click(w, "okbutton");
    });
    Trigger("AmortRemaining");
    EXPECT_TRUE(SameReportText(expected.workspace, Workspace()));
}

TEST_F(CommandsFromMenu, EquityAppendsItsReport) {
    OpenHouseAndCar();
    const EquityEntry entry{"24", "150,000"};
    const ReportOutput expected = EquityReport(Context(), ActivePrepayments(), entry);
    platform.OnModal("Equity", [](QWidget& w) {
        Type(w, "pymts", "24");
        Type(w, "value", "150,000");
        Click(w, "Command1");
    });
    Trigger("ReportsEquity");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(SameReportText(expected.workspace, Workspace()));
}

// The amortizing commands read the prepayments of the loan that is active now, not a table
// that an earlier command left for another loan.
TEST_F(CommandsFromMenu, AmortizingCommandsUseTheActiveLoansPrepayments) {
    OpenHouseAndCar();
    Trigger("FullDetail");  // fills the shared table for the house
    // The house was opened first, so one step forward makes the car the active loan.
    menu->NextRecord();
    ASSERT_EQ(state->db.CurrentLoan.Title.Trimmed(), "Car");
    // Drops the house's Full Detail report, so the search for the prepayment below looks at the
    // car's report alone.
    state->workspace.SetText("");
    // Twelve payments take in the car's 1000 at payment 5. The house's table would give 500 at
    // payment 3 instead, its second 500 coming only at payment 15, so a stale table changes the
    // report.
    const RemainingEntry entry{"12"};
    const ReportOutput expected = RemainingBalanceReport(Context(), ActivePrepayments(), entry);
    ASSERT_NE(expected.workspace.find("1,000.00"), std::string::npos);  // the car's prepayment
    platform.OnModal("RemainingBalance", [](QWidget& w) {
        Type(w, "NumPymts", "12");
        Click(w, "okbutton");
    });
    Trigger("AmortRemaining");
    EXPECT_TRUE(SameReportText(expected.workspace, Workspace()));
}

// A menu item, the dialog it opens and the entries made before that dialog is closed. Two items
// may share a dialog, as ReportsEquity and GEstValue do.
struct CancelCase {
    const char* item;
    const char* dialog;
    std::function<void(QWidget&)> fill;
};

// Closing a dialog by its close command or Escape cancels the command: no report start, no
// header, no message, whatever the boxes hold.
TEST_F(CommandsFromMenu, ClosingADialogWithoutOkLeavesTheWorkspaceAsItWas) {
    const CancelCase kCases[] = {
        {"AmortBalloon", "BalloonPymt", [](QWidget& w) { Type(w, "NumPymts", "12"); }},
        {"AmortRemaining", "RemainingBalance", [](QWidget& w) { Type(w, "NumPymts", "12"); }},
        {"ReportsEquity", "Equity",
         [](QWidget& w) {
             // Zero payments and an empty value are to pass without a message, since a cancelled
             // dialog's entries are not to be judged.
             Type(w, "pymts", "0");
             Type(w, "value", "");
         }},
        {"ReportsYearly", "PrintSelection", [](QWidget& w) { Choose(w, "OptionP"); }},
        {"GEstValue", "Equity",
         [](QWidget& w) {
             Type(w, "pymts", "12");
             Type(w, "value", "200000");
         }},
    };
    OpenHouseAndCar();
    for (const CancelCase& c : kCases) {
        // Each of the five cases is run with both ways of closing, ten runs in all. The two
        // helpers are static members, so plain function pointers to them can be listed and
        // compared.
        for (auto close : {&CommandsTest::CloseWindow, &CommandsTest::PressEscape}) {
            SCOPED_TRACE(std::string(c.item) +
                         (close == &CommandsTest::PressEscape ? " Escape" : " close"));
            state->workspace.SetText(kBefore);
            platform.OnModal(c.dialog, [&](QWidget& w) {
                c.fill(w);
                close(w);
                EXPECT_FALSE(w.isVisible());
            });
            Trigger(c.item);
            // An exact comparison, not SameReportText: the workspace has to be the very same text.
            EXPECT_EQ(Workspace(), kBefore);
            EXPECT_TRUE(platform.messages.empty());
            EXPECT_TRUE(platform.printer.empty());
            EXPECT_EQ(commands().PieChartWindow(), nullptr);
        }
    }
}

// --- The yearly schedule -------------------------------------------------------------------

std::vector<std::string> PrinterLog(const std::vector<PrintOp>& job) {
    // Puts a job into the text form in which the fake printer logs it, so the two can be compared
    // line by line. A SetFont of Times New Roman at 12 becomes "font Times New Roman 12".
    std::vector<std::string> log;
    for (const PrintOp& op : job) {
        switch (op.kind) {
            case PrintOp::Kind::SetFont:
                log.push_back("font " + op.text + " " + std::to_string(op.pointSize));
                break;
            case PrintOp::Kind::Line:
                log.push_back("print " + op.text);
                break;
            case PrintOp::Kind::NewPage:
                log.push_back("newpage");
                break;
            case PrintOp::Kind::EndJob:
                log.push_back("enddoc");
                break;
        }
    }
    return log;
}

using YearlyFromMenu = CommandsTest;

TEST_F(YearlyFromMenu, SingleYearReplacesTheWorkspaceWithoutPrinting) {
    OpenHouseAndCar();
    state->workspace.SetText(kBefore);
    YearlySelection selection;
    selection.startYear = "1996";
    // The script below types only the start year, so this stands for the number of years the
    // dialog holds when left untouched.
    selection.numYears = " 1";
    const YearlyOutput expected = YearlyScheduleReport(Context(), ActivePrepayments(), selection);
    // The context did hold the earlier notes; their absence here shows that a single year replaces
    // the text where a continuous report appends.
    ASSERT_EQ(expected.workspace.find("Earlier notes"), std::string::npos);
    platform.OnModal("PrintSelection", [](QWidget& w) {
        Type(w, "SYear", "1996");
        Click(w, "Command1");
    });
    Trigger("ReportsYearly");
    EXPECT_TRUE(SameReportText(expected.workspace, Workspace()));
    EXPECT_TRUE(platform.printer.empty());
    EXPECT_EQ(Text("ProcessingYear"), " ");
    // Together with the count below: the hourglass was shown at least once and the pointer was put
    // back afterwards.
    EXPECT_EQ(platform.pointer, Pointer::Default);
    EXPECT_GE(platform.hourglassCount, 1);
}

TEST_F(YearlyFromMenu, ContinuousAppendsShowsProgressAndKeepsTheEndInView) {
    OpenHouseAndCar();
    state->workspace.SetText(kBefore);
    YearlySelection selection;
    selection.continuous = true;
    selection.startYear = "1995";
    selection.numYears = "3";
    std::vector<std::string> expectedProgress;
    const YearlyOutput expected = YearlyScheduleReport(
        Context(), ActivePrepayments(), selection,
        [&](const YearlyProgress& p) { expectedProgress.push_back(p.processingYear); });
    // One call for each year asked for, 1995 to 1997.
    ASSERT_EQ(expectedProgress.size(), 3u);

    // What ProcessingYear shows while the report runs, and what the workspace holds then.
    std::vector<std::string> progress;
    std::vector<std::size_t> workspaceSizes;
    // Connected only after the expected text is built, so it sees the command's own run.
    // textChanged fires only when the text differs, so a year set twice would be noted once.
    const QMetaObject::Connection watch = QObject::connect(
        Control<QLineEdit>("ProcessingYear"), &QLineEdit::textChanged, [&](const QString& text) {
            progress.push_back(text.toStdString());
            workspaceSizes.push_back(Workspace().size());
        });
    platform.OnModal("PrintSelection", [](QWidget& w) {
        Choose(w, "OptC");
        Type(w, "SYear", "1995");
        Type(w, "NumYears", "3");
        Click(w, "Command1");
    });
    Trigger("ReportsYearly");
    // The lambda refers to vectors local to this test while the main window belongs to the
    // fixture. Left connected, a later change of the box would write to vectors that are gone.
    QObject::disconnect(watch);

    EXPECT_TRUE(SameReportText(expected.workspace, Workspace()));
    // After the last year the box is blanked with a single space, which makes a fourth change.
    expectedProgress.push_back(" ");
    EXPECT_EQ(progress, expectedProgress);
    // Each year's block is in the workspace by the time the next year is shown.
    ASSERT_EQ(workspaceSizes.size(), 4u);
    // The first size is taken before any year's block is written, the second after the first
    // block, the third after the second. The fourth, taken as the box is blanked, is only counted.
    EXPECT_LT(workspaceSizes[0], workspaceSizes[1]);
    EXPECT_LT(workspaceSizes[1], workspaceSizes[2]);
    const QTextCursor cursor = menu->Buffer()->textCursor();
    // Qt counts the closing paragraph separator as a character, so the last cursor position is one
    // less than the count: a document holding "abc" counts 4 and ends at 3.
    EXPECT_EQ(cursor.selectionEnd(), menu->Buffer()->document()->characterCount() - 1);
    // The last character is left selected, not just the cursor placed behind it.
    EXPECT_EQ(cursor.selectionEnd() - cursor.selectionStart(), 1);
}

TEST_F(YearlyFromMenu, PrintedReportSendsTwoYearsToAPageAndEndsTheJob) {
    OpenHouseAndCar();
    YearlySelection selection;
    selection.printed = true;
    selection.continuous = true;
    selection.startYear = "1995";
    selection.numYears = "3";
    const YearlyOutput expected = YearlyScheduleReport(Context(), ActivePrepayments(), selection);
    platform.OnModal("PrintSelection", [](QWidget& w) {
        Choose(w, "OptionP");
        Choose(w, "OptC");
        Type(w, "SYear", "1995");
        Type(w, "NumYears", "3");
        Click(w, "Command1");
    });
    Trigger("ReportsYearly");

    EXPECT_EQ(platform.printer, PrinterLog(expected.printJob));
    // Three years and the block after the loop: 16 print items each, a new page before the
    // third, the font first and the end of the job last.
    const auto& log = platform.printer;
    // That is 67 entries: the font at 0, the first two years at 1 to 32, the new page at 33, the
    // third year at 34 to 49, the last block at 50 to 65 and the end of the job at 66.
    ASSERT_EQ(log.size(), 1u + 4 * 16 + 1 + 1);
    EXPECT_EQ(log.front(), "font Times New Roman 12");
    EXPECT_EQ(log.back(), "enddoc");
    EXPECT_EQ(log[1 + 2 * 16], "newpage");
    // The block after the loop starts no page of its own; it shares the second page with the third
    // year.
    EXPECT_EQ(std::count(log.begin(), log.end(), "newpage"), 1);
    // Entry 17 opens the second year's block. The cut keeps "print " (6), five blanks and 55
    // equals signs, so whatever follows on that line is not compared.
    EXPECT_EQ(log[1 + 16].substr(0, 6 + 5 + 55), "print      " + std::string(55, '='));
}

}  // namespace
}  // namespace ferrow::ui::testing

namespace ferrow::ui::testing {
namespace {

// Most reports hand the keyboard back to the main window; Full Detail and the yearly summary
// leave it where it was (here: the pie chart window).
TEST_F(CommandsFromMenu, FocusGoesBackToTheMainWindowWhereTheReportSaysSo) {
    // mainWindow tells which window must be active after the command: the main window, or the
    // chart that was active before it.
    struct Row {
        const char* item;
        bool mainWindow;
    };
    const Row kRows[] = {{"AmortPayment", true}, {"ReportsCost", true},
                         {"ReportsRate", true},  {"ReportsPrePayment", true},
                         {"FullDetail", false},  {"Yearly_Summary", false}};
    OpenHouseAndCar();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.item);
        // Repeated for each row, since the command of the row before may have moved the focus away
        // from the chart.
        Trigger("GCost");
        PieChart* chart = commands().PieChartWindow();
        ASSERT_NE(chart, nullptr);
        chart->activateWindow();
        // Activation reaches the application through events, so they are processed before the
        // active window is asked for, here and again after the command.
        QCoreApplication::processEvents();
        // Some platforms do not activate windows on request. The skip leaves the whole test, not
        // just this row.
        if (QApplication::activeWindow() != chart) GTEST_SKIP() << "no window activation here";
        Trigger(row.item);
        QCoreApplication::processEvents();
        // The cast gives both branches of the conditional a common type, as the two pointers are
        // of different window classes.
        EXPECT_EQ(QApplication::activeWindow(),
                  row.mainWindow ? static_cast<QWidget*>(menu.get()) : chart);
    }
    commands().PieChartWindow()->close();
}

}  // namespace
}  // namespace ferrow::ui::testing
