// The report commands of the Details, Reports, Graphs and Finance menus. Each command takes the
// active loan, the owner, the system date and the workspace text, asks its dialog if it has one,
// calls its report builder, shows the builder's messages and puts the result in the workspace
// (AppState's Workspace); it knows the main window only as the parent of its dialogs.
// The option dialogs live as long as the main window (hidden between uses); the pie chart
// window lives until the user closes it.
#pragma once

#include <QObject>
#include <QPointer>
#include <optional>
#include <string>

#include "reports/piechart.h"
#include "reports/report.h"
#include "storage/prepayments.h"

namespace ferrow::ui {

struct AppState;
class BalloonPymt;
class Equity;
class PieChart;
class PrintSelection;
class RemainingBalance;
class YearlyFeed;

class ReportCommands : public QObject {
    Q_OBJECT

  public:
    ReportCommands(AppState& state, QWidget& window);

    // Connects the menu items of `window` (found by their names, FullDetail, GCost, ...) to the
    // commands; the commands live as long as the window.
    static ReportCommands* Install(QWidget& window, AppState& state);

    // Details.
    void FullDetail();
    void ShowPayment();
    void BalloonPayment();
    void RemainingBalanceReport();
    // Reports.
    void YearlySchedule();
    void YearlySummary();
    void CostOfLoan();
    void EquityVsBalance();
    void RateComparison();
    void PrepaymentAnalysis();
    // Graphs.
    void CostOfLoanChart();
    void EstimatedValueChart();
    void PrepaymentSavingsChart();
    // Finance.
    void FindFutureValue();
    void FindPresentValue();
    void FindInterestRate();
    void OpenLoanSolver();

    // The dialogs, created on first use.
    BalloonPymt& BalloonDialog();
    RemainingBalance& RemainingBalanceDialog();
    Equity& EquityDialog();
    PrintSelection& PrintSelectionDialog();
    // The open pie chart window, or nullptr.
    PieChart* PieChartWindow() const;

  signals:
    // The yearly schedule's progress text ("Processing Year: 1994", and " " when done).
    void ProgressShown(const QString& text);
    // A command that ran a window of its own is done: the main window takes the focus back.
    void ReturnFocus();

  private:
    // Shows the schedule's years as the builder's thread makes them, until it is done.
    void ShowYears(YearlyFeed& feed, bool continuous);
    // The loan the command describes: the active record, or nullopt after "No Active Records
    // on File!" (an empty or purged database), before any dialog opens.
    std::optional<LoanRecord> ActiveLoan();
    ReportContext Context(const LoanRecord& loan) const;
    // The loan's prepayments, read afresh from its detail file. The shared table stays
    // CurrentLoan's: the active loan is another record while a new one is being typed.
    PrepaymentLoad LoadActivePrepayments(const LoanRecord& loan);
    // Shows the messages in order, then puts the text in the workspace.
    void Finish(const ReportContext& context, const ReportOutput& output);
    void ShowChart(const PieChartData& chart);

    AppState& state_;
    QWidget& window_;
    BalloonPymt* balloonPymt_ = nullptr;
    RemainingBalance* remainingBalance_ = nullptr;
    Equity* equity_ = nullptr;
    PrintSelection* printSelection_ = nullptr;
    QPointer<PieChart> pieChart_;
};

}  // namespace ferrow::ui
