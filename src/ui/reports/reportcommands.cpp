// The report commands: context in, builder call, messages and workspace out. A dialog closed by
// its close command or Escape cancels its command before anything is written, so the workspace
// stays exactly as it was; the commands that amortize always read the active loan's prepayments
// afresh, never a table left over from another loan.
#include "ui/reports/reportcommands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
#include "ui/menuitems.h"
#include "ui/piechart/piechart.h"
#include "ui/reports/yearlyfeed.h"
#include "ui/valueofmoney/valueofmoney.h"
#include "ui/workspaceface.h"

namespace ferrow::ui {

namespace {

// Opens the calculator for one question and destroys it afterwards, so that the next opening
// starts with every row visible and empty.
void OpenCalculator(AppState& state, QWidget& parent, const QString& title,
                    std::initializer_list<ValueOfMoney::Row> hidden) {
    // The unique_ptr destroys the window at return, also when RunModal throws; a destroyed child
    // leaves its parent's list, so `parent` does not delete it a second time.
    auto window = std::make_unique<ValueOfMoney>(state, &parent);
    window->SetMode(title, hidden);
    state.platform.RunModal(*window);
}

// About one frame of a 60 Hz screen.
constexpr qint64 kFrameMilliseconds = 16;

// Tells the platform a finished job in the order it was recorded. The Qt platform keeps what it is
// told until PrinterEndDoc, so it is the EndJob entry that brings up the preview; an empty job
// does nothing.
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

// `window` is the QObject parent and deletes this object, so callers must not; `state` is kept by
// reference and must outlive it.
ReportCommands::ReportCommands(AppState& state, QWidget& window)
    : QObject(&window), state_(state), window_(window) {
    setObjectName("ReportCommands");
}

ReportCommands* ReportCommands::Install(QWidget& window, AppState& state) {
    auto* commands = new ReportCommands(state, window);
    // The one list of the report menu items and their commands.
    ConnectMenuItems<ReportCommands>(
        window, commands,
        {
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
        });
    return commands;
}

// --- Shared steps ------------------------------------------------------------------------------

std::optional<LoanRecord> ReportCommands::ActiveLoan() {
    // The ferrow:: is needed: inside the class the plain name finds this member, which hides the
    // free function and takes no arguments.
    return ferrow::ActiveLoan(state_.db, state_.platform);
}

// A snapshot for the builder, taken at the moment of the call. Commands with a dialog call it
// after the dialog has closed, so the workspace text in it is the one the report really starts
// from.
ReportContext ReportCommands::Context(const LoanRecord& loan) const {
    ReportContext context;
    context.loan = loan;
    context.owner = state_.ownerName;
    context.date = state_.platform.Today();
    context.workspace = state_.workspace.Text();
    return context;
}

PrepaymentLoad ReportCommands::LoadActivePrepayments(const LoanRecord& loan) {
    return LoadPrepayments(*state_.db.Fs, state_.db.Dir, loan);
}

// `context` must be the one `output` was built from: Write gets its workspace text as the state
// before the report and output.workspace as the state after.
void ReportCommands::Finish(const ReportContext& context, const ReportOutput& output) {
    ShowAll(state_.platform, output.messages);
    state_.workspace.Write(context.workspace, output.workspace);
}

PieChart* ReportCommands::PieChartWindow() const { return pieChart_.data(); }

// The four dialog getters keep plain pointers: `window_` owns the dialogs as their parent, and
// nothing here deletes them. A dialog that deleted itself on closing would leave its pointer
// dangling at the next use.
BalloonPymt& ReportCommands::BalloonDialog() {
    if (!balloonPymt_) balloonPymt_ = new BalloonPymt(state_.platform, &window_);
    return *balloonPymt_;
}

RemainingBalance& ReportCommands::RemainingBalanceDialog() {
    if (!remainingBalance_) remainingBalance_ = new RemainingBalance(state_, &window_);
    return *remainingBalance_;
}

Equity& ReportCommands::EquityDialog() {
    if (!equity_) equity_ = new Equity(state_.platform, &window_);
    return *equity_;
}

PrintSelection& ReportCommands::PrintSelectionDialog() {
    if (!printSelection_) printSelection_ = new PrintSelection(&window_);
    return *printSelection_;
}

// --- Details -----------------------------------------------------------------------------------

void ReportCommands::FullDetail() {
    // ActiveLoan has told the user already when it returns nullopt, so the commands just stop here
    // without a message of their own.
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
    emit ReturnFocus();
}

void ReportCommands::BalloonPayment() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    // The dialog comes before the file is read and the context is made: on nullopt the command
    // ends with nothing loaded, nothing written and no ReturnFocus.
    const std::optional<BalloonEntry> entry = AskEntry(state_.platform, BalloonDialog());
    if (!entry) return;
    const PrepaymentLoad load = LoadActivePrepayments(*loan);
    const ReportContext context = Context(*loan);
    Finish(context, BalloonReport(context, load, *entry));
    emit ReturnFocus();
}

void ReportCommands::RemainingBalanceReport() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    const std::optional<RemainingEntry> entry = AskEntry(state_.platform, RemainingBalanceDialog());
    if (!entry) return;
    const PrepaymentLoad load = LoadActivePrepayments(*loan);
    const ReportContext context = Context(*loan);
    Finish(context, ferrow::RemainingBalanceReport(context, load, *entry));
    emit ReturnFocus();
}

// --- Reports -----------------------------------------------------------------------------------

void ReportCommands::YearlySchedule() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    const std::optional<YearlySelection> chosen =
        AskEntry(state_.platform, PrintSelectionDialog(), state_.platform.Today());
    if (!chosen) return;
    const YearlySelection& selection = *chosen;

    HourglassScope hourglass(state_.platform);
    PrepaymentLoad load = LoadActivePrepayments(*loan);
    // A missing detail file is told before the walk starts, as the schedule then runs with
    // what could be read.
    if (load.message) state_.platform.Show(*load.message);
    // Cleared so that the builder, which gets `load`, cannot pass the same message on in
    // out.messages and have it shown twice.
    load.message.reset();

    // Taken after the message box. From here until the feed is done nothing but ShowYears should
    // change the workspace, since the builder counts its new text from the length of
    // context.workspace.
    const ReportContext context = Context(*loan);
    // The whole schedule is one undo step, however many years it adds.
    const Workspace::OneStep step(state_.workspace);
    // The builder's thread reads `context`, `load` and `selection` through references until it
    // ends. They are declared before `feed`, so they are destroyed after its destructor has joined
    // the thread, also when something below throws; keep that order.
    YearlyFeed feed(context, load, selection);
    ShowYears(feed, selection.continuous);
    // Output joins the builder's thread and throws its exception here, on the window's thread;
    // HandedOver is read below only after that.
    YearlyOutput& out = feed.Output();

    ShowAll(state_.platform, out.messages);
    Workspace& workspace = state_.workspace;
    // A continuous schedule has had its end appended through the feed already. For a single year
    // the finished text may differ from the last one shown: with 1200 characters handed over and
    // 1260 in out.workspace the sizes differ, so the text is set again; only at equal sizes is the
    // workspace's text fetched and compared.
    if (!selection.continuous &&
        (out.workspace.size() != feed.HandedOver() || workspace.Text() != out.workspace)) {
        workspace.SetText(out.workspace);
    }
    if (out.selectEnd) workspace.SelectLastCharacter();
    Replay(state_, out.printJob);
    emit ProgressShown(" ");
}

void ReportCommands::ShowYears(YearlyFeed& feed, bool continuous) {
    Workspace& workspace = state_.workspace;
    // Each year's block is added as it comes; the text before it is never copied or laid out
    // again. A single year replaces the workspace.
    // The first paint waits a frame too: a schedule done within one is shown once, at the end.
    QElapsedTimer sincePaint;
    sincePaint.start();
    for (;;) {
        // Sleeps at most one frame. The batch may be empty when no year came in time, or hold
        // several when the builder was faster than the window.
        const YearlyFeed::Batch batch = feed.Take(std::chrono::milliseconds(kFrameMilliseconds));
        for (const YearlyFeed::Year& year : batch.years) {
            if (!year.processingYear.empty())
                emit ProgressShown(QString::fromStdString(year.processingYear));
            if (year.replace) {
                workspace.SetText(year.text);
            } else {
                workspace.AppendDocumentText(year.shown);
            }
        }
        // Tested after the loop, as the last batch can carry years together with `done`; returning
        // first would lose them.
        if (batch.done) return;
        // One thread for the window and no timers: paint now, or the year would never be
        // seen; but no more often than a screen shows frames. User input waits until the
        // report is done.
        if (sincePaint.elapsed() >= kFrameMilliseconds) {
            // The end of what was added in view.
            workspace.Flush();
            if (continuous) workspace.SelectLastCharacter();
            // Were input let in, a menu item could start another command inside this loop and
            // write to the workspace while the builder still counts on it. Qt keeps the held-back
            // input for a later pass.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // Restarted after the paint, so its cost does not count: after a paint of 30 ms the
            // next one still waits until at least 16 ms more have gone into taking years.
            sincePaint.start();
        }
    }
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
    emit ReturnFocus();
}

void ReportCommands::EquityVsBalance() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    const std::optional<EquityEntry> entry = AskEntry(state_.platform, EquityDialog());
    if (!entry) return;
    const PrepaymentLoad load = LoadActivePrepayments(*loan);
    const ReportContext context = Context(*loan);
    Finish(context, EquityReport(context, load, *entry));
    emit ReturnFocus();
}

void ReportCommands::RateComparison() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    const ReportContext context = Context(*loan);
    Finish(context, RateComparisonReport(context));
    emit ReturnFocus();
}

void ReportCommands::PrepaymentAnalysis() {
    const std::optional<LoanRecord> loan = ActiveLoan();
    if (!loan) return;
    const PrepaymentLoad load = LoadActivePrepayments(*loan);
    const ReportContext context = Context(*loan);
    Finish(context, PrepaymentAnalysisReport(context, load));
    emit ReturnFocus();
}

// --- Graphs ------------------------------------------------------------------------------------

void ReportCommands::ShowChart(const PieChartData& chart) {
    // The drawing is worked out before a window need exist, which is why the sizes are asked of
    // the class and not of an object. When it fails, a chart window still open keeps its earlier
    // picture.
    const std::optional<PieDrawing> drawing = DrawPieChart(
        chart, PieChart::PictureWidth(), PieChart::PictureHeight(), PieChart::LegendTextHeight());
    if (!drawing) {
        state_.platform.Show(Message{"Error with PieChart values...can not generate", kProgramTitle,
                                     MessageIcon::Question});
        return;
    }
    // One window serves all three charts: while it exists it is drawn again, and a new one is made
    // only after the old one was destroyed.
    if (!pieChart_) pieChart_ = new PieChart(state_.platform, &window_);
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
    const std::optional<EquityEntry> entry = AskEntry(state_.platform, EquityDialog());
    if (!entry) return;
    const PrepaymentLoad load = LoadActivePrepayments(*loan);
    // A chart has no ReportOutput to carry messages, so the one from loading is shown here; the
    // chart is then drawn from load.table as it was read.
    if (load.message) state_.platform.Show(*load.message);
    ShowChart(ferrow::EstimatedValueChart(*loan, load.table, *entry));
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

// Each of the three questions hides the row of its own answer and one more: MonthlyPayment here
// and for the present value, FutureValue for the interest rate. They do not call ActiveLoan, so an
// empty database does not stop them here.
void ReportCommands::FindFutureValue() {
    OpenCalculator(state_, window_, "Future Value of Money",
                   {Row::FutureValue, Row::MonthlyPayment});
    emit ReturnFocus();
}

void ReportCommands::FindPresentValue() {
    OpenCalculator(state_, window_, "Present Value of Money",
                   {Row::PresentValue, Row::MonthlyPayment});
    emit ReturnFocus();
}

void ReportCommands::FindInterestRate() {
    OpenCalculator(state_, window_, "Interest Rate", {Row::FutureValue, Row::InterestRate});
    emit ReturnFocus();
}

// The solver keeps its boxes only while it is open, like the calculator.
void ReportCommands::OpenLoanSolver() {
    // RunModal has to block until the solver is closed, as the window is a local that is destroyed
    // at return.
    LoanSolver window(state_, &window_);
    state_.platform.RunModal(window);
    emit ReturnFocus();
}

}  // namespace ferrow::ui
