// The commands that go beyond the reports on one loan: Finance, What If...; Reports, Balance
// Chart; File, Import Loans from CSV.... Each takes what it needs from AppState, calls a builder
// of the core and shows the result; the main window only holds their menu items.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "reports/balancechart.h"

namespace ferrow::ui {

struct AppState;
class BalanceChartWindow;
class MainMenu;  // Install only: the menu items to connect

class LoanToolCommands : public QObject {
    Q_OBJECT

  public:
    LoanToolCommands(AppState& state, QWidget& window);

    // Connects the items WhatIf, ReportsBalanceChart and FileImportLoans of `mainMenu`, its
    // StoreVisibleEditor and UpdatePanel to StoreEditorRequested and LoansAdded, and its
    // ActiveRecordShown to FollowActiveRecord; the import asks it whether its record editor is
    // on screen.
    static LoanToolCommands* Install(MainMenu& mainMenu, AppState& state);

    // "&What If...": the window, modal, on the active loan.
    void OpenWhatIf();
    // "&Balance Chart": the chart of the active loan in its window.
    void ShowBalanceChart();
    // An open chart window redrawn for the active loan (after Next, Previous, an edit), without
    // taking the focus; closed when there is no active loan or it cannot be charted.
    void FollowActiveRecord();
    // "&Import Loans from CSV...": asks for the file, checks all of it, then appends its loans.
    void ImportLoans();
    // The open balance chart window, or nullptr.
    BalanceChartWindow* ChartWindow() const;

  signals:
    // Before an import: what is typed into an editor on screen is stored first.
    void StoreEditorRequested();
    // Records were appended.
    void LoansAdded();
    // A command that ran a window of its own is done: the main window takes the focus back.
    void ReturnFocus();

  private:
    // The chart of the active loan, or nullopt after the message that says why there is none
    // (shown only when `say`).
    std::optional<ferrow::BalanceChart> ActiveChart(bool say);

    AppState& state_;
    QWidget& window_;
    QPointer<BalanceChartWindow> balanceChart_;
    // Whether the record editor is on screen (a new record there is typed, not just waiting).
    std::function<bool()> editorOpen_ = [] { return false; };
    // Whether the run is ending (a signal, a logout): an import on its way stops.
    std::function<bool()> ending_ = [] { return false; };
};

}  // namespace ferrow::ui
