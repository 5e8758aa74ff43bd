/*
 * Connects three menu items to the what-if window, the balance chart and the CSV import, all
 * working on the shared AppState. Install builds the one command object and wires it both ways:
 * requests leave as signals, and the main window's questions come in as two callbacks. ActiveChart
 * serves both chart paths, the menu command and the redraw after the active record changes. An
 * import runs in a fixed order: store the editor, check for a refusal, read the whole file, then
 * append under a progress window.
 */
#include "ui/loantools/loantoolcommands.h"

#include <system_error>

#include "editing/importloans.h"
#include "reports/balancechart.h"
#include "storage/database.h"
#include "storage/filesystem.h"
#include "storage/prepayments.h"
#include "ui/appstate.h"
#include "ui/balancechart/balancechart.h"
#include "ui/datarec/datarec.h"
#include "ui/loantools/importprogress.h"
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
    // The lambdas may hold mainMenu by reference because it is the parent of commands, which is
    // deleted with it.
    commands->editorOpen_ = [&mainMenu] { return mainMenu.Editor().isVisible(); };
    commands->ending_ = [&mainMenu] { return mainMenu.HasEnded(); };
    connect(commands, &LoanToolCommands::StoreEditorRequested, &mainMenu,
            &MainMenu::StoreVisibleEditor);
    connect(commands, &LoanToolCommands::LoansAdded, &mainMenu, &MainMenu::UpdatePanel);
    // UpdatePanel ends by emitting ActiveRecordShown, so LoansAdded also redraws an open chart
    // through this connection.
    connect(&mainMenu, &MainMenu::ActiveRecordShown, commands,
            &LoanToolCommands::FollowActiveRecord);
    ConnectMenuItems<LoanToolCommands>(
        mainMenu, commands,
        {
            {"WhatIf", &LoanToolCommands::OpenWhatIf},
            {"ReportsBalanceChart", &LoanToolCommands::ShowBalanceChart},
            {"FileImportLoans", &LoanToolCommands::ImportLoans},
        });
    return commands;
}

// The window keeps its boxes only while it is open, like the loan solver.
void LoanToolCommands::OpenWhatIf() {
    WhatIf window(state_, &window_);
    // Beside the main window, so the workspace stays in view with the block it receives.
    window.PlaceBeside(window_);
    state_.platform.RunModal(window);
    emit ReturnFocus();
}

BalanceChartWindow* LoanToolCommands::ChartWindow() const { return balanceChart_.data(); }

std::optional<ferrow::BalanceChart> LoanToolCommands::ActiveChart(bool say) {
    const std::optional<LoanRecord> loan = ActiveLoan(state_.db, state_.platform);
    if (!loan) return std::nullopt;
    const PrepaymentLoad prepayments = LoadPrepayments(*state_.db.Fs, state_.db.Dir, *loan);
    if (prepayments.message) state_.platform.Show(*prepayments.message);
    ferrow::BalanceChart chart = BalanceChartOf(*loan, prepayments.table);
    if (chart.refusal) {
        if (say) state_.platform.Show(*chart.refusal);
        return std::nullopt;
    }
    return chart;
}

void LoanToolCommands::ShowBalanceChart() {
    const std::optional<ferrow::BalanceChart> chart = ActiveChart(true);
    if (!chart) return;
    // The QPointer turns null if the window is deleted, and a new one is then made; otherwise the
    // same window is reused.
    if (!balanceChart_) balanceChart_ = new BalanceChartWindow(state_, &window_);
    balanceChart_->Show(*chart);
    balanceChart_->show();
    balanceChart_->raise();
    balanceChart_->activateWindow();
}

void LoanToolCommands::FollowActiveRecord() {
    // Checked first, so a record change with no chart on screen loads no prepayments.
    if (!balanceChart_ || !balanceChart_->isVisible()) return;
    // A chart of a loan that is no longer the active one would answer the wrong question.
    const std::optional<ferrow::BalanceChart> chart =
        state_.editor.HasActiveRecord() ? ActiveChart(false) : std::nullopt;
    if (!chart) {
        balanceChart_->close();
        return;
    }
    balanceChart_->Show(*chart);
}

void LoanToolCommands::ImportLoans() {
    // The slot runs directly, before emit returns, so the refusal check below sees the database
    // after the editor's store.
    emit StoreEditorRequested();
    LoanDatabase& db = state_.db;
    if (const std::optional<std::string> refusal = ImportRefusal(db, editorOpen_())) {
        state_.platform.ShowPlain(*refusal);
        return;
    }
    const std::optional<std::string> name = state_.platform.OpenFileName(
        "Import Loans from CSV", db.Dir.string(), "CSV files (*.csv);;All files (*)");
    if (!name || name->empty()) return;
    std::error_code ec;
    LoanImport loans;
    {
        // The scope closes before any message below is shown, so the hourglass covers only the
        // reading.
        HourglassScope hourglass(state_.platform);
        loans = ReadLoanImportFile(*db.Fs, *name, kMostImportLoans, ec);
    }
    if (ec) {
        state_.platform.ShowStop("The file " + *name + " cannot be read: " + ImportReadFailure(ec),
                                 "ERROR");
        return;
    }
    if (!loans.error.empty()) {
        state_.platform.ShowStop(loans.error, "Import Loans");
        return;
    }
    // The move gives up only loans.loans; rows and windows1252 are still needed for the closing
    // message. append is declared before progress, which keeps a reference to it.
    LoanAppend append(db, state_.platform, std::move(loans.loans), loans.rows);
    if (!append.Start()) return;  // said already; nothing was added
    ImportProgress progress(append, ending_, &window_);
    state_.platform.RunModal(progress);
    switch (progress.Result()) {
        case ImportProgress::Outcome::Appended:
            emit LoansAdded();
            state_.platform.ShowPlain(ImportedText(loans.rows, loans.windows1252));
            return;
        // After Cancelled, the progress window has already called Cancel, so this repeats it.
        // Running means the modal run returned before any outcome was set, and this is then the
        // first call.
        case ImportProgress::Outcome::Cancelled:
        case ImportProgress::Outcome::Running:
            append.Cancel();
            // When the run is ending, no message box is put up to wait for an answer.
            if (!ending_())
                state_.platform.ShowPlain("The import was cancelled: nothing was imported.");
            return;
        case ImportProgress::Outcome::Failed:
            return;  // said already; nothing was added
    }
}

}  // namespace ferrow::ui
