// The report commands of the Details, Reports, Graphs and Finance menus. Each command takes the
// active loan, the owner, the system date and the workspace text, asks its dialog if it has one,
// calls its report builder, shows the builder's messages and puts the result in the workspace.
// The option dialogs live as long as the main window (hidden between uses); the pie chart
// window lives until the user closes it.
#pragma once

#include <QObject>
#include <QPointer>
#include <string>

#include "reports/piechart.h"
#include "reports/report.h"
#include "storage/prepayments.h"

namespace ferrow::ui {

struct AppState;
class BalloonPymt;
class Equity;
class MainMenu;
class PieChart;
class PrintSelection;
class RemainingBalance;

// Writes `after` into the workspace that holds `before`: by appending when it only grew, so
// the user's place in the text stays where it was.
void WriteWorkspace(MainMenu& mainMenu, const std::string& before, const std::string& after);

class ReportCommands : public QObject {
    Q_OBJECT

  public:
    ReportCommands(AppState& state, MainMenu& mainMenu);

    // Connects the menu items of `mainMenu` to the commands and enables them; the commands
    // live as long as the window.
    static ReportCommands* Install(MainMenu& mainMenu, AppState& state);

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
    BalloonPymt& balloonPymt();
    RemainingBalance& remainingBalance();
    Equity& equity();
    PrintSelection& printSelection();
    // The open pie chart window, or nullptr.
    PieChart* pieChart() const;

  private:
    ReportContext Context() const;
    // The active loan's prepayments, also kept in the shared table.
    PrepaymentLoad LoadActivePrepayments();
    // Shows the messages in order, then puts the text in the workspace.
    void Finish(const ReportContext& context, const ReportOutput& output);
    void FocusMainWindow();
    void SelectWorkspaceEnd();
    void ShowChart(const PieChartData& chart);

    AppState& state_;
    MainMenu& mainMenu_;
    BalloonPymt* balloonPymt_ = nullptr;
    RemainingBalance* remainingBalance_ = nullptr;
    Equity* equity_ = nullptr;
    PrintSelection* printSelection_ = nullptr;
    QPointer<PieChart> pieChart_;
};

}  // namespace ferrow::ui
