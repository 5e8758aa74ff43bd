#include "ui/loantools/loantoolcommands.h"

#include "reports/balancechart.h"
#include "storage/database.h"
#include "storage/prepayments.h"
#include "ui/appstate.h"
#include "ui/balancechart/balancechart.h"
#include "ui/mainmenu/mainmenu.h"
#include "ui/menuitems.h"
#include "ui/whatif/whatif.h"

namespace ferrow::ui {

LoanToolCommands::LoanToolCommands(AppState& state, QWidget& window)
    : QObject(&window), state_(state), window_(window) {
    setObjectName("LoanToolCommands");
}

LoanToolCommands* LoanToolCommands::Install(MainMenu& mainMenu, AppState& state) {
    auto* commands = new LoanToolCommands(state, mainMenu);
    ConnectMenuItems<LoanToolCommands>(
        mainMenu, commands,
        {
            {"WhatIf", &LoanToolCommands::OpenWhatIf},
            {"ReportsBalanceChart", &LoanToolCommands::ShowBalanceChart},
        });
    return commands;
}

// The window keeps its boxes only while it is open, like the loan solver.
void LoanToolCommands::OpenWhatIf() {
    WhatIf window(state_, &window_);
    state_.platform.RunModal(window);
    emit ReturnFocus();
}

BalanceChartWindow* LoanToolCommands::ChartWindow() const { return balanceChart_.data(); }

void LoanToolCommands::ShowBalanceChart() {
    const std::optional<LoanRecord> loan = ActiveLoan(state_.db, state_.platform);
    if (!loan) return;
    const PrepaymentLoad prepayments = LoadPrepayments(*state_.db.Fs, state_.db.Dir, *loan);
    if (prepayments.message) state_.platform.Show(*prepayments.message);
    const ferrow::BalanceChart chart = BalanceChartOf(*loan, prepayments.table);
    if (chart.refusal) {
        state_.platform.Show(*chart.refusal);
        return;
    }
    if (!balanceChart_) balanceChart_ = new BalanceChartWindow(state_, &window_);
    balanceChart_->Show(chart);
    balanceChart_->show();
    balanceChart_->raise();
    balanceChart_->activateWindow();
}

}  // namespace ferrow::ui
