// The report commands: context in, builder call, messages and workspace out. A dialog closed by
// its close command or Escape cancels its command before anything is written, so the workspace
// stays exactly as it was; the commands that amortize always read the active loan's prepayments
// afresh, never a table left over from another loan.
#include "ui/reports/reportcommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <memory>

#include "reports/reports.h"
#include "reports/yearly.h"
#include "storage/prepayments.h"
#include "ui/appstate.h"
#include "ui/dialogs/balloonpymt.h"
#include "ui/dialogs/equity.h"
#include "ui/dialogs/printselection.h"
#include "ui/dialogs/remainingbalance.h"
#include "ui/loansolver/loansolver.h"
#include "ui/mainmenu/mainmenu.h"
#include "ui/piechart/piechart.h"
#include "ui/valueofmoney/valueofmoney.h"
#include "ui/workspaceface.h"

namespace ferrow::ui {

namespace {

// Opens the calculator for one question and destroys it afterwards, so that the next opening
// starts with every row visible and empty.
void OpenCalculator(AppState& state, MainMenu& mainMenu, const QString& title,
                    std::initializer_list<ValueOfMoney::Row> hidden) {
    auto window = std::make_unique<ValueOfMoney>(state, mainMenu);
    window->SetMode(title, hidden);
    state.platform.RunModal(*window);
}

void Replay(AppState& state, const std::vector<PrintOp>& job) {
    Platform& platform = state.platform;
    for (const PrintOp& op : job) {
        switch (op.kind) {
            case PrintOp::Kind::SetFont:
                platform.PrinterSetFont(PrintFace(state.fixedWidthWorkspace, op.text),
                                        op.pointSize);
                break;
            case PrintOp::Kind::Line:
                platform.PrinterPrint(op.text);
                break;
            case PrintOp::Kind::NewPage:
                platform.PrinterNewPage();
                break;
            case PrintOp::Kind::EndJob:
                platform.PrinterEndDoc();
                break;
        }
    }
}

}  // namespace

void WriteWorkspace(MainMenu& mainMenu, const std::string& before, const std::string& after) {
    if (after.size() >= before.size() && after.compare(0, before.size(), before) == 0) {
        if (after.size() > before.size()) mainMenu.appendWorkspaceText(after.substr(before.size()));
    } else {
        mainMenu.setWorkspaceText(after);
    }
}

ReportCommands::ReportCommands(AppState& state, MainMenu& mainMenu)
    : QObject(&mainMenu), state_(state), mainMenu_(mainMenu) {
    setObjectName("ReportCommands");
}

ReportCommands* ReportCommands::Install(MainMenu& mainMenu, AppState& state) {
    auto* commands = new ReportCommands(state, mainMenu);
    const struct {
        const char* item;
        void (ReportCommands::*command)();
    } kItems[] = {
        {"FullDetail", &ReportCommands::FullDetail},
        {"AmortPayment", &ReportCommands::ShowPayment},
        {"AmortBalloon", &ReportCommands::BalloonPayment},
        {"AmortRemaining", &ReportCommands::RemainingBalanceReport},
        {"ReportsYearly", &ReportCommands::YearlySchedule},
        {"Yearly_Summary", &ReportCommands::YearlySummary},
        {"ReportsCost", &ReportCommands::CostOfLoan},
        {"ReportsEquity", &ReportCommands::EquityVsBalance},
        {"ReportsRate", &ReportCommands::RateComparison},
        {"ReportsPrePayment", &ReportCommands::PrepaymentAnalysis},
        {"GCost", &ReportCommands::CostOfLoanChart},
        {"GEstValue", &ReportCommands::EstimatedValueChart},
        {"GPrepayment", &ReportCommands::PrepaymentSavingsChart},
        {"FutureValue", &ReportCommands::FindFutureValue},
        {"PresentValue", &ReportCommands::FindPresentValue},
        {"InterestRate", &ReportCommands::FindInterestRate},
        {"LoanSolver", &ReportCommands::OpenLoanSolver},
    };
    for (const auto& entry : kItems) {
        QAction* action = mainMenu.action(entry.item);
        if (!action) continue;
        connect(action, &QAction::triggered, commands, entry.command);
        action->setEnabled(true);
    }
    return commands;
}

// --- Shared steps ------------------------------------------------------------------------------

std::optional<LoanRecord> ReportCommands::ActiveLoan() {
    return ferrow::ActiveLoan(state_.db, state_.platform);
}

ReportContext ReportCommands::Context(const LoanRecord& loan) const {
    ReportContext context;
    context.loan = loan;
    context.owner = state_.ownerName;
    context.date = state_.platform.Today();
    context.workspace = mainMenu_.workspaceText();
    return context;
}

PrepaymentLoad ReportCommands::LoadActivePrepayments(const LoanRecord& loan) {
    PrepaymentLoad load = LoadPrepayments(*state_.db.Fs, state_.db.Dir, loan);
    state_.db.Prepayments = load.table;
    return load;
}

void ReportCommands::Finish(const ReportContext& context, const ReportOutput& output) {
    ShowAll(state_.platform, output.messages);
    WriteWorkspace(mainMenu_, context.workspace, output.workspace);
}

void ReportCommands::FocusMainWindow() {
    mainMenu_.activateWindow();
    QWidget* focus = mainMenu_.focusWidget();
    (focus ? focus : mainMenu_.buffer())->setFocus();
}

void ReportCommands::SelectWorkspaceEnd() {
    QPlainTextEdit* buffer = mainMenu_.buffer();
    QTextCursor cursor(buffer->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    buffer->setTextCursor(cursor);
    buffer->ensureCursorVisible();
}

PieChart* ReportCommands::pieChart() const { return pieChart_.data(); }

BalloonPymt& ReportCommands::balloonPymt() {
    if (!balloonPymt_) balloonPymt_ = new BalloonPymt(state_.platform, &mainMenu_);
    return *balloonPymt_;
}

RemainingBalance& ReportCommands::remainingBalance() {
    if (!remainingBalance_) remainingBalance_ = new RemainingBalance(state_, &mainMenu_);
    return *remainingBalance_;
}

Equity& ReportCommands::equity() {
    if (!equity_) equity_ = new Equity(state_.platform, &mainMenu_);
    return *equity_;
}

PrintSelection& ReportCommands::printSelection() {
    if (!printSelection_) printSelection_ = new PrintSelection(&mainMenu_);
    return *printSelection_;
}

// --- Details -----------------------------------------------------------------------------------

void ReportCommands::FullDetail() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    // Leaves the focus where it was.
    const PrepaymentLoad load = LoadActivePrepayments(*loan);
    const ReportContext context = Context(*loan);
    Finish(context, FullDetailReport(context, load));
}

void ReportCommands::ShowPayment() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    const ReportContext context = Context(*loan);
    Finish(context, PaymentReport(context));
    FocusMainWindow();
}

void ReportCommands::BalloonPayment() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    BalloonPymt& dialog = balloonPymt();
    dialog.Prepare();
    state_.platform.RunModal(dialog);
    if (!dialog.confirmed()) return;
    const PrepaymentLoad load = LoadActivePrepayments(*loan);
    const ReportContext context = Context(*loan);
    Finish(context, BalloonReport(context, load, dialog.entry()));
    FocusMainWindow();
}

void ReportCommands::RemainingBalanceReport() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    RemainingBalance& dialog = remainingBalance();
    dialog.Prepare();
    state_.platform.RunModal(dialog);
    if (!dialog.confirmed()) return;
    const PrepaymentLoad load = LoadActivePrepayments(*loan);
    const ReportContext context = Context(*loan);
    Finish(context, ferrow::RemainingBalanceReport(context, load, dialog.entry()));
    FocusMainWindow();
}

// --- Reports -----------------------------------------------------------------------------------

void ReportCommands::YearlySchedule() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    PrintSelection& dialog = printSelection();
    dialog.Prepare(state_.platform.Today());
    state_.platform.RunModal(dialog);
    if (!dialog.confirmed()) return;
    const YearlySelection selection = dialog.selection();

    HourglassScope hourglass(state_.platform);
    PrepaymentLoad load = LoadActivePrepayments(*loan);
    // A missing detail file is told before the walk starts, as the schedule then runs with
    // what could be read.
    if (load.message) state_.platform.Show(*load.message);
    load.message.reset();

    const ReportContext context = Context(*loan);
    QLineEdit* progress = mainMenu_.processingYear();
    std::string shown = context.workspace;
    const YearlyObserver observer = [&](const YearlyProgress& step) {
        progress->setText(QString::fromStdString(step.processingYear));
        WriteWorkspace(mainMenu_, shown, step.workspace);
        shown = step.workspace;
        if (selection.continuous) SelectWorkspaceEnd();
        // One thread and no timers: paint now, or the year would never be seen. User input
        // waits until the report is done.
        progress->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const YearlyOutput out = YearlyScheduleReport(context, load, selection, observer);

    ShowAll(state_.platform, out.messages);
    WriteWorkspace(mainMenu_, shown, out.workspace);
    if (out.selectEnd) SelectWorkspaceEnd();
    Replay(state_, out.printJob);
    progress->setText(" ");
}

void ReportCommands::YearlySummary() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    const PrepaymentLoad load = LoadActivePrepayments(*loan);
    const ReportContext context = Context(*loan);
    Finish(context, YearlySummaryReport(context, load));
}

void ReportCommands::CostOfLoan() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    const ReportContext context = Context(*loan);
    Finish(context, CostOfLoanReport(context));
    FocusMainWindow();
}

void ReportCommands::EquityVsBalance() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    Equity& dialog = equity();
    dialog.Prepare();
    state_.platform.RunModal(dialog);
    if (!dialog.confirmed()) return;
    const PrepaymentLoad load = LoadActivePrepayments(*loan);
    const ReportContext context = Context(*loan);
    Finish(context, EquityReport(context, load, dialog.entry()));
    FocusMainWindow();
}

void ReportCommands::RateComparison() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    const ReportContext context = Context(*loan);
    Finish(context, RateComparisonReport(context));
    FocusMainWindow();
}

void ReportCommands::PrepaymentAnalysis() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    const PrepaymentLoad load = LoadActivePrepayments(*loan);
    const ReportContext context = Context(*loan);
    Finish(context, PrepaymentAnalysisReport(context, load));
    FocusMainWindow();
}

// --- Graphs ------------------------------------------------------------------------------------

void ReportCommands::ShowChart(const PieChartData& chart) {
    const std::optional<PieDrawing> drawing = DrawPieChart(
        chart, PieChart::PictureWidth(), PieChart::PictureHeight(), PieChart::LegendTextHeight());
    if (!drawing) {
        state_.platform.Show(Message{"Error with PieChart values...can not generate", kProgramTitle,
                                     MessageIcon::Question});
        return;
    }
    if (!pieChart_) pieChart_ = new PieChart(state_.platform, &mainMenu_);
    pieChart_->Draw(chart, *drawing);
    pieChart_->show();
    pieChart_->raise();
    pieChart_->activateWindow();
}

void ReportCommands::CostOfLoanChart() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    ShowChart(ferrow::CostOfLoanChart(*loan));
}

void ReportCommands::EstimatedValueChart() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    Equity& dialog = equity();
    dialog.Prepare();
    state_.platform.RunModal(dialog);
    if (!dialog.confirmed()) return;
    const PrepaymentLoad load = LoadActivePrepayments(*loan);
    if (load.message) state_.platform.Show(*load.message);
    ShowChart(ferrow::EstimatedValueChart(*loan, load.table, dialog.entry()));
}

void ReportCommands::PrepaymentSavingsChart() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    const PrepaymentLoad load = LoadActivePrepayments(*loan);
    if (load.message) state_.platform.Show(*load.message);
    ShowChart(ferrow::PrepaymentSavingsChart(*loan, load.table));
}

// --- Finance -----------------------------------------------------------------------------------

using Row = ValueOfMoney::Row;

void ReportCommands::FindFutureValue() {
    OpenCalculator(state_, mainMenu_, "Future Value of Money",
                   {Row::FutureValue, Row::MonthlyPayment});
    FocusMainWindow();
}

void ReportCommands::FindPresentValue() {
    OpenCalculator(state_, mainMenu_, "Present Value of Money",
                   {Row::PresentValue, Row::MonthlyPayment});
    FocusMainWindow();
}

void ReportCommands::FindInterestRate() {
    OpenCalculator(state_, mainMenu_, "Interest Rate", {Row::FutureValue, Row::InterestRate});
    FocusMainWindow();
}

// The solver keeps its boxes only while it is open, like the calculator.
void ReportCommands::OpenLoanSolver() {
    LoanSolver window(state_, mainMenu_);
    state_.platform.RunModal(window);
    FocusMainWindow();
}

}  // namespace ferrow::ui
